#pragma once

#include <QRectF>
#include <QString>
#include <QVariant>

// One rectangle to be packed: before packing its size (origin 0, 0), after
// packing its place on the page. The packers read and write only `rect` and
// `flipped`; the counters and the represented object are the caller's
// bookkeeping and travel with the item untouched. A plain value: a copy has
// the same rect, flag and counters and shares the represented object.
class MVXBinItem
{
public:
    MVXBinItem() = default;
    explicit MVXBinItem(const QRectF &rect) : _rect(rect) {}

    // An item of that rectangle, not flipped, counters 0, no represented object.
    static MVXBinItem binItemWithRect(const QRectF &rect) { return MVXBinItem(rect); }

    const QRectF &rect() const { return _rect; }
    void setRect(const QRectF &rect) { _rect = rect; }

    // Set by a packer that turned the item by 90° (width and height of rect swapped).
    bool flipped() const { return _flipped; }
    void setFlipped(bool flipped) { _flipped = flipped; }

    quint64 imageInstance() const { return _imageInstance; }
    void setImageInstance(quint64 value) { _imageInstance = value; }
    quint64 imageInstanceCount() const { return _imageInstanceCount; }
    void setImageInstanceCount(quint64 value) { _imageInstanceCount = value; }
    quint64 imageCurrentInstance() const { return _imageCurrentInstance; }
    void setImageCurrentInstance(quint64 value) { _imageCurrentInstance = value; }

    const QVariant &representedObject() const { return _representedObject; }
    void setRepresentedObject(const QVariant &object) { _representedObject = object; }

    // "<represented object>: {{x, y}, {width, height}}", for logs.
    QString description() const;

private:
    QRectF _rect;
    bool _flipped = false;
    quint64 _imageInstance = 0;
    quint64 _imageInstanceCount = 0;
    quint64 _imageCurrentInstance = 0;
    QVariant _representedObject;
};

// Moved in memory as a block when lists of items grow or shrink.
Q_DECLARE_TYPEINFO(MVXBinItem, Q_RELOCATABLE_TYPE);

// A rectangle as "{{x, y}, {width, height}}", the text form used in logs.
QString mvxRectDescription(const QRectF &rect);
