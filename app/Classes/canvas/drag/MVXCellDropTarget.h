#pragma once

#include "canvas/drag/MVXDropEventFilter.h"
#include "canvas/drag/downloads/MVXDropWorker.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class MVXCellDecorationView;
class MVXCellViewController;
class MVXImage;

// What a cell takes when something is dragged onto it (through its
// decoration view): cells of this document dragged inside the application
// (placed before or after it, or changing places with it, as the mark on the
// cell shows), or one image file, whose first page then replaces the cell's
// picture, or one web link to an image, which is downloaded off the GUI
// thread and then replaces the picture. Anything else, and everything over a
// selected cell or a cell of a free layout, goes on to the page under it.
// One catalogue image from the media browser is exported by the Lightroom
// bridge off the GUI thread and replaces the picture when exactly one file
// comes back; several go on to the page.
//
// The file is read when the drag enters: a file that is not a readable
// image, or one with several pages (the page imports those), is not taken.
// A download or export still running when the target goes with its view is
// cancelled and waited for, and changes nothing. GUI thread only.
class MVXCellDropTarget : public MVXDropEventFilter
{
public:
    // Filters the drags of `decoration`, which owns the target, for the cell
    // of `controller`.
    MVXCellDropTarget(MVXCellDecorationView &decoration, MVXCellViewController &controller);
    ~MVXCellDropTarget() override;

protected:
    unsigned dragOperation(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) override;
    void performDrop(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) override;
    void dragEnded() override;

private:
    unsigned takeDrag(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask);
    unsigned takeFile(const QMimeData *data, unsigned sourceMask);
    unsigned takeCatalogueImage(const QMimeData *data, unsigned sourceMask);
    // The picture of `cell` becomes the file that `paths` names when it names
    // exactly one; a cell gone by then changes nothing.
    static void replaceWithTheOneFile(const QPointer<MVXCellViewController> &cell, const QStringList &paths);
    void updateDropPosition(const QPointF &scenePoint);
    MVXCellViewController *controller() const;
    static void replacePicture(MVXCellViewController &cell, const QUrl &file);

    MVXCellDecorationView &_decoration;
    const QPointer<MVXCellViewController> _controller;
    // The operation offered since the drag entered.
    unsigned _operation = MVXDragOperationNone;
    // How many cells the drag that entered carries, read once: the payload is
    // not decoded again on every move. None for other drags.
    qsizetype _draggedCellItems = 0;
    // The picture made for the dragged file when the drag entered.
    std::unique_ptr<MVXImage> _draggedImage;
    // The dragged web link.
    QUrl _draggedLink;
    // The dragged catalogue image.
    QVariantMap _draggedCatalogueImage;
    MVXDropWorker _work;
};
