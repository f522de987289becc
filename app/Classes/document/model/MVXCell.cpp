#include "MVXCell.h"

#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/geometry/MVXRectTools.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectID.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QStringDecoder>

namespace {

// An object URI is at most about 140 characters; drag data is never near this.
constexpr qsizetype maximumDragDataSize = 256;

} // namespace

MVXCell::~MVXCell() = default;

void MVXCell::setFrameAndRotationAndZ(const QRectF &frame, double rotation, qint32 z)
{
    // Compared as stored, in single precision: a frame that rounds to the
    // stored one is no change (and no undo step that would do nothing).
    const float x = float(frame.x());
    const float y = float(frame.y());
    const float width = float(frame.width());
    const float height = float(frame.height());
    const float turn = float(rotation);
    const std::optional<float> oldX = this->x();
    const std::optional<float> oldY = this->y();
    const std::optional<float> oldWidth = this->width();
    const std::optional<float> oldHeight = this->height();
    const std::optional<float> oldTurn = this->rotation();
    const std::optional<qint32> oldZ = this->z();
    // Observers of "frame" hear once, and not about a change of z alone.
    const bool frameChanges = x != oldX.value_or(0.0f) || y != oldY.value_or(0.0f)
                              || width != oldWidth.value_or(0.0f) || height != oldHeight.value_or(0.0f)
                              || turn != oldTurn.value_or(0.0f);
    if (!frameChanges && z == oldZ.value_or(0))
        return;
    // The frame() as stored, from the values read above.
    const QRectF oldFrame(oldX.value_or(0.0f), oldY.value_or(0.0f), oldWidth.value_or(0.0f),
                          oldHeight.value_or(0.0f));
    MVXModelUndo::registerUndo(this, [this, old = oldFrame, oldRotation = double(oldTurn.value_or(0.0f)),
                                      oldZValue = oldZ.value_or(0)] {
        setFrameAndRotationAndZ(old, oldRotation, oldZValue);
    });
    MVXModelUndo::setActionName(this, "cell manipulation");
    if (frameChanges)
        willChangeValueForKey(frameKey);
    {
        // Only what differs from the stored value is written (a write of the
        // same value changes nothing): the end of a drag writes every moved
        // cell, and most of each cell's values stay.
        const store::UndoRegistrationBlocker blocker(managedObjectContext());
        if (oldX != x)
            setXValue(x);
        if (oldY != y)
            setYValue(y);
        if (oldZ != z)
            setZValue(z);
        if (oldWidth != width)
            setWidthValue(width);
        if (oldHeight != height)
            setHeightValue(height);
        if (oldTurn != turn)
            setRotationValue(turn);
    }
    if (frameChanges)
        didChangeValueForKey(frameKey);
    MVXNotificationWrapper::instance()->sendNotificationObject(MVXModelCellChangedNotification, this);
}

QRectF MVXCell::frame() const
{
    return QRectF(primitiveXValue(), primitiveYValue(), primitiveWidthValue(), primitiveHeightValue());
}

QRectF MVXCell::boundingBox() const
{
    const double rotation = rotationValue();
    if (MVXRectTools::degreesCountAs(rotation, 0) || MVXRectTools::degreesCountAs(rotation, 180))
        return frame();
    return MVXRectTools::boundingRectForRectRotatedByDegrees(frame(), rotation);
}

const MVXBorderSettings *MVXCell::usedBorder()
{
    const MVXPage *owner = page();
    const MVXSection *section = owner ? owner->section() : nullptr;
    const MVXLayout *layout = section ? section->layout() : nullptr;
    const bool freeLayout = layout && layout->isFreeLayout();
    if (const MVXBorderSettings *candidate = freeLayout ? border() : (section ? section->border() : nullptr))
        return candidate;

    // Kept aside in no context, also in a free layout: showing or measuring a
    // cell must not change the document. The cell's own border is made by the
    // first write (setBorderSettings). Rewritten rather than replaced so that
    // pointers handed out stay valid. Every move of a cell measures its
    // border, so the defaults are written only when the layout's kind asks
    // for others.
    const bool galleryWrap = layout && layout->isGalleryWrapLayout();
    if (_defaultBorder && galleryWrap == _defaultBorderIsGalleryWrap)
        return _defaultBorder.get();
    const MVXCellBorderSettings defaults = MVXCellBorderSettings::defaultsForLayout(galleryWrap);
    if (!_defaultBorder)
        _defaultBorder = MVXBorderSettings::makeDetached(defaults);
    else
        defaults.writeToBorderSettings(*_defaultBorder);
    _defaultBorderIsGalleryWrap = galleryWrap;
    return _defaultBorder.get();
}

MVXEdgeInsets MVXCell::neededBorders()
{
    return usedBorder()->bordersWithOverlap();
}

QRectF MVXCell::frameIncludingBorders()
{
    const MVXEdgeInsets b = neededBorders();
    const QRectF cellFrame = frame();
    const QPointF origin =
        MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(cellFrame, rotationValue(), -b.left, -b.top);
    return QRectF(origin, QSizeF(cellFrame.width() + b.left + b.right, cellFrame.height() + b.top + b.bottom));
}

QRectF MVXCell::frameForFixedAreaRotatedByDegrees(const QRectF &area, double degrees)
{
    const MVXEdgeInsets b = neededBorders();
    const QPointF origin = MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(area, degrees, b.left, b.top);
    return QRectF(origin, QSizeF(area.width() - b.left - b.right, area.height() - b.top - b.bottom));
}

MVXCellBorderSettings MVXCell::borderSettings()
{
    MVXCellBorderSettings settings;
    settings.readFromBorderSettings(*usedBorder());
    return settings;
}

void MVXCell::setBorderSettings(const MVXCellBorderSettings &settings)
{
    store::ManagedObjectContext *context = managedObjectContext();
    MVXBorderSettings *own = border();
    // Undo restores what this write replaces: the cell's own values. (Outside
    // free layouts the section's border applies, and its values would make
    // redo write them instead of `settings`.) Without an own border the
    // context's undo takes the new one away.
    const MVXCellBorderSettings old = own ? own->borderSettings() : borderSettings();
    if (!own) {
        own = MVXBorderSettings::insertInManagedObjectContext(context);
        FOLVIO_CHECK(own, "a cell's border needs the cell's context", return);
        setBorder(own);
    }
    MVXModelUndo::registerUndo(this, [this, old] { setBorderSettings(old); });
    MVXModelUndo::setActionName(this, "border settings change");
    {
        const store::UndoRegistrationBlocker blocker(context);
        settings.writeToBorderSettings(*own);
    }
    MVXNotificationWrapper::instance()->sendNotificationObject(MVXModelCellChangedNotification, this);
}

void MVXCell::setUseGlobalBorderValue(bool value)
{
    const bool old = useGlobalBorderValue();
    if (value == old)
        return;
    MVXModelUndo::registerUndo(this, [this, old] { setUseGlobalBorderValue(old); });
    MVXModelUndo::setActionName(this, "border settings change");
    const store::UndoRegistrationBlocker blocker(managedObjectContext());
    gen::MVXCell::setUseGlobalBorderValue(value);
}

QByteArray MVXCell::dragData() const
{
    return uriRepresentation().toString(QUrl::FullyEncoded).toUtf8();
}

MVXCell *MVXCell::cellFromDropData(const QByteArray &data, store::ManagedObjectContext *context)
{
    if (!context || data.isEmpty() || data.size() > maximumDragDataSize)
        return nullptr;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(data);
    if (decoder.hasError())
        return nullptr;
    const std::optional<store::ObjectURI> uri = store::ObjectURI::parse(text);
    // Only cells of this document: a URI of another store names nothing here.
    if (!uri || uri->storeUuid != context->storeUuid())
        return nullptr;
    return dynamic_cast<MVXCell *>(context->objectWithURI(uri->toUrl()));
}

QStringList MVXCell::keyPathsForValuesAffectingValueForKey(const QString &key) const
{
    if (key == frameKey)
        return {gen::MVXCellAttributes::x, gen::MVXCellAttributes::y, gen::MVXCellAttributes::width,
                gen::MVXCellAttributes::height, gen::MVXCellAttributes::rotation};
    return gen::MVXCell::keyPathsForValuesAffectingValueForKey(key);
}

std::optional<QVariant> MVXCell::derivedValueForKey(const QString &key) const
{
    if (key == frameKey)
        return QVariant(frame());
    return gen::MVXCell::derivedValueForKey(key);
}

void MVXCell::willTurnIntoFault()
{
    gen::MVXCell::willTurnIntoFault();
    // Only a deletion (or the undo of an insertion) tells the controllers;
    // a context going away is not the cell going away.
    if (isDeleted())
        platform::NotificationCenter::defaultCenter().post(MVXCellDeleted, this);
}
