/*
 * Checks drags onto and out of the canvas: cells, files, web links and catalogue images dropped on
 * a page, on a cell or on the background. Qt's enter, move, leave and drop events are sent to the
 * view's viewport, so a drag takes its normal path to the target under the point and on to the
 * model. Downloads and exports end later, on other threads, so those tests run the event loop
 * until the result shows. The test importer, bridge and drag service install themselves on
 * construction and have to exist before the drop they answer.
 */
#include "CellCanvas.h"
#include "EndlessHttpServer.h"
#include "LoopbackHttpServer.h"
#include "NotificationRecorder.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXCellDragData.h"
#include "canvas/drag/MVXCellDragSource.h"
#include "canvas/drag/MVXLightroomDragData.h"
#include "canvas/drag/MVXLightroomImport.h"
#include "canvas/drag/MVXPageDropTarget.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasNotifications.h"
#include "media/downloads/MVXDownloadThread.h"
#include "scene/MVXDragService.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXPoofEffect.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellDecorationView.h"
#include "views/cells/MVXCellMouseGesture.h"
#include "widgets/import/MVXImageImporter.h"

#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The caller owns the result. An item is normally a cell's dragData(), but the bytes go in
// unchecked, so a test can also pass an entry that names no cell.
QMimeData *cellData(const QList<QByteArray> &items)
{
    auto *data = new QMimeData;
    data->setData(MVXCellDragData::mimeType(), MVXCellDragData::encode(items));
    return data;
}

// The caller owns the result. Nothing asks whether a path exists, so folders and missing files can
// be dragged too.
QMimeData *fileData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Catalogue images from the media browser, by their identifiers.
QMimeData *catalogueData(const QStringList &identifiers)
{
    // One map per image, holding the identifier alone. An empty identifier is kept, which gives a
    // drag of the right type that names no image.
    QList<QVariantMap> items;
    for (const QString &identifier : identifiers)
        items << QVariantMap{{MVXLightroomDragData::identifierKey, identifier}};
    auto *data = new QMimeData;
    data->setData(MVXLightroomDragData::mimeType(), MVXLightroomDragData::encode(items));
    return data;
}

// Drags `data` into `view` and moves it to `scenePoint`, as the platform
// sends it, leaving the drag there; the action offered.
Qt::DropAction hoverOn(QGraphicsView *view, QMimeData *data, const QPointF &scenePoint, Qt::DropActions actions)
{
    // Drag events carry viewport coordinates in whole pixels, so the point a target sees can
    // differ from the scene point by a fraction.
    const QPoint at = view->mapFromScene(scenePoint);
    // The enter has to come before the move, as in a real drag, but the answer is read from the
    // move, because the action depends on the point.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    // A refused event still carries a drop action, so acceptance is asked first and a refusal is
    // reported as IgnoreAction.
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
}

void leaveOn(QGraphicsView *view)
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view->viewport(), &leave);
}

// The action `view` offers for `data` dragged to `scenePoint`, as the
// platform sends it: enter, move, then leave, or with `dropping` the drop
// (only when the target accepted the move), whose action it then is.
Qt::DropAction offeredOn(QGraphicsView *view, QMimeData *data, const QPointF &scenePoint, Qt::DropActions actions,
                         bool dropping)
{
    const Qt::DropAction moved = hoverOn(view, data, scenePoint, actions);
    if (!dropping || moved == Qt::IgnoreAction) {
        // Ends the drag for the view, so that no mark or state of this one is left when the next
        // one enters.
        leaveOn(view);
        return moved;
    }
    const QPoint at = view->mapFromScene(scenePoint);
    QDropEvent dropped(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

// Remembers what it was asked to import and imports nothing.
class RecordingImporter final : public MVXImageImporter
{
public:
    // Makes itself the importer in use while it lives. The destructor sets none and does not bring
    // back an earlier one, so two must not overlap.
    RecordingImporter() { setCurrent(this); }
    ~RecordingImporter() override { setCurrent(nullptr); }
    // The callbacks are never called, so nothing that waits for imported images goes on; the tests
    // look at the paths alone.
    void processImagePaths(const QStringList &paths, QWidget *, const Imported &, const std::function<void()> &) override
    {
        calls << paths;
    }
    // One entry per call, so the number of entries is the number of imports.
    QList<QStringList> calls;
};

// Answers every export with the files it was given, remembering what it was
// asked for and on which thread (drops call it on workers of their own).
class RecordingBridge final : public MVXLightroomImport
{
public:
    explicit RecordingBridge(QStringList exported) : _exported(std::move(exported)) { setCurrent(this); }
    ~RecordingBridge() override { setCurrent(nullptr); }
    std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &items,
                                                     const QPointer<QObject> &notificationObject,
                                                     const std::function<bool()> &) override
    {
        // Exports come in on worker threads while the tests read the lists from the GUI thread, so
        // every access takes the lock.
        const QMutexLocker lock(&_mutex);
        _items << items;
        // A call on the GUI thread is recorded in words, so that a wrong thread is readable in a
        // failed comparison; on a worker the thread's object name tells which job called.
        _threads << (QThread::currentThread() == QCoreApplication::instance()->thread()
                         ? QStringLiteral("the GUI thread")
                         : QThread::currentThread()->objectName());
        _notificationObjects << notificationObject.data();
        return _exported;
    }
    QList<QList<QVariantMap>> items() const
    {
        // The result is copied while the lock is held; a reference would be read after it has been
        // released.
        const QMutexLocker lock(&_mutex);
        return _items;
    }
    QStringList threads() const
    {
        const QMutexLocker lock(&_mutex);
        return _threads;
    }
    QList<QObject *> notificationObjects() const
    {
        const QMutexLocker lock(&_mutex);
        return _notificationObjects;
    }

private:
    const QStringList _exported;
    // Mutable, so that the const getters can lock it.
    mutable QMutex _mutex;
    QList<QList<QVariantMap>> _items;
    QStringList _threads;
    // Kept for comparing addresses only: a pointer here does not keep its object alive.
    QList<QObject *> _notificationObjects;
};

// Two free pages with a cell each (the first one with a second cell), on a
// canvas shown in a view of its own size.
class DragAndDropTest : public ::testing::Test
{
protected:
    DragAndDropTest()
    {
        // The last argument is the page's index: first and neighbour stand on page 0, second alone
        // on page 1.
        first = canvas.addCell(QRectF(50, 50, 100, 100), canvas.model.addImage(QSize(200, 200)), 0, 0);
        neighbour = canvas.addCell(QRectF(250, 50, 100, 100), canvas.model.addImage(QSize(200, 200)), 0, 0);
        second = canvas.addCell(QRectF(50, 50, 100, 100), canvas.model.addImage(QSize(200, 200)), 0, 1);
        view = canvas.canvas().documentScrollView();
        view->resize(1400, 1000);
    }

    // A scene point on the canvas background, outside every page.
    QPointF onBackground()
    {
        // Tries the canvas row by row in steps of 5, starting 2 inside its edge, and takes the
        // first point that no page view contains.
        const QRectF canvasRect = canvas.canvas().documentView()->sceneBoundingRect();
        for (double y = canvasRect.top() + 2; y < canvasRect.bottom(); y += 5)
            for (double x = canvasRect.left() + 2; x < canvasRect.right(); x += 5) {
                bool onAPage = false;
                for (const MVXPageViewController *page : canvas.canvas().pageViewControllers())
                    onAPage = onAPage || page->pageView()->sceneBoundingRect().contains(QPointF(x, y));
                if (!onAPage)
                    return QPointF(x, y);
            }
        // Marks the test as failed but lets it run on, so the null point returned has no meaning.
        ADD_FAILURE() << "no background";
        return {};
    }
    // The scene point of `viewPoint` on page `index`'s page view.
    QPointF onPage(qsizetype index, const QPointF &viewPoint)
    {
        // Page view coordinates include the space around the paper, whose corner is at (72, 12):
        // the paper's point (200, 300) is (272, 312) here.
        return canvas.page(index).pageView()->mapToScene(viewPoint);
    }
    Qt::DropAction offered(QMimeData *data, const QPointF &scenePoint, Qt::DropActions actions)
    {
        return offeredOn(view, data, scenePoint, actions, false);
    }
    Qt::DropAction drop(QMimeData *data, const QPointF &scenePoint, Qt::DropActions actions)
    {
        return offeredOn(view, data, scenePoint, actions, true);
    }

    CellCanvas canvas;
    MVXCell *first = nullptr;
    MVXCell *neighbour = nullptr;
    MVXCell *second = nullptr;
    MVXDocumentScrollView *view = nullptr;
};

} // namespace

TEST_F(DragAndDropTest, OperationOfferedPerCase)
{
    QTemporaryDir folder;
    const QString file = folder.path() + "/picture.png";
    // Creates an empty file. A page offers to take it by its path, without asking whether it holds
    // a picture.
    QFile(file).open(QIODevice::WriteOnly);
    // A canvas with a model of its own, so the drag data of its cells names another document.
    CellCanvas other;
    MVXCell *foreign = other.addCell(QRectF(10, 10, 100, 100));
    const Qt::DropActions ours = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    // (72, 12) is the paper's corner in page view coordinates.
    const QPointF onPaper(72 + 200, 12 + 300);
    struct Case
    {
        const char *name;
        QMimeData *data;
        QPointF at;
        Qt::DropActions actions;
        Qt::DropAction expected;
    };
    // The point (30, 300) lies left of the paper, which begins at x = 72. There, as on the
    // background, a cell of this document is accepted with MoveAction, and the drop deletes.
    const Case cases[] = {
        {"fileFromAMoveOnlySource", fileData({file}), onPage(0, onPaper), Qt::MoveAction, Qt::IgnoreAction},
        {"fileIsLinked", fileData({file}), onPage(0, onPaper), Qt::CopyAction | Qt::LinkAction, Qt::LinkAction},
        {"fileFromASourceWithoutLinksIsCopied", fileData({file}), onPage(0, onPaper), Qt::CopyAction | Qt::MoveAction,
         Qt::CopyAction},
        {"cellOfTheSameFreePage", cellData({first->dragData()}), onPage(0, onPaper), ours, Qt::IgnoreAction},
        {"cellsOfThisAndAnotherPage", cellData({second->dragData(), first->dragData()}), onPage(0, onPaper), ours,
         Qt::IgnoreAction},
        {"cellOfAnotherPage", cellData({second->dragData()}), onPage(0, onPaper), ours, Qt::MoveAction},
        {"outsideThePrintableAreaDeletes", cellData({first->dragData()}), onPage(0, QPointF(30, 300)), ours,
         Qt::MoveAction},
        {"cellOfAnotherDocument", cellData({foreign->dragData()}), onPage(0, onPaper), ours, Qt::IgnoreAction},
        {"garbageUnderOurType", cellData({"x-folvio-object://nothing"}), onPage(0, onPaper), ours, Qt::IgnoreAction},
        {"backgroundDeletes", cellData({first->dragData()}), onBackground(), ours, Qt::MoveAction},
        {"backgroundRefusesOtherDocuments", cellData({foreign->dragData()}), onBackground(), ours,
         Qt::IgnoreAction},
        {"backgroundNeedsAMovingSource", cellData({first->dragData()}), onBackground(),
         Qt::CopyAction, Qt::IgnoreAction},
        {"catalogueImageIsLinked", catalogueData({"17"}), onPage(0, onPaper), Qt::CopyAction | Qt::LinkAction,
         Qt::LinkAction},
        {"catalogueImageFromAMoveOnlySource", catalogueData({"17"}), onPage(0, onPaper), Qt::MoveAction,
         Qt::IgnoreAction},
        {"catalogueDataNamingNoImage", catalogueData({""}), onPage(0, onPaper), Qt::CopyAction | Qt::LinkAction,
         Qt::IgnoreAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offered(c.data, c.at, c.actions), c.expected);
        // The events only borrow the data, so it is deleted here, once the hover has been left.
        delete c.data;
    }
    // Asked directly, the target tells deleting from moving; through Qt both look like MoveAction,
    // as in the cases above.
    MVXPageDropTarget target(canvas.page(0));
    EXPECT_EQ(target.dragOperationForCells({first->dragData()}, QPointF(30, 300)), MVXDragOperationDelete);
    EXPECT_EQ(target.dragOperationForCells({second->dragData()}, onPaper), MVXDragOperationMove);
    EXPECT_EQ(target.dragOperationForCells({}, onPaper), MVXDragOperationNone);
}

TEST_F(DragAndDropTest, CellsDroppedOffThePaperLoseTheirPicturesOnly)
{
    // Selected but not dragged: the removal has to follow the cells in the drag data and not the
    // selection.
    canvas.controllerFor(neighbour)->setSelectedKeepingExistingSelection(true, false);
    MVXImage *dragged = first->imageContent()->image();
    NotificationRecorder removed(MVXImagesRemovedNotification);
    std::unique_ptr<QMimeData> data(cellData({first->dragData()}));
    EXPECT_EQ(drop(data.get(), onPage(0, QPointF(30, 300)), Qt::MoveAction), Qt::MoveAction);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.last().userInfo.value(MVXImagesArrayKey).value<QList<MVXImage *>>(),
              QList<MVXImage *>{dragged});
    // The effect is an item of the scene, so it can be found among the scene's items right after
    // the drop.
    bool poof = false;
    for (QGraphicsItem *item : view->scene()->items())
        poof = poof || dynamic_cast<MVXPoofEffect *>(item);
    EXPECT_TRUE(poof);
}

TEST_F(DragAndDropTest, CellsOfAnotherWindowDeleteNothingHere)
{
    CellCanvas other;
    MVXCell *foreign = other.addCell(QRectF(10, 10, 100, 100), other.model.addImage(QSize(20, 20)));
    // This selected cell is what would be lost if the drop acted on the selection here and not on
    // the cells dragged.
    canvas.controllerFor(first)->setSelectedKeepingExistingSelection(true, false);
    NotificationRecorder removed(MVXImagesRemovedNotification);
    std::unique_ptr<QMimeData> data(cellData({foreign->dragData()}));
    EXPECT_EQ(drop(data.get(), onPage(0, QPointF(30, 300)), Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(drop(data.get(), onBackground(), Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_TRUE(canvas.controllerFor(first)->isSelected());
}

TEST_F(DragAndDropTest, CellDroppedOnAnotherFreePageMovesThere)
{
    std::unique_ptr<QMimeData> data(cellData({second->dragData()}));
    // (300, 400) on the paper, well below the cells, so the page itself takes the drop.
    EXPECT_EQ(drop(data.get(), onPage(0, QPointF(72 + 300, 12 + 400)), Qt::MoveAction), Qt::MoveAction);
    EXPECT_EQ(second->page(), canvas.model.page(0));
}

TEST_F(DragAndDropTest, FilesAreFilteredAndGetTheImageIndexUnderTheDrop)
{
    QTemporaryDir folder;
    const QString file = folder.path() + "/picture.png";
    QFile(file).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir("sub");
    RecordingImporter importer;
    NotificationRecorder current(MVXCurrentPageChangedNotification);

    // A folder and a path that does not exist: both are filtered out and nothing is left to
    // import.
    std::unique_ptr<QMimeData> folderOnly(fileData({folder.path() + "/sub", folder.path() + "/missing.png"}));
    drop(folderOnly.get(), onPage(1, QPointF(72 + 200, 12 + 300)), Qt::CopyAction);
    EXPECT_TRUE(importer.calls.isEmpty());
    EXPECT_EQ(current.count(), 0) << "nothing usable: the page does not become current";

    // The folder is dropped from the list and the file kept, so a mixed drag still works for its
    // usable part.
    std::unique_ptr<QMimeData> files(fileData({folder.path() + "/sub", file}));
    EXPECT_EQ(drop(files.get(), onPage(1, QPointF(72 + 200, 12 + 300)), Qt::CopyAction | Qt::LinkAction),
              Qt::LinkAction);
    ASSERT_EQ(importer.calls.size(), 1);
    EXPECT_EQ(importer.calls.first(), QStringList{file});
    ASSERT_GE(current.count(), 1);
    EXPECT_EQ(current.last().userInfo.value("pageIndex").toInt(), 1);

    // Reading order of page 0: first (50, 50), neighbour (250, 50).
    MVXPageDropTarget target(canvas.page(0));
    // The index is the place new images would take among the images: 1 after the first cell, 2
    // after both, and the first cell's own index above them.
    struct Case
    {
        const char *name;
        QPointF pagePoint;
        quint64 index;
    };
    const Case cases[] = {
        {"aboveAllCells", QPointF(100, 10), quint64(canvas.page(0).cells().cellZIndex(canvas.controllerFor(first)))},
        {"betweenTheCells", QPointF(200, 100), 1},
        {"afterTheLast", QPointF(500, 300), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(target.imageIndexForPoint(c.pagePoint), c.index);
    }
    MVXPageDropTarget emptyPage(canvas.page(1));
    // Empties page 1. The target was made before that, so it has to look at the page's cells when
    // asked, and without any the index is 0.
    canvas.model.inStep([&] { canvas.model.document()->moveCellsToPage({second}, canvas.model.page(0)); });
    canvas.settle();
    EXPECT_EQ(emptyPage.imageIndexForPoint(QPointF(10, 10)), 0u);
}

namespace {

// Answers a drag at once: drops it on `target` first, or cancels.
class ImmediateDragService final : public MVXDragService
{
public:
    ImmediateDragService() { setCurrent(this); }
    ~ImmediateDragService() override { setCurrent(nullptr); }
    // Takes the place of the platform's drag loop, which would block until the user lets go.
    // Without dropOn the drag counts as cancelled; with it the drop runs inside this call, and the
    // source is told that its data was moved.
    Qt::DropAction execDrag(QDrag &drag, Qt::DropActions) override
    {
        // Noted while the drag exists, since the tests look at them after it has ended.
        pixmapSize = drag.pixmap().size();
        source = drag.source();
        if (!dropOn)
            return Qt::IgnoreAction;
        dropOn(drag.mimeData());
        return Qt::MoveAction;
    }
    std::function<void(const QMimeData *)> dropOn;
    // Of the latest drag.
    QSize pixmapSize;
    QObject *source = nullptr;
};

} // namespace

TEST_F(DragAndDropTest, TheBatchClosesWhenTheDragIsCancelledOrTaken)
{
    ImmediateDragService service;
    MVXCellViewController *cell = canvas.controllerFor(first);
    cell->setSelectedKeepingExistingSelection(true, false);

    // Cancelled: the views are written back.
    canvas.canvas().operations().beginGlobalUpdatingCells();
    cell->geometry().translateCellByDeltaWithinRect(QSizeF(20, 0), QRectF(0, 0, 10000, 10000));
    // Closes the batch opened above by itself, so no endGlobalUpdatingCells() follows. The move
    // was in the views only until now: 50 + 20 = 70 reaches the model here.
    EXPECT_FALSE(MVXCellDragSource::beginDrag(*cell, {cell}, view));
    EXPECT_EQ(first->frame(), QRectF(70, 50, 100, 100));

    // Taken by another page: the cell moves there and keeps what the model gave it.
    canvas.canvas().operations().beginGlobalUpdatingCells();
    // Leaves the views 30 lower than the model. Written back after the drop, this stale frame
    // would overwrite the place the drop gave the cell.
    cell->geometry().translateCellByDeltaWithinRect(QSizeF(0, 30), QRectF(0, 0, 10000, 10000));
    QRectF afterDrop;
    service.dropOn = [&](const QMimeData *data) {
        MVXPageDropTarget(canvas.page(1)).didDropCells(MVXCellDragData::itemsOf(data), QPointF(72 + 300, 12 + 300));
        // Read inside the drop, before the batch closes, so the comparison below shows whether
        // closing it touched the model once more.
        afterDrop = first->frame();
    };
    EXPECT_TRUE(MVXCellDragSource::beginDrag(*cell, {cell}, view));
    EXPECT_EQ(first->page(), canvas.model.page(1));
    EXPECT_EQ(first->frame(), afterDrop);
    platform::UndoManager *undo = canvas.model.document()->managedObjectContext()->undoManager();
    // No undo group is left open; an open one would swallow the steps that follow.
    EXPECT_EQ(undo->groupingLevel(), 0);
}

TEST_F(DragAndDropTest, TheMouseDragsTheSelectedCellsOnceItsHandlingHasReturned)
{
    ImmediateDragService service;
    MVXCellViewController *cell = canvas.controllerFor(first);
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    // The controller is the one on page 1, so the drag has to gather the selection across pages.
    canvas.controllerFor(second, 1)->setSelectedKeepingExistingSelection(true, true);
    QList<QList<MVXCell *>> drags;
    service.dropOn = [&](const QMimeData *data) {
        drags << MVXCellDragData::cellsOf(MVXCellDragData::itemsOf(data),
                                          canvas.model.document()->managedObjectContext());
        // Taken by page 1: the cell's views on page 0 go away.
        MVXPageDropTarget(canvas.page(1)).didDropCells(MVXCellDragData::itemsOf(data), QPointF(72 + 300, 12 + 300));
    };
    cell->setCellMovementType(MVXCellMovementCell);
    MVXCellContainerView *container = cell->view();
    // An empty rectangle turns the frame conversion into one for a point. (100, 100) is the middle
    // of the first cell, which spans 50 to 150 on both axes.
    const QPointF press = container->parentItem()->mapToScene(
        canvas.page(0).cells().frameForRectNonIntegral(QRectF(QPointF(100, 100), QSizeF())).topLeft());
    const QRectF c = canvas.page(0).cells().getConstrainingRect();
    container->mouseDown(press, Qt::NoModifier);
    // 5 beyond the left edge of the constraining rectangle: leaving it is what turns moving the
    // cell into a drag.
    container->mouseDragged(container->parentItem()->mapToScene(QPointF(c.left() - 5, c.top() + 100)), Qt::NoModifier);
    ASSERT_TRUE(container->gesture() && container->gesture()->isOver()) << "the gesture handed the cells to a drag";
    container->mouseUp();
    EXPECT_TRUE(drags.isEmpty()) << "not from inside the mouse handling";

    // Runs the drag that was posted. Started from inside the mouse handling, it would take away
    // the very view whose handler is still running, since the drop moves the cell to another page.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags.first(), (QList<MVXCell *>{first, second}));
    // The viewport outlives the drag, while the cell's own view goes away in the middle of it.
    EXPECT_EQ(service.source, view->viewport());
    // A cell of 100 × 100 points at 72 ppi: within the 120-point limit.
    EXPECT_EQ(service.pixmapSize, QSize(100, 100));
    EXPECT_EQ(first->page(), canvas.model.page(1));
    canvas.settle();
    platform::UndoManager *undo = canvas.model.document()->managedObjectContext()->undoManager();
    EXPECT_EQ(undo->groupingLevel(), 0);
}

TEST_F(DragAndDropTest, ACellGoneBeforeItsDragStartsStillClosesTheBatch)
{
    ImmediateDragService service;
    int drags = 0;
    service.dropOn = [&](const QMimeData *) { ++drags; };
    MVXCellViewController *cell = canvas.controllerFor(first);
    MVXCellViewController *other = canvas.controllerFor(neighbour);
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    other->setSelectedKeepingExistingSelection(true, true);
    canvas.canvas().operations().beginGlobalUpdatingCells();
    // Not written to the model yet: this move shows below whether the batch was closed.
    other->geometry().translateCellByDeltaWithinRect(QSizeF(0, 20), QRectF(0, 0, 10000, 10000));
    // Only posts the start of the drag, which leaves time for the cell to lose its views before it
    // runs.
    cell->gestures().startDraggingWithMouseLocation(QPointF(10, 10));
    canvas.model.inStep([&] { canvas.model.document()->moveCellsToPage({first}, canvas.model.page(1)); });
    canvas.settle();
    ASSERT_EQ(canvas.controllerFor(first), nullptr);
    // The posted start finds its cell gone and drags nothing, but it still has to close the batch;
    // otherwise the neighbour's 50 + 20 = 70 would stay in the views.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(neighbour->frame(), QRectF(250, 70, 100, 100)) << "written back: the batch closed";
}

namespace {

// Three cells of a fixed layout side by side on one page, showing the
// section's images a, b and c; drags are sent to the canvas's viewport.
class CellDropTest : public ::testing::Test
{
protected:
    CellDropTest()
    {
        // In this fixed layout a drop changes the order of the section's images, which order()
        // reads, and not a cell's frame.
        canvas.model.setLayoutKind("grid");
        for (int i = 0; i < 3; ++i) {
            images << canvas.model.addImage(QSize(200, 200));
            // Images and cells run in parallel: index 0, 1 and 2 stand for a, b and c in both
            // lists.
            cells << canvas.addCell(QRectF(50 + 150 * i, 50, 100, 100), images.last());
        }
        view = canvas.canvas().documentScrollView();
        view->resize(1400, 1000);
    }

    // Looked up at each call, as a change of layout can replace controllers and views. The cell
    // must have a controller at that moment.
    MVXCellDecorationView &decoration(int cell) { return *canvas.controllerFor(cells.at(cell))->view()->decorationView(); }
    // The scene point at `fraction` of the width of cell `cell`'s decoration, halfway down.
    QPointF over(int cell, double fraction)
    {
        MVXCellDecorationView &d = decoration(cell);
        // A fraction of the decoration's own bounds, so the point is right whatever the scale of
        // the view.
        const QRectF b = d.bounds();
        return d.mapToScene(QPointF(b.left() + b.width() * fraction, b.center().y()));
    }
    // The section's images as letters.
    QString order()
    {
        QString letters;
        // The letter comes from the image's place in the fixture's list, so a, b and c keep their
        // images however the section is ordered. With c moved to the front this gives "cab".
        for (MVXImage *image : canvas.model.section()->images())
            letters += QChar(char16_t(u'a' + images.indexOf(image)));
        return letters;
    }
    // The payload of a drag of `dragged` (indexes into `cells`).
    QMimeData *dragOf(const QList<int> &dragged) const
    {
        // The items keep the order of the indexes, so {0, 2} is the drag of a, then c.
        QList<QByteArray> items;
        for (int i : dragged)
            items << cells.at(i)->dragData();
        return cellData(items);
    }
    // Enters and moves over `at` without dropping; the action offered.
    Qt::DropAction hover(QMimeData *data, const QPointF &at, Qt::DropActions actions)
    {
        return hoverOn(view, data, at, actions);
    }
    void leave() { leaveOn(view); }

    static constexpr Qt::DropActions ours = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    CellCanvas canvas;
    QList<MVXImage *> images;
    QList<MVXCell *> cells;
    MVXDocumentScrollView *view = nullptr;
};

} // namespace

TEST_F(CellDropTest, DraggedCellsMarkWhereTheyWouldGo)
{
    struct Case
    {
        const char *name;
        QList<int> dragged;
        double at;
        qint32 position;
    };
    // One cell divides its target into thirds: 0.3 is left of 1/3 and 0.7 right of 2/3, with the
    // exchange of places in between. Two cells cannot change places with one, so for them the line
    // is at the middle, and 0.45 is already left.
    const Case cases[] = {
        {"oneInTheLeftThird", {0}, 0.3, MVXCellDropPositionLeft},
        {"oneInTheMiddleThird", {0}, 0.5, MVXCellDropPositionCenter},
        {"oneInTheRightThird", {0}, 0.7, MVXCellDropPositionRight},
        {"twoLeftOfTheMiddle", {0, 2}, 0.45, MVXCellDropPositionLeft},
        {"twoRightOfTheMiddle", {0, 2}, 0.55, MVXCellDropPositionRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> data(dragOf(c.dragged));
        EXPECT_EQ(hover(data.get(), over(1, c.at), ours), Qt::MoveAction);
        MVXCellDecorationView &target = decoration(1);
        EXPECT_TRUE(target.dragInProgress());
        EXPECT_TRUE(target.drawDragPosition());
        EXPECT_EQ(target.currentDropPosition(), c.position);
        leave();
        EXPECT_FALSE(target.dragInProgress());
        EXPECT_FALSE(target.drawDragPosition());
    }
}

TEST_F(CellDropTest, DroppedCellsGoBeforeOrAfterOrChangePlaces)
{
    struct Case
    {
        const char *name;
        QList<int> dragged;
        int target;
        double at;
        const char *order;
    };
    // Traced from abc: c before a gives cab, c after a gives acb, a and c exchanged give cba. With
    // two cells 0.6 is past the middle, so a and b go after c: cab.
    const Case cases[] = {
        {"beforeTheTarget", {2}, 0, 0.2, "cab"},
        {"afterTheTarget", {2}, 0, 0.8, "acb"},
        {"changingPlaces", {0}, 2, 0.5, "cba"},
        {"twoAfterTheTarget", {0, 1}, 2, 0.6, "cab"},
    };
    platform::UndoManager &undo = canvas.model.undoManager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> data(dragOf(c.dragged));
        EXPECT_EQ(offeredOn(view, data.get(), over(c.target, c.at), ours, true), Qt::MoveAction);
        EXPECT_EQ(order(), QString(c.order));
        EXPECT_FALSE(decoration(c.target).dragInProgress()) << "the drop ends the drag on the cell";
        // Takes the drop back as a single step. The next case counts on starting from abc, so a
        // wrong order here stops the test.
        undo.undo();
        canvas.settle();
        ASSERT_EQ(order(), QString("abc"));
    }
}

TEST_F(CellDropTest, CellsDroppedBesideTheCellsGoInTheReadingOrderOfThePointOnThePaper)
{
    // Page points in the gaps between the cells; the paper starts at (72, 12)
    // of the page view, which would put each of these after another cell.
    struct Case
    {
        const char *name;
        QList<int> dragged;
        QPointF onPaper;
        const char *order;
    };
    // Cell a spans 50 to 150 and b 200 to 300, so x = 175 is in the gap. At y = 45, above the
    // cells' top at 50, the point comes before all of them; at y = 100 it comes between a and b.
    const Case cases[] = {
        {"aboveTheFirst", {2}, QPointF(175, 45), "cab"},
        {"betweenTheFirstTwo", {2}, QPointF(175, 100), "acb"},
        {"belowTheLast", {0}, QPointF(500, 300), "bca"},
    };
    platform::UndoManager &undo = canvas.model.undoManager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The point is converted in the same way as the cells' frames, in the coordinates of the
        // views' parent, so it meets the cells where they really stand.
        const QGraphicsItem *paper = canvas.controllerFor(cells.at(0))->view()->parentItem();
        const QPointF at =
            paper->mapToScene(canvas.page(0).cells().frameForRectNonIntegral(QRectF(c.onPaper, QSizeF())).topLeft());
        std::unique_ptr<QMimeData> data(dragOf(c.dragged));
        EXPECT_EQ(offeredOn(view, data.get(), at, ours, true), Qt::MoveAction);
        EXPECT_EQ(order(), QString(c.order));
        undo.undo();
        canvas.settle();
        ASSERT_EQ(order(), QString("abc"));
    }
}

// A drag that ends where the cells stand moves nothing and leaves no step,
// whatever fixed layout placed them: the dragged cells are never the anchor
// of their own drop (the first cell of a page, or a point just past a cell,
// once sent it to the end of the document).
TEST_F(CellDropTest, CellsDroppedWhereTheyStandStayWithoutAStep)
{
    // A slot of 100 x 100 at y 50; with x at 50, 200 and 350 the custom layout puts the cells
    // where the fixture did.
    const auto slotAt = [](int image, double x) {
        return QVariantMap{{"imageIndex", image}, {"width", 100}, {"height", 100}, {"x", x}, {"y", 50}};
    };
    struct Layout
    {
        const char *name;
        QVariantMap values;
    };
    const Layout layouts[] = {
        {"grid", {{"kind", "grid"}}},
        {"pack", {{"kind", "pack"}}},
        {"custom",
         {{"kind", "custom"}, {"name", "three"}, {"cellDefinitions", QVariantList{slotAt(0, 50), slotAt(1, 200), slotAt(2, 350)}}}},
    };
    struct Drop
    {
        const char *name;
        QList<int> dragged;
        int over;
        double at;
    };
    // At 0.9 the point asks for a place after the target, which is the dragged cell itself; with
    // {0, 1} the target is one of the two dragged.
    const Drop drops[] = {
        {"theFirstOnItself", {0}, 0, 0.5},
        {"theFirstJustPastItsMiddle", {0}, 0, 0.9},
        {"theLastOnItself", {2}, 2, 0.5},
        {"twoOnTheFirst", {0, 1}, 0, 0.3},
    };
    platform::UndoManager &undo = canvas.model.undoManager();
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        canvas.model.setLayout(layout.values);
        canvas.settle();
        // The layout may have made the cells anew: those showing a, b and c.
        cells.clear();
        // Walks the images first, so that cells.at(0) shows a again, in whatever order the page
        // holds its cells.
        for (MVXImage *image : images)
            for (MVXCell *cell : canvas.model.page(0)->cells())
                if (cell->imageContent() && cell->imageContent()->image() == image)
                    cells << cell;
        ASSERT_EQ(cells.size(), 3);
        // Taken once per layout, so the drops are compared with the order this layout started
        // from.
        const QString before = order();
        for (const Drop &drop : drops) {
            SCOPED_TRACE(drop.name);
            // Dragged cells are selected, as in a drag by the mouse. A selected target does not
            // take the drop itself, so it goes on to the page.
            for (int i : drop.dragged)
                canvas.controllerFor(cells.at(i))->setSelectedKeepingExistingSelection(true, true);
            // Clears whatever the change of layout left, so that canUndo() below can only speak of
            // the drop.
            undo.removeAllActions();
            std::unique_ptr<QMimeData> data(dragOf(drop.dragged));
            EXPECT_EQ(offeredOn(view, data.get(), over(drop.over, drop.at), ours, true), Qt::MoveAction);
            canvas.settle();
            EXPECT_EQ(order(), before);
            EXPECT_FALSE(undo.canUndo()) << "nothing to undo";
            EXPECT_EQ(cells.first()->page(), canvas.model.page(0));
            // Otherwise the cells of this drop would still be selected in the next one.
            canvas.canvas().operations().deselectAll();
        }
    }
}

TEST_F(CellDropTest, WhatACellDoesNotTakeGoesToThePage)
{
    CellCanvas other;
    MVXCell *foreign = other.addCell(QRectF(10, 10, 100, 100), other.model.addImage(QSize(20, 20)));
    struct Case
    {
        const char *name;
        QByteArray item;
        bool selectTarget;
        Qt::DropActions actions;
        Qt::DropAction pageAction;
    };
    const Case cases[] = {
        {"selectedTarget", cells.at(0)->dragData(), true, ours, Qt::MoveAction},
        {"anotherDocumentsCell", foreign->dragData(), false, ours, Qt::IgnoreAction},
        {"garbage", "x-folvio-object://nothing", false, ours, Qt::IgnoreAction},
        {"aSourceThatCannotMove", cells.at(0)->dragData(), false, Qt::CopyAction, Qt::IgnoreAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every case, also to false, so that the selection of one case does not reach the
        // next.
        canvas.controllerFor(cells.at(1))->setSelected(c.selectTarget);
        std::unique_ptr<QMimeData> data(cellData({c.item}));
        // The cell's decoration stays unmarked, so the action that comes back is the page's answer
        // for the same point.
        EXPECT_EQ(hover(data.get(), over(1, 0.5), c.actions), c.pageAction);
        EXPECT_FALSE(decoration(1).dragInProgress());
        leave();
    }
    canvas.controllerFor(cells.at(1))->setSelected(false);

    // A free layout's cells move by themselves: a drag over one is the page's.
    canvas.model.setLayoutKind("free");
    // The new layout kind reaches the controllers here; the check below makes sure that the cell
    // now counts as free before the hover is judged.
    canvas.settle();
    ASSERT_TRUE(canvas.controllerFor(cells.at(1))->transformable());
    std::unique_ptr<QMimeData> data(cellData({cells.at(0)->dragData()}));
    hover(data.get(), over(1, 0.5), ours);
    EXPECT_FALSE(decoration(1).dragInProgress());
    leave();
}

TEST_F(CellDropTest, OneImageFileReplacesThePictureAndOthersGoToThePage)
{
    QTemporaryDir folder;
    const QString photo = canvas.model.imageFile(QSize(300, 200));
    // Named like a picture but holding plain text: the cell must look at the content and not at
    // the suffix.
    const QString text = folder.path() + "/notes.jpg";
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    const QString twoPages = folder.path() + "/two.pdf";
    {
        // The scope ends the painter before the writer and closes the document, so the file is
        // complete before it is dragged.
        QPdfWriter writer(twoPages);
        QPainter painter(&writer);
        painter.drawText(100, 100, "1");
        writer.newPage();
        painter.drawText(100, 100, "2");
    }
    RecordingImporter importer;
    struct Case
    {
        const char *name;
        QStringList files;
        bool taken;
    };
    // Files that do not exist are not counted: a missing one beside the photo still leaves one
    // picture, while the same photo twice makes two files.
    const Case cases[] = {
        {"notAPicture", {text}, false},
        {"severalPages", {twoPages}, false},
        {"twoFiles", {photo, photo}, false},
        {"missingFile", {folder.path() + "/gone.png"}, false},
        {"onePicture", {folder.path() + "/gone.png", photo}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> data(fileData(c.files));
        // The cell decides during the hover, so a file it does not take is passed to the page
        // before anything is dropped.
        hover(data.get(), over(1, 0.5), Qt::CopyAction | Qt::LinkAction);
        EXPECT_EQ(decoration(1).dragInProgress(), c.taken);
        EXPECT_FALSE(decoration(1).drawDragPosition()) << "no position mark for files";
        leave();
    }
    std::unique_ptr<QMimeData> data(fileData({photo}));
    EXPECT_EQ(offeredOn(view, data.get(), over(1, 0.5), Qt::CopyAction | Qt::LinkAction, true), Qt::LinkAction);
    // The image object the fixture made now has the new address. A local file needs no download,
    // so this holds as soon as the drop returns.
    EXPECT_EQ(images.at(1)->URL(), QUrl::fromLocalFile(photo));
    EXPECT_TRUE(importer.calls.isEmpty()) << "the page imported nothing";
    EXPECT_FALSE(decoration(1).dragInProgress());

    // A file from a source that only moves is never taken.
    hover(data.get(), over(1, 0.5), Qt::MoveAction);
    EXPECT_FALSE(decoration(1).dragInProgress());
    leave();
}

namespace {

// The image download folder is a folder of the test's while it lives.
class DownloadFolder
{
public:
    // The old value is read before the body replaces it. _folder is declared first, so its
    // directory exists by the time its path is stored.
    DownloadFolder()
        : _previous(platform::UserDefaults::standard().value(MVXDownloadThread::MVXPreferencesFolvioICDownloadPath))
    {
        platform::UserDefaults::standard().setValue(MVXDownloadThread::MVXPreferencesFolvioICDownloadPath,
                                                    _folder.path());
    }
    ~DownloadFolder()
    {
        // Puts the preference back while the folder still exists; the members, and the directory
        // with them, go after this body.
        platform::UserDefaults::standard().setValue(MVXDownloadThread::MVXPreferencesFolvioICDownloadPath, _previous);
    }
    QString path() const { return _folder.path(); }

private:
    QTemporaryDir _folder;
    QVariant _previous;
};

// The bytes of the file at `path`.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // An empty result can also mean that the file could not be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the addresses as they are, unlike fileData(), so that links of any scheme can be dragged.
// The caller owns the result.
QMimeData *linkData(const QList<QUrl> &urls)
{
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

} // namespace

TEST_F(CellDropTest, AWebLinkReplacesThePictureOnceDownloaded)
{
    DownloadFolder downloads;
    LoopbackHttpServer server;
    server.route("/photo.png", {200, bytesOf(canvas.model.imageFile(QSize(40, 30)))});
    server.route("/page.html", {200, "<html></html>"});
    NotificationRecorder begun(MVXDownloadThread::MVXDownloadingImagesBegin);
    NotificationRecorder ended(MVXDownloadThread::MVXDownloadingImagesEnd);

    // Only a web link is taken, and only one.
    struct Case
    {
        const char *name;
        QList<QUrl> urls;
        bool taken;
    };
    const Case cases[] = {
        {"oneWebLink", {server.url("/photo.png")}, true},
        {"twoWebLinks", {server.url("/photo.png"), server.url("/photo.png")}, false},
        {"ftp", {QUrl("ftp://127.0.0.1/photo.png")}, false},
        {"javascript", {QUrl("javascript:alert(1)")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> data(linkData(c.urls));
        // Only hovers. Whether the cell takes the link is decided by the number of links and their
        // scheme.
        hover(data.get(), over(1, 0.5), Qt::CopyAction | Qt::LinkAction);
        EXPECT_EQ(decoration(1).dragInProgress(), c.taken);
        leave();
    }

    std::unique_ptr<QMimeData> data(linkData({server.url("/photo.png")}));
    EXPECT_EQ(offeredOn(view, data.get(), over(1, 0.5), Qt::CopyAction | Qt::LinkAction, true), Qt::LinkAction);
    // The file keeps the last part of the link's path as its name, in the folder set by the
    // preference.
    const QString expected = QDir(downloads.path()).filePath("photo.png");
    EXPECT_NE(images.at(1)->URL(), QUrl::fromLocalFile(expected)) << "not before the file is here";
    // Waiting runs the event loop, through which the finished download reaches the GUI thread. The
    // 30 seconds are a limit and not a fixed pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.at(1)->URL() == QUrl::fromLocalFile(expected); }, 30000));
    // Still one after the hovers above: hovering starts no download, the drop does.
    EXPECT_EQ(begun.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 30000));

    // A link that is no picture changes nothing and leaves no file.
    std::unique_ptr<QMimeData> page(linkData({server.url("/page.html")}));
    // The server answers with status 200, so only the content tells that this is no picture. The
    // end is announced all the same, which gives the test something to wait for.
    offeredOn(view, page.get(), over(2, 0.5), Qt::CopyAction | Qt::LinkAction, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, 30000));
    // Delivers what may still be queued for the GUI thread, so that a late change to the picture
    // could not slip past the checks below.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files), QStringList{"photo.png"});
    EXPECT_NE(images.at(2)->URL(), QUrl::fromLocalFile(QDir(downloads.path()).filePath("page.html")));
}

TEST_F(DragAndDropTest, WebLinksDroppedOnAPageAreDownloadedThenImported)
{
    DownloadFolder downloads;
    LoopbackHttpServer server;
    server.route("/a.png", {200, bytesOf(canvas.model.imageFile(QSize(40, 30)))});
    server.route("/b.png", {200, bytesOf(canvas.model.imageFile(QSize(30, 40)))});
    RecordingImporter importer;
    QTemporaryDir folder;
    QDir(folder.path()).mkdir("sub");
    // A folder is no file: the links are used instead; links that are no web links are dropped.
    std::unique_ptr<QMimeData> data(linkData({QUrl::fromLocalFile(folder.path() + "/sub"), server.url("/a.png"),
                                              QUrl("ftp://127.0.0.1/c.png"), server.url("/b.png")}));
    EXPECT_EQ(drop(data.get(), onPage(1, QPointF(72 + 200, 12 + 300)), Qt::CopyAction | Qt::LinkAction),
              Qt::LinkAction);
    EXPECT_TRUE(importer.calls.isEmpty()) << "not before the files are here";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !importer.calls.isEmpty(); }, 30000));
    // One import with both files, in the order of the links; the folder and the ftp link between
    // them leave no gap.
    EXPECT_EQ(importer.calls.first(), (QStringList{QDir(downloads.path()).filePath("a.png"),
                                                   QDir(downloads.path()).filePath("b.png")}));
    // Each web link was asked for once, and nothing else reached the server.
    EXPECT_EQ(server.requests(), (QStringList{"/a.png", "/b.png"}));
}

TEST_F(DragAndDropTest, HostileLinksDroppedOnAPageLeaveOnlyPicturesUnderPlainNames)
{
    DownloadFolder downloads;
    LoopbackHttpServer server;
    const QByteArray png = bytesOf(canvas.model.imageFile(QSize(40, 30)));
    // The name offered by the server climbs out of the folder; only its last part, escaped.png,
    // may be used.
    server.route("/escape", {200, png, {{"Content-Disposition", "attachment; filename=\"../../escaped.png\""}}});
    // The leading dot would hide the file from the user, so it has to be saved as hidden.png.
    server.route("/.hidden.png", {200, png});
    // A web link may redirect, but a redirect to another scheme must bring no file; the same holds
    // for the ftp one below.
    server.route("/to-file", {302, {}, {{"Location", "file:///etc/passwd"}}});
    server.route("/to-ftp", {302, {}, {{"Location", "ftp://127.0.0.1/photo.png"}}});
    // The suffix and the status both promise a picture, so the content has to be examined.
    server.route("/page.png", {200, "<html>not a picture</html>"});
    // Announces a terabyte, then sends a little of it.
    server.route("/huge.png", {200, QByteArray(4096, 'x'), {{"Content-Type", "image/png"}},
                               LoopbackHttpServer::Response::Length::Endless});
    const QUrl huge = server.url("/huge.png");
    RecordingImporter importer;
    std::unique_ptr<QMimeData> data(linkData({server.url("/escape"), server.url("/to-file"), server.url("/page.png"),
                                              huge, server.url("/to-ftp"), server.url("/.hidden.png")}));
    EXPECT_EQ(drop(data.get(), onPage(1, QPointF(72 + 200, 12 + 300)), Qt::CopyAction | Qt::LinkAction),
              Qt::LinkAction);
    // The import comes only when every link is done with, so the endless answer must be given up
    // well within the limit for this to pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !importer.calls.isEmpty(); }, 30000));
    EXPECT_EQ(importer.calls.first(), (QStringList{QDir(downloads.path()).filePath("escaped.png"),
                                                   QDir(downloads.path()).filePath("hidden.png")}));
    // Hidden files are listed too, so a partial download left behind would show here.
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"escaped.png", "hidden.png"}));
    QDir parent(downloads.path());
    parent.cdUp();
    EXPECT_FALSE(parent.exists("escaped.png"));
}

TEST(DropWorkTest, ClosingTheCanvasCancelsARunningDownloadAndDeliversNothing)
{
    DownloadFolder downloads;
    EndlessHttpServer server(EndlessHttpServer::Framing::Unframed);
    RecordingImporter importer;
    // Held by a pointer and not by the fixture, because the canvas has to be destroyed in the
    // middle of the test, while the folder, the server and the importer live on.
    auto canvas = std::make_unique<CellCanvas>();
    canvas->addCell(QRectF(50, 50, 100, 100), nullptr, 0, 0);
    MVXDocumentScrollView *view = canvas->canvas().documentScrollView();
    view->resize(1400, 1000);
    std::unique_ptr<QMimeData> data(linkData({server.url()}));
    const QPointF onPaper = canvas->page(0).pageView()->mapToScene(QPointF(72 + 300, 12 + 400));
    ASSERT_EQ(offeredOn(view, data.get(), onPaper, Qt::CopyAction | Qt::LinkAction, true), Qt::LinkAction);
    // The download runs while the GUI thread is busy: its work never waits
    // for the GUI thread, which waits for it when the canvas goes.
    const bool runsWhileTheGuiThreadIsBusy = server.waitForBodySent(std::chrono::seconds(30));
    EXPECT_TRUE(runsWhileTheGuiThreadIsBusy) << "the download waits for the GUI thread";
    if (!runsWhileTheGuiThreadIsBusy) // let it go on rather than hang below
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.bytesSent() > 0; }, 30000)) << "the download runs";

    // The body never ends: the canvas goes only once the download has been
    // cancelled and its thread has ended, the partial file gone with it.
    canvas.reset();
    // From here on `view` points to a destroyed widget and must not be used.
    EXPECT_TRUE(QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    server.waitUntilClosed();
    // Delivers whatever the worker had posted before it ended; had a result been among it, the
    // importer would be called now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(importer.calls.isEmpty()) << "nothing reaches the closed canvas";
}

TEST_F(DragAndDropTest, CatalogueImagesDroppedOnAPageAreExportedOffTheGuiThreadThenImported)
{
    const QString exported = canvas.model.imageFile(QSize(40, 30));
    // Answers with one file although two images are asked for: the page imports what the bridge
    // returns and does not match it to the items.
    RecordingBridge bridge({exported});
    RecordingImporter importer;
    auto *data = new QMimeData;
    // The path an item names for an "exported" file never reaches the bridge.
    data->setData(MVXLightroomDragData::mimeType(),
                  MVXLightroomDragData::encode({{{MVXLightroomDragData::identifierKey, "17"}},
                                                {{MVXLightroomDragData::identifierKey, "18"},
                                                 {"importedPath", "/etc/passwd"}}}));
    std::unique_ptr<QMimeData> owned(data);
    EXPECT_EQ(drop(data, onPage(1, QPointF(72 + 200, 12 + 300)), Qt::CopyAction | Qt::LinkAction), Qt::LinkAction);
    EXPECT_TRUE(importer.calls.isEmpty()) << "not before the export is over";
    // The export runs on a worker and its result comes back through the event loop, which this
    // wait runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !importer.calls.isEmpty(); }, 30000));
    EXPECT_EQ(importer.calls.first(), QStringList{exported});
    // A single name: both images went out in one call, on a worker and not on the GUI thread.
    EXPECT_EQ(bridge.threads(), QStringList{"Import Lightroom images"});
    // Item 18 arrives with its identifier alone; the extra key was left out on the way.
    EXPECT_EQ(bridge.items(), (QList<QList<QVariantMap>>{{{{MVXLightroomDragData::identifierKey, "17"}},
                                                          {{MVXLightroomDragData::identifierKey, "18"}}}}));
    EXPECT_EQ(bridge.notificationObjects(), QList<QObject *>{canvas.model.document()});
}

TEST_F(CellDropTest, OneCatalogueImageReplacesThePictureOnceExported)
{
    const QString exported = canvas.model.imageFile(QSize(30, 40));
    RecordingBridge bridge({exported});
    RecordingImporter importer;

    // Several images, or a source that only moves, are not the cell's.
    std::unique_ptr<QMimeData> two(catalogueData({"1", "2"}));
    // The cell takes one image at most, so the drag falls through to the page, which accepts
    // several and offers the link.
    EXPECT_EQ(hover(two.get(), over(1, 0.5), Qt::CopyAction | Qt::LinkAction), Qt::LinkAction) << "the page's";
    EXPECT_FALSE(decoration(1).dragInProgress());
    leave();
    std::unique_ptr<QMimeData> one(catalogueData({"1"}));
    // Neither the cell nor the page takes catalogue images from a source that can only move them.
    EXPECT_EQ(hover(one.get(), over(1, 0.5), Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_FALSE(decoration(1).dragInProgress());
    leave();

    EXPECT_EQ(offeredOn(view, one.get(), over(1, 0.5), Qt::CopyAction | Qt::LinkAction, true), Qt::LinkAction);
    EXPECT_NE(images.at(1)->URL(), QUrl::fromLocalFile(exported)) << "not before the export is over";
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.at(1)->URL() == QUrl::fromLocalFile(exported); }, 30000));
    // The page's job carries another name, so this one shows that the cell handled the drop
    // itself.
    EXPECT_EQ(bridge.threads(), QStringList{"Import Lightroom image"});
    EXPECT_EQ(bridge.items(), (QList<QList<QVariantMap>>{{{{MVXLightroomDragData::identifierKey, "1"}}}}));
    EXPECT_TRUE(importer.calls.isEmpty()) << "the page imported nothing";
}
