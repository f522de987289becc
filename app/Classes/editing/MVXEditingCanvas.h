#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QtGlobal>

#include <optional>

class MVXCanvasSelection;
class MVXCell;
class MVXDocument;
class MVXPageNavigation;
class MVXSelectionOperations;

// How the canvas shows a cell at this moment. Between the start of an edit
// and the end of its batch these values run ahead of the model cell, which
// gets them when the batch closes; otherwise they are the model's. Lengths
// are page points, angles degrees.
struct MVXShownCell
{
    double rotation = 0;
    // The user may move, resize and turn the cell and its picture: the layout
    // places its cells freely and the cell holds a real picture.
    bool transformable = false;
    // The picture's placement inside the cell (relative to the cell's origin).
    QRectF contentRect;
    double contentRotation = 0;
    double contentScale = 0;
    bool contentFlippedHorizontally = false;
    bool contentFlippedVertically = false;
    // What a drag on the cell edits now (MVXCellMovement).
    qint32 movementType = 0;
};

// What palettes see of one canvas: its document, its selection as model
// cells, the operations on the selected cells, how a cell shows on it, its
// current page and the pictures of its pages. Palettes read the model cells
// themselves for everything the model holds (frame, border, picture) and ask
// shownCell() for the rest. The canvas implements it; its page navigation
// goes with it. GUI thread only.
class MVXEditingCanvas
{
public:
    virtual ~MVXEditingCanvas() = default;

    virtual MVXDocument *document() const = 0;
    virtual MVXCanvasSelection &selection() = 0;
    virtual MVXSelectionOperations &operations() = 0;
    // How `cell` shows now; nullopt when the canvas shows no such cell.
    virtual std::optional<MVXShownCell> shownCell(const MVXCell *cell) const = 0;

    // --- Pages, section after section
    virtual MVXPageNavigation &pageNavigation() = 0;
    virtual qsizetype getPageCount() const = 0;
    // The number of pictures placed on the pages.
    virtual qsizetype getUsedImageCount() const = 0;
    // The page at `index` drawn as large as fits into `bounds` (device pixels;
    // empty: at 72 dpi); a null image for an index that names no page.
    virtual QImage thumbnailImageForPageAtIndex(qsizetype index, const QSize &bounds) const = 0;
    // The page at `index` for the page overview, as large as fits into
    // `size` (device-independent pixels) on a screen of `devicePixelRatio`:
    // drawn again only when something it shows changed since it was last
    // drawn (MVXPagePreview::currentPicture); a null image for an index that
    // names no page.
    virtual QImage currentPictureForPageAtIndex(qsizetype index, const QSize &size, double devicePixelRatio) = 0;
};
