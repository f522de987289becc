#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>

class MVXCell;
class MVXCellContainerView;
class MVXCellPicture;
class MVXDocument;
class MVXImageViewController;

// The geometry operations of one cell on the canvas: resizing it (by a
// drag, to a size, a scale or a preset), moving it and centring it on the
// page, each kept where cells may go on the page. They change the cell's
// container view only, as the picture operations do; the page writes the
// views into the model when its batch of cell edits closes (centring writes
// at once).
//
// Sizes asked for count from the model's frame; the views' frame is what
// they change. The page's coordinates, where cells may go and the write-back
// come from the inputs given at construction. Owned by the cell's
// controller; the views may go first (the operations then do nothing).
// Lengths are page points unless a name says frame (the page view's
// coordinates); angles are degrees. GUI thread only.
class MVXCellGeometry final
{
public:
    struct Inputs
    {
        MVXCell *cell = nullptr;
        MVXDocument *document = nullptr;
        MVXCellContainerView *container = nullptr;
        // Places the picture; none for a cell without image content.
        MVXImageViewController *pictureView = nullptr;
        // The cell's picture operations (its scale, what a drag moves); outlives the geometry.
        const MVXCellPicture *picture = nullptr;
        // Page view rectangle → page rectangle.
        std::function<QRectF(const QRectF &)> rectForFrame;
        // Where cells may go, page view coordinates.
        std::function<QRectF()> constrainingFrame;
        // The page's layout lets the user move and size the cell.
        std::function<bool()> transformable;
        // Writes the views into the model now.
        std::function<void()> writeCell;
    };

    explicit MVXCellGeometry(Inputs inputs);
    MVXCellGeometry(const MVXCellGeometry &) = delete;
    MVXCellGeometry &operator=(const MVXCellGeometry &) = delete;

    // A drag on a handle (`position`: MVXResize…); in crop mode the cell
    // stays on the picture.
    void resizeCellByDeltaProportionalPosition(const QSizeF &delta, bool proportional, qint32 position);
    // Cell and picture grow together until the picture has `scale` (points
    // per pixel), the cell kept within the page.
    void resizeCellAndContentToScale(double scale);
    // A side of 0 or less keeps the side, a side up to the minimum becomes it.
    void resizeCell(const QSizeF &size);
    // Never below the minimum side.
    void resizeCellByDeltaScale(const QSizeF &delta, double factor);
    // A preset size (MVXCellUtils size tags) about the cell's centre; a
    // preset that does not fit the page turns the cell by a quarter.
    void resizeCellToPredefinedSize(int tag);
    // Moves the cell (with its borders) by `delta`, kept within `constrainingRect`.
    void translateCellByDeltaWithinRect(const QSizeF &delta, const QRectF &constrainingRect);
    // Centres the cell on the page and writes it at once.
    void centerOnPage();
    // The cell comes after `point` in reading order (rows top to bottom, then left to right).
    bool isCellPositionedAfter(const QPointF &point) const;
    // The views' frame and rotation as given, not kept within the page.
    void setCellRect(const QRectF &rect);
    void setCellRotation(double degrees);

private:
    QRectF cellRect() const;
    QRectF cellFrame() const;
    double cellRotation() const;
    QRectF constrainingRect() const;

    QPointer<MVXCell> _cell;
    QPointer<MVXDocument> _document;
    QPointer<MVXCellContainerView> _container;
    QPointer<MVXImageViewController> _pictureView;
    const MVXCellPicture *_picture = nullptr;
    std::function<QRectF(const QRectF &)> _rectForFrame;
    std::function<QRectF()> _constrainingFrame;
    std::function<bool()> _transformable;
    std::function<void()> _writeCell;
};
