#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "panels/overview/MVXOverviewViewController.h"

#include "CellCanvas.h"
#include "NotificationRecorder.h"
#include "ProcessEventsUntil.h"
#include "WorkGate.h"

#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImageCache.h"
#include "document/image/MVXImageDecodeQueue.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXWindowActions.h"
#include "layout/kinds/MVXLayout.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QAbstractButton>
#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

namespace {

// The page overview of `canvas`, with the canvas's services.
std::unique_ptr<MVXOverviewViewController> overviewOf(MVXMainDocumentViewController &canvas)
{
    const MVXCanvasEnvironment &services = canvas.environment();
    auto overview = std::make_unique<MVXOverviewViewController>(MVXPaletteServices{
        services.notificationCenter, services.defaults, nullptr, services.scheduler, nullptr, services.actions});
    overview->setCanvas(&canvas);
    return overview;
}

// A free layout's document on a real canvas, with its page overview shown.
class OverviewTest : public ::testing::Test
{
protected:
    MVXOverviewViewController &open()
    {
        overview = overviewOf(cells.canvas());
        overview->resize(240, 420);
        overview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(overview.get()));
        // The canvas asked for its first refresh when it was made, before there was an overview.
        overview->refreshOverview();
        settle();
        return *overview;
    }
    // Runs what the canvas deferred, then the overview's rebuilds to their end.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            cells.settle();
            ASSERT_TRUE(processEventsUntil([&] { return !overview->isRebuilding(); }));
        }
    }
    MVXModelledCollectionView &tiles() { return *overview->collectionView(); }
    QStringList captions()
    {
        QStringList captions;
        for (int row = 0; row < tiles().content().rowCount(); ++row)
            captions << tiles().content().index(row).data(Qt::DisplayRole).toString();
        return captions;
    }
    QImage picture(int position)
    {
        return tiles().content().index(position).data(Qt::DecorationRole).value<QImage>();
    }
    QPoint pictureCentre(int position)
    {
        return tiles().tilePrototype().pictureRect.translated(tiles().frameForItemAtIndex(position).topLeft()).center();
    }
    // A new section of `pages` pages in a free layout, after the others.
    void addSection(int pages)
    {
        store::ManagedObjectContext &context = cells.model.context();
        {
            const store::UndoRegistrationBlocker blocker(&context);
            MVXSection *section = MVXSection::insertInManagedObjectContext(&context);
            platform::Result<MVXLayout *> free =
                MVXLayout::insertInManagedObjectContextWithValues(&context, {{QStringLiteral("kind"), "free"}});
            ASSERT_TRUE(free);
            section->setLayout(free.value());
            for (int i = 0; i < pages; ++i)
                section->addPageAtIndex(MVXPage::insertInManagedObjectContext(&context), -1);
            cells.model.document()->sectionsSet().add(section);
        }
        platform::NotificationQueue::defaultQueue().flush();
    }
    void postPageChange(const QVariantMap &userInfo)
    {
        platform::NotificationCenter::defaultCenter().post(MVXCurrentPageChangedNotification, cells.model.document(),
                                                           userInfo);
    }

    CellCanvas cells;
    std::unique_ptr<MVXOverviewViewController> overview;
};

QStringList numbered(int count)
{
    QStringList numbers;
    for (int i = 1; i <= count; ++i)
        numbers << QString::number(i);
    return numbers;
}

} // namespace

TEST(OverviewStatusLine, SaysImageAndPageInTheSingularForOneOnly)
{
    const struct
    {
        quint64 images;
        quint64 pages;
        const char *text;
    } cases[] = {
        {1, 1, "1 image on 1 page"},   {0, 0, "0 images on 0 pages"}, {0, 3, "0 images on 3 pages"},
        {5, 1, "5 images on 1 page"},  {1, 4, "1 image on 4 pages"},  {7, 0, "7 images on 0 pages"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MVXOverviewViewController::statusText(c.images, c.pages), QString::fromLatin1(c.text));
}

TEST_F(OverviewTest, ShowsEveryPageOfEverySectionNumberedInOrder)
{
    cells.model.page(1);
    cells.addCell(QRectF(40, 40, 200, 150), cells.model.addImage(QSize(40, 30)), 0, 1);
    cells.addCell(QRectF(40, 300, 100, 80));
    addSection(2);
    cells.canvas().refreshView();
    open();

    ASSERT_EQ(cells.canvas().getPageCount(), 4);
    EXPECT_EQ(captions(), numbered(4)) << "the second section goes on from the first";
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ(tiles().itemAt(position)->itemIndex(), position);
        EXPECT_FALSE(picture(position).isNull());
    }
    EXPECT_EQ(tiles().activeItem(), 0) << "the current page is marked from the first tiles on";
    EXPECT_EQ(overview->statusLabel()->text(), QStringLiteral("1 image on 4 pages"));
    EXPECT_EQ(overview->statusLabel()->textFormat(), Qt::PlainText);
}

// Pictures in view decode first: while one of them waits for its decode or is
// being decoded, the overview draws no page, so it asks no decode of a
// picture out of view; then it draws every page.
TEST_F(OverviewTest, DrawsNoPageWhilePicturesInViewWaitForTheirDecodes)
{
    QList<MVXImage *> pictures;
    for (qsizetype page = 0; page < 4; ++page) {
        MVXImage *picture = cells.model.addImageFromFile(cells.model.imageFile(QSize(400, 300)));
        ASSERT_NE(picture, nullptr);
        cells.addCell(QRectF(40, 40, 400, 300), picture, 0, page);
        pictures << picture;
    }
    MVXMainDocumentViewController &canvas = cells.canvas();
    canvas.view()->resize(700, 900);
    canvas.view()->show();
    canvas.zoom().setLevel(100);
    cells.settle();
    canvas.pageNavigation().scrollToPage(0);

    // Every worker busy until the gate opens: the decodes asked for meanwhile
    // wait. However the test ends, the gate opens and the blockers finish.
    MVXImageDecodeQueue &queue = MVXImageDecodeQueue::shared();
    std::vector<int> blockers(static_cast<size_t>(MVXImageDecodeQueue::defaultWorkerCount()));
    int blockersDone = 0;
    WorkGate gate([&] { return blockersDone == int(blockers.size()); });
    for (int &blocker : blockers)
        queue.request(&blocker, [waiter = gate.waiter(), &blockersDone]() -> MVXImageDecodeQueue::Completion {
            waiter.wait();
            return [&blockersDone] { ++blockersDone; };
        });
    // Work asked for before (decodes of the canvas) may hold a worker for a
    // while: the test goes on once every worker holds a blocker.
    ASSERT_TRUE(gate.reached(int(blockers.size())));
    canvas.documentScrollView()->viewport()->grab();
    QList<MVXImage *> inView;
    QList<MVXImage *> outOfView;
    for (MVXImage *picture : std::as_const(pictures))
        (MVXImageCache::sharedCache().isShown(picture) ? inView : outOfView) << picture;
    ASSERT_FALSE(inView.isEmpty());
    ASSERT_FALSE(outOfView.isEmpty());
    const auto anyLoading = [](const QList<MVXImage *> &images) {
        return std::any_of(images.cbegin(), images.cend(), [](const MVXImage *image) { return image->isLoading(); });
    };
    ASSERT_TRUE(anyLoading(inView));

    overview = overviewOf(canvas);
    overview->show();
    int rebuilds = 0;
    QObject::connect(overview.get(), &MVXOverviewViewController::rebuilt, [&rebuilds] { ++rebuilds; });
    overview->refreshOverview();
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    EXPECT_FALSE(anyLoading(outOfView)) << "no decode asked out of view while the pictures in view wait";
    EXPECT_EQ(rebuilds, 0);

    gate.open();
    // Decodes come back as posted events: wait for events, not for time.
    bool overtaken = false;
    const QDeadlineTimer deadline(60 * 1000);
    QTimer wake; // only wakes the loop once the deadline has passed
    wake.setSingleShot(true);
    wake.start(int(deadline.remainingTime()));
    while (!(rebuilds > 0 && !overview->isRebuilding()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        overtaken = overtaken || (anyLoading(inView) && anyLoading(outOfView));
    }
    ASSERT_GT(rebuilds, 0);
    EXPECT_FALSE(overtaken);
    for (MVXImage *picture : std::as_const(outOfView))
        EXPECT_TRUE(picture->isLoading() || picture->hasDisplayProxyForSize(QSizeF(1, 1)))
            << "the overview drew the pages out of view";
}

// A page unchanged since the document was saved shows the preview stored
// with it, and its pictures are not decoded for it; a changed page, or one
// whose stored preview is not one this application writes, is drawn.
TEST_F(OverviewTest, APageUnchangedSinceTheSaveShowsItsStoredPreview)
{
    const auto preview = [](const QSize &size) {
        QImage red(size, QImage::Format_RGB32);
        red.fill(Qt::red);
        return red;
    };
    const struct
    {
        const char *name;
        std::function<void(MVXPage *)> store;
        bool shown;
    } cases[] = {
        {"stored preview", [&](MVXPage *page) { MVXPageThumbnailWriter::storePageThumbnail(page, preview({60, 80})); },
         true},
        {"not an image", [](MVXPage *page) { page->setPreview(QByteArrayLiteral("not a picture")); }, false},
        {"larger than a preview is made",
         [&](MVXPage *page) { MVXPageThumbnailWriter::storePageThumbnail(page, preview({30, 3000})); }, false},
    };
    QList<MVXImage *> pictures;
    for (qsizetype page = 0; page < qsizetype(std::size(cases)); ++page) {
        MVXImage *picture = cells.model.addImageFromFile(cells.model.imageFile(QSize(400, 300)));
        ASSERT_NE(picture, nullptr);
        cells.addCell(QRectF(40, 40, 400, 300), picture, 0, page);
        cases[page].store(cells.model.page(page));
        pictures << picture;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(cells.model.context().saveAs(folder.filePath("saved.folvio")).ok());
    const auto isRed = [](const QImage &image) {
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        return qRed(centre) > 200 && qGreen(centre) < 60 && qBlue(centre) < 60;
    };
    open();

    for (int page = 0; page < int(std::size(cases)); ++page) {
        SCOPED_TRACE(cases[page].name);
        ASSERT_FALSE(picture(page).isNull());
        EXPECT_EQ(isRed(picture(page)), cases[page].shown);
        const MVXImage *image = pictures[page];
        EXPECT_EQ(image->isLoading() || image->hasDisplayProxyForSize(QSizeF(1, 1)), !cases[page].shown)
            << "the pictures of a page are decoded only when it is drawn";
    }
    pictures[0]->imageContents().value(0)->setXValue(10);
    overview->refreshOverview();
    settle();
    EXPECT_FALSE(isRed(picture(0))) << "a page changed since the save is drawn";
}

// A rebuild after an edit draws only the pages the edit changed: a page is
// drawn again when something it shows changed since it was last drawn (its
// cells and their pictures in the model, its pictures' bitmaps, the
// printer's margins), the others keep their pictures.
TEST_F(OverviewTest, ARebuildDrawsAgainOnlyThePagesWhoseContentChanged)
{
    QList<MVXImage *> pictures;
    QList<MVXCell *> placed;
    for (qsizetype page = 0; page < 4; ++page) {
        MVXImage *picture = cells.model.addImageFromFile(cells.model.imageFile(QSize(400, 300)));
        ASSERT_NE(picture, nullptr);
        placed << cells.addCell(QRectF(40, 40, 400, 300), picture, 0, page);
        pictures << picture;
    }
    const auto decoding = [&] {
        return std::any_of(pictures.cbegin(), pictures.cend(), [](const MVXImage *p) { return p->isLoading(); });
    };
    const auto settleWithDecodes = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !decoding(); }, 60000));
        settle();
    };
    open();
    settleWithDecodes();
    // A tile's picture keeps its cache key while it is not drawn again.
    const auto redrawnBy = [&](const std::function<void()> &change) {
        QList<qint64> before;
        for (int page = 0; page < 4; ++page)
            before << picture(page).cacheKey();
        change();
        overview->refreshOverview();
        settleWithDecodes();
        QList<int> redrawn;
        for (int page = 0; page < 4; ++page) {
            EXPECT_FALSE(picture(page).isNull());
            if (picture(page).cacheKey() != before[page])
                redrawn << page;
        }
        return redrawn;
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
        QList<int> redrawn;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"a cell moved", [&] { placed[1]->setFrameAndRotationAndZ(QRectF(90, 60, 400, 300), 0, 0); }, {1}},
        {"its undo", [&] { cells.model.undoManager().undo(); }, {1}},
        {"a picture placed anew", [&] { pictures[2]->imageContents().value(0)->setXValue(10); }, {2}},
        {"a cell added", [&] { cells.addCell(QRectF(300, 400, 100, 100), nullptr, 0, 3); }, {3}},
        {"a picture decoded again", [&] {
             MVXImageCache::sharedCache().remove(pictures[0]);
             pictures[0]->loadImage();
         }, {0}},
        {"the printer's margins", [&] { cells.model.document()->setPrintingMargins({9, 9, 9, 9}); }, {0, 1, 2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(redrawnBy(c.change), c.redrawn);
    }
}

TEST(OverviewButtons, ShowWhereThePagesMayChangeAndDeleteKeepsTheLastPage)
{
    const struct
    {
        const char *what;
        std::function<void(CellCanvas &)> setUp;
        bool shown;
        bool deleteEnabled;
    } cases[] = {
        {"one page, free layout", [](CellCanvas &) {}, true, false},
        {"two pages, free layout", [](CellCanvas &cells) { cells.model.page(1); }, true, true},
        {"roll paper", [](CellCanvas &cells) { cells.model.setPageSize(QSizeF(595, inf)); }, false, false},
        {"a grid", [](CellCanvas &cells) { cells.model.setLayoutKind(QStringLiteral("grid")); }, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CellCanvas cells;
        c.setUp(cells);
        const auto overview = overviewOf(cells.canvas());
        overview->refreshOverview();
        EXPECT_EQ(!overview->newPageButton()->isHidden(), c.shown);
        EXPECT_EQ(!overview->deletePageButton()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(overview->deletePageButton()->isEnabled(), c.deleteEnabled);
        }
    }
}

TEST_F(OverviewTest, ItsButtonsAddAndDeletePagesAndTheTilesFollow)
{
    open();
    overview->newPageButton()->click();
    settle();
    EXPECT_EQ(cells.canvas().getPageCount(), 2);
    EXPECT_EQ(captions(), numbered(2));
    EXPECT_TRUE(overview->deletePageButton()->isEnabled());

    postPageChange({{MVXPageIndexKey, 1}});
    overview->deletePageButton()->click();
    settle();
    EXPECT_EQ(cells.canvas().getPageCount(), 1);
    EXPECT_EQ(captions(), numbered(1));
    EXPECT_FALSE(overview->deletePageButton()->isEnabled());
}

TEST_F(OverviewTest, AClickMakesThePageCurrentAndTheTileFollowsTheCurrentPage)
{
    cells.model.page(3);
    cells.canvas().refreshView();
    open();
    NotificationRecorder changes(MVXCurrentPageChangedNotification, cells.model.document());

    QTest::mouseClick(tiles().viewport(), Qt::LeftButton, Qt::NoModifier, pictureCentre(2));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.last().userInfo.value(MVXPageIndexKey).toLongLong(), 2);
    EXPECT_TRUE(changes.last().userInfo.value(MVXUpdateScrollPositionKey).toBool());
    EXPECT_EQ(cells.canvas().pageNavigation().currentPage(), 2);
    EXPECT_EQ(tiles().activeItem(), 2);
    EXPECT_EQ(tiles().selectionModel()->selectedIndexes(), QModelIndexList{tiles().content().index(2)});

    // The canvas's steps to a neighbour move the mark as well.
    cells.canvas().pageNavigation().nextPage();
    EXPECT_EQ(tiles().activeItem(), 3);
    EXPECT_EQ(tiles().selectionModel()->selectedIndexes(), QModelIndexList{tiles().content().index(3)});
    cells.canvas().pageNavigation().previousPage();

    // Announcements that name no page of the document change nothing.
    const QVariantMap strays[] = {
        {}, {{MVXPageIndexKey, 4}}, {{MVXPageIndexKey, -1}}, {{MVXPageIndexKey, QStringLiteral("three")}}};
    for (const QVariantMap &stray : strays) {
        platform::NotificationCenter::defaultCenter().post(MVXCurrentPageChangedNotification,
                                                           cells.model.document(), stray);
        EXPECT_EQ(cells.canvas().pageNavigation().currentPage(), 2);
        EXPECT_EQ(tiles().activeItem(), 2);
    }
}

// Refresh requests made while a rebuild waits to start join it; one made
// while a rebuild runs gets one rebuild after it, so the last one shows the
// document as it is.
TEST_F(OverviewTest, RefreshesThatArriveWhileARebuildIsPendingJoinIt)
{
    cells.model.page(3);
    cells.canvas().refreshView();
    open();
    QList<qsizetype> rebuilt;
    QObject::connect(overview.get(), &MVXOverviewViewController::rebuilt, overview.get(), [&](qsizetype pages) {
        rebuilt << pages;
        // Between the first rebuild and the second the document grows; the
        // page added asks for a rebuild of its own.
        if (rebuilt.size() == 1) {
            cells.model.page(4);
            cells.canvas().refreshView();
        }
    });
    for (int request = 0; request < 3; ++request)
        overview->refreshOverview();
    // The canvas asks for its refresh through its scheduler.
    settle();
    EXPECT_EQ(rebuilt, QList<qsizetype>({4, 5}));
    EXPECT_EQ(captions(), numbered(5));

    // Twenty requests, each in a pass of its own, while rebuilds of five
    // pages (a page a pass) run: one running, at most one waiting.
    rebuilt.clear();
    for (int request = 0; request < 20; ++request) {
        overview->refreshOverview();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(processEventsUntil([&] { return !overview->isRebuilding(); }));
    EXPECT_LE(rebuilt.size(), 20 / 5 + 2);
    EXPECT_EQ(rebuilt.constLast(), 5);
    EXPECT_EQ(captions(), numbered(5));
}

TEST_F(OverviewTest, PagesUndoneDuringARebuildLeaveTheRightTiles)
{
    open();
    MVXDocument *document = cells.model.document();
    for (int added = 0; added < 3; ++added)
        cells.model.inStep([&] { document->createNewPageAfter(document->pages().last()); });
    settle();
    ASSERT_EQ(captions(), numbered(4));

    overview->refreshOverview();
    QCoreApplication::processEvents();
    ASSERT_TRUE(overview->isRebuilding());
    cells.model.undoManager().undo();
    cells.model.undoManager().undo();
    settle();
    ASSERT_EQ(cells.canvas().getPageCount(), 2);
    EXPECT_EQ(captions(), numbered(2));
    EXPECT_FALSE(picture(1).isNull());

    // Undo the last, redo all: the tiles come back numbered in order.
    cells.model.undoManager().undo();
    settle();
    EXPECT_EQ(captions(), numbered(1));
    for (int redone = 0; redone < 3; ++redone)
        cells.model.undoManager().redo();
    settle();
    EXPECT_EQ(captions(), numbered(4));
}

TEST(OverviewClosing, ARebuildQueuedOrRunningWhenTheWindowClosesSetsNothingAndEndsQuietly)
{
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "queued");
        CanvasTestEnvironment services;
        ModelBuilder model;
        model.setLayoutKind(QStringLiteral("free"));
        auto canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        auto overview = overviewOf(*canvas);
        QList<qsizetype> rebuilt;
        QObject::connect(overview.get(), &MVXOverviewViewController::rebuilt, overview.get(),
                         [&](qsizetype pages) { rebuilt << pages; });
        overview->refreshOverview();
        ASSERT_TRUE(processEventsUntil([&] {
            platform::NotificationQueue::defaultQueue().flush();
            return !overview->isRebuilding();
        }));
        ASSERT_EQ(overview->collectionView()->count(), 1);
        rebuilt.clear();

        model.page(2);
        canvas->refreshView();
        overview->refreshOverview();
        if (running)
            QCoreApplication::processEvents();
        ASSERT_TRUE(overview->isRebuilding());
        // The window closes: the document announces it, then the canvas goes.
        platform::NotificationCenter::defaultCenter().post(MVXClosingDocumentNotification, model.document());
        canvas.reset();
        EXPECT_FALSE(overview->isRebuilding());
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::processEvents();
        EXPECT_TRUE(rebuilt.isEmpty()) << "no content after the closing";
        EXPECT_EQ(overview->collectionView()->count(), 1);
        // A refresh request after the closing asks nothing of the canvas.
        overview->refreshOverview();
        EXPECT_FALSE(overview->isRebuilding());
    }
}

// An overview given another canvas shows that canvas's pages and follows its
// current page only; unset, it keeps its tiles and asks nothing more.
TEST_F(OverviewTest, FollowsTheCanvasItIsGivenOnly)
{
    open();
    CellCanvas other;
    other.model.page(2);
    other.canvas().refreshView();
    overview->setCanvas(&other.canvas());
    overview->refreshOverview();
    ASSERT_TRUE(processEventsUntil([&] { return !overview->isRebuilding(); }));
    EXPECT_EQ(captions(), numbered(3));

    other.canvas().pageNavigation().setCurrentPage(2);
    EXPECT_EQ(tiles().activeItem(), 2);
    cells.model.page(1);
    cells.canvas().refreshView();
    cells.canvas().pageNavigation().setCurrentPage(1);
    EXPECT_EQ(tiles().activeItem(), 2) << "the first canvas is no longer followed";
    QTest::mouseClick(tiles().viewport(), Qt::LeftButton, Qt::NoModifier, pictureCentre(0));
    EXPECT_EQ(other.canvas().pageNavigation().currentPage(), 0);
    EXPECT_EQ(cells.canvas().pageNavigation().currentPage(), 1);

    overview->unsetCanvas();
    overview->refreshOverview();
    EXPECT_FALSE(overview->isRebuilding());
    EXPECT_EQ(captions(), numbered(3));
}

// An overview that goes while its rebuild waits to start takes the rebuild
// with it: no page is drawn for it afterwards (drawing a page asks for the
// decode of its picture), and refresh requests reach nothing.
TEST(OverviewClosing, AnOverviewThatGoesWithARebuildQueuedLeavesNothingBehind)
{
    CanvasTestEnvironment services;
    ModelBuilder model;
    model.setLayoutKind(QStringLiteral("free"));
    MVXImage *picture = model.addImageFromFile(model.imageFile(QSize(400, 300)));
    ASSERT_NE(picture, nullptr);
    model.addCell(model.page(0), QRectF(40, 40, 400, 300), picture);
    MVXMainDocumentViewController canvas(model.document(), services.environment());
    const auto drawn = [&] { return picture->isLoading() || picture->hasDisplayProxyForSize(QSizeF(1, 1)); };
    ASSERT_FALSE(drawn()) << "nothing has drawn the page yet";

    auto overview = overviewOf(canvas);
    overview->refreshOverview();
    ASSERT_TRUE(overview->isRebuilding());
    overview.reset();
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::processEvents();
    platform::NotificationCenter::defaultCenter().post(MVXOverviewRefreshNotification, model.document());
    for (int pass = 0; pass < 10; ++pass)
        QCoreApplication::processEvents();
    EXPECT_FALSE(drawn()) << "a rebuild ran for the overview that went";

    // An overview that stays draws the page: what the probe looks for.
    const auto staying = overviewOf(canvas);
    staying->refreshOverview();
    ASSERT_TRUE(processEventsUntil([&] { return !staying->isRebuilding(); }));
    EXPECT_TRUE(drawn());
}

TEST_F(OverviewTest, ARollPageTenMetresLongGivesAPictureNoLargerThanItsTile)
{
    cells.model.setPageSize(QSizeF(595, inf));
    cells.addCell(QRectF(100, 28000, 200, 150));
    cells.canvas().arrangement().arrangeDocument();
    open();
    ASSERT_GT(cells.canvas().controllerForPageAtIndex(0)->pageView()->paperRect().height(), 28000.0);
    const QImage roll = picture(0);
    ASSERT_FALSE(roll.isNull());
    const QSize tile = tiles().tilePrototype().pictureRect.size() * overview->devicePixelRatioF();
    EXPECT_LE(roll.width(), tile.width());
    EXPECT_LE(roll.height(), tile.height());
    EXPECT_GE(roll.height(), tile.height() - 1) << "as large as fits";
}

// The overview as a user sees it: six pages in two sections, page 3 current,
// grabbed offscreen and saved beside the test program; the assertions are probes.
TEST_F(OverviewTest, ScreenshotOfSixPagesInTwoSectionsWithPageThreeCurrent)
{
    cells.model.page(3);
    addSection(2);
    cells.canvas().refreshView();
    open();
    postPageChange({{MVXPageIndexKey, 2}, {MVXUpdateScrollPositionKey, true}});
    ASSERT_EQ(captions(), numbered(6));

    const QImage shot = tiles().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    overview->grab().save(QDir::current().filePath("overview-six-pages.png"));
    const auto belowPicture = [&](int position) {
        const QRect area = tiles().tilePrototype().pictureRect.translated(tiles().frameForItemAtIndex(position).topLeft());
        const QSize drawn = picture(position).deviceIndependentSize().toSize();
        return shot.pixel(area.center().x(), area.center().y() + drawn.height() / 2 + 2);
    };
    const QRgb current = belowPicture(2);
    EXPECT_GT(qBlue(current), qRed(current) + 60) << "the current page's blue shadow";
    for (const int plain : {0, 5}) {
        const QRgb shadow = belowPicture(plain);
        EXPECT_LT(qGray(shadow), 235) << "a plain tile's dark shadow";
        EXPECT_NEAR(qBlue(shadow), qRed(shadow), 8);
    }
    EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 255, 255)) << "the white background";
}

// The overview's buttons and the pages' context menus show the window's page
// commands: the page a menu is for becomes the current page, and a button
// and a menu item enable together and run the same command on it.
TEST_F(OverviewTest, ItsButtonsAndThePageMenusShowTheWindowsPageCommands)
{
    cells.addCell(QRectF(40, 40, 200, 150), cells.model.addImage(QSize(40, 30)));
    cells.model.page(1);
    cells.canvas().refreshView();
    open();
    MVXWindowActions &actions = cells.services.actions;
    QAction *add = actions.action(MVXCommand::AddPage);
    QAction *remove = actions.action(MVXCommand::DeletePage);
    ASSERT_TRUE(add && remove);
    auto *addButton = qobject_cast<QToolButton *>(overview->newPageButton());
    auto *removeButton = qobject_cast<QToolButton *>(overview->deletePageButton());
    ASSERT_TRUE(addButton && removeButton);
    EXPECT_EQ(addButton->defaultAction(), add);
    EXPECT_EQ(removeButton->defaultAction(), remove);

    const std::unique_ptr<QMenu> menu = cells.page(1).pageView()->menuForPoint(QPointF(10, 10));
    ASSERT_TRUE(menu);
    EXPECT_EQ(cells.canvas().pageNavigation().currentPage(), 1);
    EXPECT_EQ(tiles().activeItem(), 1);
    EXPECT_EQ(menu->actions().mid(0, 3),
              (QList<QAction *>{add, remove, actions.action(MVXCommand::SaveAsTemplate)}));
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(removeButton->isEnabled());

    remove->trigger();
    settle();
    ASSERT_EQ(cells.canvas().getPageCount(), 1);
    EXPECT_EQ(cells.canvas().getUsedImageCount(), 1) << "the page the menu was for went, not the first";
    EXPECT_FALSE(remove->isEnabled()) << "a section keeps its last page";
    EXPECT_FALSE(removeButton->isEnabled());

    addButton->click();
    settle();
    EXPECT_EQ(cells.canvas().getPageCount(), 2);
    EXPECT_EQ(captions(), numbered(2));
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(removeButton->isEnabled());
}
