#pragma once

#include "MOGenerated/MVXImageContent.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// An image placement changed; posted through the notification wrapper with
// the image content as object.
inline const QString MVXModelImageContentChangedNotification =
    QStringLiteral("MVXModelImageContentChangedNotification");

// Where an image sits inside its cell: the offset in points of the scaled
// image's corner from the rectangle's corner, the scale in points per image
// pixel, the rotation in degrees (fitting gives 0 or 90) and the mirroring;
// sizeChangedByUser / rotationChangedByUser keep a user's choice from
// automatic fitting. Only the size of the rectangles handed in counts.
// GUI thread only.
class MVXImageContent : public gen::MVXImageContent
{
public:
    using gen::MVXImageContent::MVXImageContent;

    inline static const QString originKey = QStringLiteral("origin");

    // (x, y); observers of "origin" hear when either changes.
    QPointF origin() const;
    // Undoable ("Move"), announced; the stored origin changes nothing.
    void setOrigin(const QPointF &origin);
    // Undoable ("image manipulation"), announced; the stored values change nothing.
    void setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(const QPointF &origin, double scale,
                                                                                double rotation,
                                                                                bool flippedVertically,
                                                                                bool flippedHorizontally);

    // Computes the placement that fits the image into `rect` from the values
    // passed in (in/out), storing nothing: turned by 90 degrees when that fits
    // better and `rotateForBetterFit` is set, scaled to fill the rectangle
    // when `cropToFit` (else to fit inside it), centred. Without `forceReset`
    // a placement the user sized that still covers the fitting size, and a
    // rotation the user chose, are kept. Leaves the values alone unless the
    // image's pixel size and the rectangle's size are positive and finite.
    void fitInRectValuesRotateForBetterFitCropToFitForceResetOriginRotationScale(const QRectF &rect,
                                                                               bool rotateForBetterFit,
                                                                               bool cropToFit, bool forceReset,
                                                                               QPointF &origin, double &rotation,
                                                                               double &scale) const;
    // The same from the stored values, storing the result (recorded by the
    // context's undo, no action name) with one announcement, which undo and
    // redo make again; with `forceReset` the user flags are cleared too. A
    // result equal to the stored values changes nothing.
    void fitInRectRotateForBetterFitCropToFitForceReset(const QRectF &rect, bool rotateForBetterFit, bool cropToFit,
                                                        bool forceReset);
    // Places the image unrotated at `scale` times its own print size (its
    // resolution, 360 dpi when it has none), centred in `rect`, and marks the
    // size as the user's.
    void fitInRectForceScale(const QRectF &rect, double scale);

    // Announces the placement (MVXModelImageContentChangedNotification) and
    // registers itself with undo so that undo and redo announce again.
    void sendImageContentChanged();

    // (x, y, image width × scale, image height × scale).
    QRectF contentRect() const;
    // The first of its image's placements.
    bool isPrimaryImage() const;
    // The image's other placements, in their order.
    QList<MVXImageContent *> siblings() const;

    QStringList keyPathsForValuesAffectingValueForKey(const QString &key) const override;

protected:
    std::optional<QVariant> derivedValueForKey(const QString &key) const override;
};
