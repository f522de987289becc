#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>

class MVXCell;
class MVXCellContainerView;
class MVXImageViewController;

// The picture operations of one cell on the canvas: where the picture lies
// in the cell (content rectangle, rotation, scale, translation), its
// mirroring, and what a drag on the cell moves (the cell, its picture or its
// crop). Like the cell's geometry operations they change the views only; the
// page writes them into the model when its batch of cell edits closes.
//
// It reads and changes the cell's views given at construction: the
// container view and the image view controller that places the picture
// (none for a cell without image content). Either may go first; the
// operations then do nothing and the queries answer zero. Owned by the
// cell's controller. Lengths are points in the cell (content rectangle) or
// on the page; angles are degrees. GUI thread only.
class MVXCellPicture final
{
public:
    struct Inputs
    {
        // The model cell, whose frame bounds the picture in a free layout.
        MVXCell *cell = nullptr;
        MVXCellContainerView *container = nullptr;
        MVXImageViewController *picture = nullptr;
        // The page's layout lets the user move and size the cell.
        std::function<bool()> transformable;
    };

    explicit MVXCellPicture(Inputs inputs);
    MVXCellPicture(const MVXCellPicture &) = delete;
    MVXCellPicture &operator=(const MVXCellPicture &) = delete;

    // The picture before its rotation, in the cell's coordinates; the zero
    // rectangle without a picture.
    QRectF getContentRect() const;
    // In a free layout the cell is shortened so that it never reaches past
    // the picture's right or bottom edge; the picture then covers its cell as
    // the canvas shows it anew (an upright one at least at its fit, centred
    // where smaller than the cell, no gap where larger).
    void setContentRect(const QRectF &rect);
    double getContentRotation() const;
    void setContentRotation(double degrees);
    // Points per pixel; 0 without a picture of known size.
    double getContentScale() const;
    void setContentScale(double scale);
    QPointF getContentTranslation() const;
    void setContentTranslation(const QPointF &translation);
    // Moves the picture by `delta` as seen on the page, through the cell's
    // and the picture's rotations.
    void moveContentTranslationByDelta(const QSizeF &delta);
    bool getContentIsFlippedHorz() const;
    void setContentIsFlippedHorz(bool flipped);
    bool getContentIsFlippedVert() const;
    void setContentIsFlippedVert(bool flipped);
    // The screen shows the picture colour corrected while `force` holds.
    void setForceColorCorrection(bool force);
    // The document's crop- or rotate-to-fit setting changed: a picture the
    // user has not placed is fitted anew.
    void cropOrRotateToFitChanged();
    // What a drag on the cell moves (MVXCellMovement…).
    qint32 getCellMovementType() const;
    void setCellMovementType(qint32 type);

private:
    void placeContent(const QRectF &rect);
    double cellRotation() const;

    QPointer<MVXCell> _cell;
    QPointer<MVXCellContainerView> _container;
    QPointer<MVXImageViewController> _picture;
    std::function<bool()> _transformable;
};
