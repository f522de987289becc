#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

// One row of the Shelf packer. `rect` is the free part of the row: x is where
// the next item goes, width what is left of the row, y the row's top and
// height the row's height. The newest row is open: it may still grow in
// height. Starting another row closes it for good.
class MVXShelf
{
public:
    explicit MVXShelf(const QRectF &rect) : _rect(rect) {}

    // "MVXShelf {{x, y}, {width, height}} (open)" or "(closed)", for logs.
    QString description() const;

    // Whether `size` fits on the row: upright, or turned when `mayBeFlipped`.
    // An open row may grow down to `maxHeight` (the bin height, infinite on
    // roll paper); a closed row only holds what its own height allows.
    bool canFitSizeMaxHeight(const QSizeF &size, double maxHeight, bool mayBeFlipped) const;

    // The row's height after adding an item of `height`.
    double shelfHeightForHeight(double height) const;

    // Takes `size` off the row, followed by the horizontal padding (the
    // width of `padding`). An item that leaves less than the padding behind
    // it ends the row: it gets no padding, and nothing more fits after it.
    void addSizeWithPadding(const QSizeF &size, const QSizeF &padding);

    const QRectF &rect() const { return _rect; }
    bool open() const { return _open; }
    void setOpen(bool open) { _open = open; }
    // Area taken on the row: over its items, advance along the row × item height.
    double occupancy() const { return _occupancy; }

private:
    QRectF _rect;
    bool _open = true;
    double _occupancy = 0.0;
};
