#pragma once

#include "MOGenerated/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "layout/geometry/MVXEdgeInsets.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>

class MVXBorderSettings;

// A cell changed its frame, rotation, z order or border; posted through the
// notification wrapper with the cell as object.
inline const QString MVXModelCellChangedNotification = QStringLiteral("MVXModelCellChangedNotification");
// A cell was deleted; posted at once on the default centre with the cell as object.
inline const QString MVXCellDeleted = QStringLiteral("MVXCellDeleted");
// The type of a cell dragged within the application; the data is dragData().
inline const QString MVXDragCellPasteboardType = QStringLiteral("com.kaleth.FolvioDragCell");

// A rectangle on a page, possibly rotated about its origin, that shows one
// image placement. Lengths in points, rotation in degrees; the page handles
// its cells by ascending z, then y, then x. GUI thread only.
class MVXCell : public gen::MVXCell
{
public:
    using gen::MVXCell::MVXCell;
    ~MVXCell() override;

    inline static const QString frameKey = QStringLiteral("frame");

    // Frame, rotation and z as one undoable step ("cell manipulation") with one
    // MVXModelCellChangedNotification. The values already stored change nothing.
    void setFrameAndRotationAndZ(const QRectF &frame, double rotation, qint32 z);
    // (x, y, width, height); observers of "frame" hear when any of them or the rotation changes.
    QRectF frame() const;
    // The frame at rotations that count as 0 or 180, otherwise the bounding
    // box of the rotated frame.
    QRectF boundingBox() const;

    // The border entity that applies: in a free layout the cell's own, else
    // the section's. Without one it answers an entity with the defaults (those
    // of a gallery wrap in a gallery-wrap layout) that the cell keeps aside, in
    // no context: reading stores nothing. The pointer stays valid while the
    // cell exists; write through setBorderSettings().
    const MVXBorderSettings *usedBorder();
    // How much the applying border grows the cell (top, left, bottom, right).
    MVXEdgeInsets neededBorders();
    // The frame grown by the borders along the cell's rotated axes.
    QRectF frameIncludingBorders();
    // The inverse: the frame whose bordered outline at `degrees` fills `area`.
    QRectF frameForFixedAreaRotatedByDegrees(const QRectF &area, double degrees);

    // The applying border settings as a value.
    MVXCellBorderSettings borderSettings();
    // Writes into the cell's own border (made when missing), also when the
    // section's border is the one that applies; undoable ("border settings
    // change"), announced with MVXModelCellChangedNotification.
    void setBorderSettings(const MVXCellBorderSettings &settings);
    // Whether the cell follows the section's border; undoable, not announced.
    void setUseGlobalBorderValue(bool value);

    // What a drag of this cell carries: its object URI as UTF-8 text.
    QByteArray dragData() const;
    // The cell that drag data names, or nullptr when the data is not an object
    // URI of a live cell of `context`'s store. The data comes from outside:
    // it is parsed strictly and resolves nothing of other documents.
    static MVXCell *cellFromDropData(const QByteArray &data, store::ManagedObjectContext *context);

    QStringList keyPathsForValuesAffectingValueForKey(const QString &key) const override;

protected:
    std::optional<QVariant> derivedValueForKey(const QString &key) const override;
    void willTurnIntoFault() override;

private:
    // The defaults that apply while neither the section nor (in a free
    // layout) the cell has a border of its own; in no context.
    std::unique_ptr<MVXBorderSettings> _defaultBorder;
    // Whether _defaultBorder holds a gallery wrap's defaults: nobody writes
    // into it, so only a change of the layout's kind rewrites it.
    bool _defaultBorderIsGalleryWrap = false;
};
