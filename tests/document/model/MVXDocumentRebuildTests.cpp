/*
 * Checks how a document turns its section's images into cells on pages, and what makes it do so
 * again: a new layout, page size, printer margins, grid settings, hidden images or a direct call.
 * Tests set a layout on the section, change one thing and compare cells per page, frames and the
 * number of announcements. A will-update notification stands for one rebuild, so its count shows
 * whether a rebuild ran, ran once or was ignored. Other announcements are queued and need a flush
 * before they are counted. Changes that should be one undo step are wrapped in the builder's
 * inStep().
 */
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "document/model/MVXSectionRebuild.h"
#include "layout/kinds/MVXGridLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "layout/geometry/MVXPageSize.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Observation.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "FakePaperSourceDirectory.h"
#include "LogCapture.h"
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The cells have a fixed size, so the page decides how many fit: two columns (a third would need
// 600 of about 595 points) and two rows on A4, hence four to a page.
const QVariantMap fixedCells = {{"kind", "grid"},          {"identifier", "fixed"}, {"cellWidth", 200},
                                {"cellHeight", 300},       {"horizontalPadding", 10}, {"verticalPadding", 10}};

// A document made by the model builder, laid out by the catalogue's templates.
class DocumentRebuild : public ::testing::Test
{
protected:
    DocumentRebuild() { qunsetenv("TARGET"); }

    MVXDocument *document() { return builder.document(); }
    MVXSection *section() { return builder.section(); }
    store::ManagedObjectContext *context() { return &builder.context(); }

    // Makes a layout of `values` the section's layout (one undo step).
    MVXLayout *useLayout(const QVariantMap &values)
    {
        MVXLayout *layout = *MVXLayout::insertInManagedObjectContextWithValues(context(), values);
        builder.inStep([&] { section()->setLayout(layout); });
        return layout;
    }
    MVXLayout *useTemplate(const QString &identifier)
    {
        // The catalogue's layouts are shared, so the section gets a copy in the document's own
        // context. Tests that change rows or columns afterwards change that copy and not the
        // template.
        MVXLayout *layout =
            MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier(identifier)->copyToManagedObjectContext(
                context());
        builder.inStep([&] { section()->setLayout(layout); });
        return layout;
    }
    QList<MVXImage *> addImages(int count, const QSize &pixels = {300, 200})
    {
        QList<MVXImage *> images;
        for (int i = 0; i < count; ++i)
            images << builder.addImage(pixels);
        return images;
    }
    QList<qsizetype> cellsPerPage()
    {
        QList<qsizetype> counts;
        for (MVXPage *page : section()->pages())
            counts << page->cells().size();
        return counts;
    }
    // Gives null unless the image has exactly one placement, so a non-null result also shows that
    // a rebuild left no second cell behind.
    static MVXCell *cellOf(const MVXImage *image)
    {
        const QList<MVXImageContent *> contents = image->imageContents();
        return contents.size() == 1 ? contents.first()->cell() : nullptr;
    }

    ModelBuilder builder;
};

TEST_F(DocumentRebuild, ANewDocumentSetsItselfUpAndLaysItselfOut)
{
    // The recorders name no sender and come before the first call of document(), so they hear what
    // the document announces while it sets itself up.
    NotificationRecorder layoutChanged(MVXModelCurrentLayoutChangedNotification);
    NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification);
    MVXDocument *doc = document();

    ASSERT_EQ(doc->sections().size(), 1);
    EXPECT_EQ(doc->currentSection(), doc->sections().first());
    EXPECT_EQ(doc->numberOfPages(), 1);
    EXPECT_EQ(doc->pages(), section()->pages());
    ASSERT_TRUE(doc->printInfo());
    // The document keeps its page size in single precision. The expected value is rounded the same
    // way, since a number such as 595.2756 changes slightly on its way through a float.
    EXPECT_EQ(doc->pageSize().width(), double(float(MVXPageSize::defaultPointSize().width())));
    EXPECT_EQ(doc->pageSize().height(), double(float(MVXPageSize::defaultPointSize().height())));
    EXPECT_FALSE(doc->isRollPaper());
    EXPECT_EQ(doc->printingMargins(), MVXEdgeInsets{});

    const MVXLayout *first = MVXLayoutManager::sharedLayoutManager()->availableLayouts().first();
    const MVXLayout *layout = section()->layout();
    ASSERT_TRUE(layout);
    // The section holds a copy of the catalogue's first layout: another object in another context,
    // with an equal fingerprint.
    EXPECT_NE(layout, first);
    EXPECT_EQ(layout->managedObjectContext(), context());
    EXPECT_EQ(layout->fingerprint(), first->fingerprint());
    EXPECT_EQ(doc->availableLayouts().first()->fingerprint(), first->fingerprint());

    // Laid out once, announced through the wrapper.
    EXPECT_EQ(willUpdate.count(), 1);
    ASSERT_EQ(layoutChanged.count(), 1);
    EXPECT_EQ(layoutChanged.last().object.data(), doc);
}

TEST_F(DocumentRebuild, ScaleAndRotateToFitComeFromTheUserDefaults)
{
    struct Row
    {
        QVariant scale, rotate;
        bool scaleToFit, rotateToFit;
    };
    const Row rows[] = {
        {{}, {}, false, false},
        {true, {}, true, false},
        {false, true, false, true},
    };
    for (const Row &row : rows) {
        // Starts each row with empty defaults, so nothing carries over from the row before. The
        // builder has to come after the values are set, because a new document reads them while
        // setting itself up.
        platform::UserDefaults::useInMemoryStandard();
        if (row.scale.isValid())
            platform::UserDefaults::standard().setValue(MVXPreferencesLayoutScaleToFit, row.scale);
        if (row.rotate.isValid())
            platform::UserDefaults::standard().setValue(MVXPreferencesLayoutRotateToFit, row.rotate);
        ModelBuilder fresh;
        EXPECT_EQ(fresh.document()->scaleToFitValue(), row.scaleToFit);
        EXPECT_EQ(fresh.document()->rotateToFitValue(), row.rotateToFit);
    }
    platform::UserDefaults::useInMemoryStandard();
}

TEST_F(DocumentRebuild, ImagesBecomeCellsPageByPage)
{
    const QList<MVXImage *> images = addImages(7);
    useLayout(fixedCells);

    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({4, 3}));
    for (qsizetype i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const MVXCell *cell = cellOf(images.at(i));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->page(), section()->pages().at(i / 4));
    }
    // The fifth image starts page 1 at the first cell's place.
    const QRectF fifth = cellOf(images.at(4))->frame();
    // The free space is split evenly between both edges and the gap. On A4 that is (595.2756 - 2 ×
    // 200) / 3 = 65.0919 across and (841.8898 - 2 × 300) / 3 = 80.6299 down, within the tolerance.
    EXPECT_NEAR(fifth.x(), 65.0918, 1e-3);
    EXPECT_NEAR(fifth.y(), 80.6299, 1e-3);
    EXPECT_EQ(fifth.size(), QSizeF(200, 300));
    EXPECT_EQ(cellOf(images.at(3))->zValue(), 4);

    // Nine cells a page: the second page goes, deleted, and its cells move.
    MVXPage *second = section()->pages().at(1);
    useTemplate("grid_3x3");
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({7}));
    EXPECT_TRUE(second->isDeleted());
    // Cells a grid moves follow the section's border.
    for (const MVXImage *image : images)
        EXPECT_TRUE(cellOf(image)->useGlobalBorderValue());

    // On roll paper every image lands on the one page; a split grid has no
    // rows there, and every cell goes.
    useLayout(fixedCells);
    builder.setPageSize({595.2756, inf});
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({7}));
    useTemplate("grid_4up");
    // One page with no cells, not an empty list: the page itself stays even when nothing lies on
    // it.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({0}));
    for (const MVXImage *image : images)
        EXPECT_TRUE(image->imageContents().isEmpty());
}

TEST_F(DocumentRebuild, OnlyTheFirstPlacementOfAnImageKeepsItsCell)
{
    const QList<MVXImage *> images = addImages(1);
    for (int i = 0; i < 3; ++i)
        builder.addCell(builder.page(0), QRectF(10 * i, 0, 50, 50), images.first());
    const QList<MVXImageContent *> contents = images.first()->imageContents();
    ASSERT_EQ(contents.size(), 3);

    useTemplate("grid_single");
    ASSERT_EQ(images.first()->imageContents(), QList<MVXImageContent *>{contents.first()});
    EXPECT_TRUE(contents.at(1)->isDeleted());
    EXPECT_TRUE(contents.at(2)->cell() == nullptr || contents.at(2)->cell()->isDeleted());
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({1}));
}

TEST_F(DocumentRebuild, HiddenImagesLoseTheirCellsUntilShownAgain)
{
    useTemplate("grid_4up");
    const QList<MVXImage *> images = addImages(3);
    // The images were added after the layout was set, so a rebuild is asked for outright to give
    // them their cells.
    document()->updatePagesAndCells();
    const QRectF secondPlace = cellOf(images.at(1))->frame();

    NotificationRecorder refresh(MVXImageRefreshNotification, document());
    images.at(1)->setIsHiddenValue(true);
    // The flag is set on the image, and this notification then has the document lay itself out. It
    // does so within post(); the refresh counted below needs the flush.
    platform::NotificationCenter::defaultCenter().post(MVXDocumentRedrawNotification, document());
    EXPECT_TRUE(images.at(1)->imageContents().isEmpty());
    // The third image moves up into the second place. The hidden one keeps its position in the
    // section, which is why it gets the same place back when shown.
    EXPECT_EQ(cellOf(images.at(2))->frame(), secondPlace);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({2}));
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(refresh.count(), 1);

    images.at(1)->setIsHiddenValue(false);
    platform::NotificationCenter::defaultCenter().post(MVXDocumentRedrawNotification, document());
    ASSERT_TRUE(cellOf(images.at(1)));
    EXPECT_EQ(cellOf(images.at(1))->frame(), secondPlace);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3}));
}

TEST_F(DocumentRebuild, LeavingAFreeLayoutFitsEveryPlacementAfresh)
{
    struct Row
    {
        const char *leftKind;
        bool refitted;
    };
    const Row rows[] = {{"free", true}, {"grid", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.leftKind);
        ModelBuilder fresh;
        MVXSection *owner = fresh.section();
        MVXImage *image = fresh.addImage({300, 200});
        auto use = [&](const QVariantMap &values) {
            MVXLayout *layout = *MVXLayout::insertInManagedObjectContextWithValues(&fresh.context(), values);
            fresh.inStep([&] { owner->setLayout(layout); });
        };
        const QVariantMap fourUp = {{"kind", "grid"}, {"identifier", "four"}, {"columns", 2}, {"rows", 2}};
        use(fourUp);
        MVXImageContent *content = image->imageContents().first();
        const float fitted = content->scaleValue();
        // The user made the image larger by hand.
        content->setSizeChangedByUserValue(true);
        // Say the fit gave a scale s, so the content now has 3s and is marked as sized by the
        // user. Going from grid to grid and back keeps 3s and the mark; going by way of the free
        // layout drops the mark and fits to s again.
        content->setScaleValue(fitted * 3);

        // A free layout without identifier is never laid out: only the change back counts.
        const bool leavesGrid = row.leftKind == QStringLiteral("grid");
        use(leavesGrid ? QVariantMap{{"kind", "grid"}, {"identifier", "nine"}, {"columns", 3}, {"rows", 3}}
                       : QVariantMap{{"kind", row.leftKind}});
        use(fourUp);
        EXPECT_EQ(content->sizeChangedByUserValue(), !row.refitted);
        EXPECT_EQ(content->scaleValue(), row.refitted ? fitted : fitted * 3);
        // The rebuild that leaves the free layout also clears this flag, so later rebuilds do not
        // fit the placements afresh once more.
        EXPECT_FALSE(fresh.document()->previousLayoutWasFree());
    }
}

TEST_F(DocumentRebuild, MarginChangesRebuildOnlyLayoutsThatFollowThem)
{
    FakePaperSourceDirectory printers;
    FakePaperSourceDirectory::Source roll;
    roll.hasCutter = true;
    roll.minimumPageSizeMM = QSizeF(89, 25.4);
    roll.margins = {5, 6, 7, 8};
    roll.marginExtents = {1, 1, 1, 1};
    roll.borderlessMargins = {-2, -2, -2, -2};
    printers.addPaperSource("Printer_A", "Roll", roll);
    FakePaperSourceDirectory::Source sameMargins = roll;
    sameMargins.hasCutter = false;
    printers.addPaperSource("Printer_A", "Sheet", sameMargins);

    struct Row
    {
        QVariantMap layout;
        int rebuilds;
    };
    const Row rows[] = {
        {fixedCells, 1},
        // Without identifier: the free layout's own rebuild is no concern here.
        {{{"kind", "free"}}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.layout.value("kind").toString()));
        ModelBuilder fresh;
        MVXDocument *doc = fresh.document();
        MVXLayout *layout = *MVXLayout::insertInManagedObjectContextWithValues(&fresh.context(), row.layout);
        fresh.inStep([&] { fresh.section()->setLayout(layout); });
        MVXPrintInfo *info = doc->printInfo();
        // Made after the layout is set, so the rebuild that came with it is not counted.
        NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification, doc);
        // Observers of the margins hear of every change, and only of changes.
        QVariantList announced;
        const store::Observation marginsObserved =
            store::observe(doc, MVXDocument::printingMarginsKey, store::ObserveOption::New,
                           [&](const store::Change &change) { announced << change.newValue; });

        info->setPrinterName("Printer_A"); // no source yet: still no margins
        EXPECT_EQ(doc->printingMargins(), MVXEdgeInsets{});
        EXPECT_FALSE(doc->canAutoCut());
        info->setPrintSource("Roll");
        // Each margin is the source's margin plus its extent: 5 + 1, 6 + 1, 7 + 1 and 8 + 1.
        EXPECT_EQ(doc->printingMargins(), (MVXEdgeInsets{6, 7, 8, 9}));
        const QVariantList rollMargins{6.0, 7.0, 8.0, 9.0};
        // The four numbers are wrapped in one QVariant: the expected list holds one change whose
        // value is a list, not four changes.
        EXPECT_EQ(announced, QVariantList{QVariant(rollMargins)});
        EXPECT_EQ(willUpdate.count(), row.rebuilds);
        EXPECT_TRUE(doc->canAutoCut());
        // Millimetres become points at 72 to 25.4 mm: 89 mm gives 252.283 and 25.4 mm gives 72.
        EXPECT_EQ(doc->minimumPageSize(), QSizeF(252.28346456692915, 72.0));

        // Another source with the very same margins changes nothing.
        info->setPrintSource("Sheet");
        EXPECT_EQ(willUpdate.count(), row.rebuilds);
        EXPECT_FALSE(doc->canAutoCut());

        info->setPrintBorderlessValue(true);
        // Borderless margins are taken as they are. With the extents of 1 added they would come to
        // -1.
        EXPECT_EQ(doc->printingMargins(), (MVXEdgeInsets{-2, -2, -2, -2}));
        EXPECT_EQ(willUpdate.count(), 2 * row.rebuilds);

        info->setPrinterName("Unknown printer");
        EXPECT_EQ(doc->printingMargins(), MVXEdgeInsets{});
        EXPECT_EQ(doc->minimumPageSize(), QSizeF(0, 0));
        // Three changes in the row: to the roll's margins, to the borderless ones and to none for
        // the unknown printer. Naming the printer without a source, and changing to a source with
        // equal margins, announced nothing.
        EXPECT_EQ(announced.size(), 3);
    }
}

// A document opened with the program asks for its printer's paper source
// before the printer manager has read the printers' definitions: once they
// are known, the margins and the layout that follows them come.
TEST_F(DocumentRebuild, MarginsComeOnceThePrinterIsKnown)
{
    FakePaperSourceDirectory printers;
    ModelBuilder fresh;
    MVXDocument *doc = fresh.document();
    MVXLayout *layout = *MVXLayout::insertInManagedObjectContextWithValues(&fresh.context(), fixedCells);
    fresh.inStep([&] { fresh.section()->setLayout(layout); });
    doc->printInfo()->setPrinterName("Printer_A");
    doc->printInfo()->setPrintSource("Sheet");
    // The printer and its source are named but not yet known, so the margins are zero and the
    // document has to wait for them.
    ASSERT_EQ(doc->printingMargins(), MVXEdgeInsets{});
    platform::UndoManager &undo = fresh.undoManager();
    // With an empty, clean stack, any step the late margins made would show in the checks below.
    undo.removeAllActions();
    undo.setClean();
    NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification, doc);

    FakePaperSourceDirectory::Source sheet;
    sheet.margins = {5, 6, 7, 8};
    sheet.marginExtents = {1, 1, 1, 1};
    printers.addPaperSource("Printer_A", "Sheet", sheet);
    EXPECT_EQ(doc->printingMargins(), (MVXEdgeInsets{6, 7, 8, 9}));
    EXPECT_EQ(willUpdate.count(), 1) << "laid out again for the margins";
    EXPECT_FALSE(undo.canUndo()) << "no edit of the user's";
    EXPECT_TRUE(undo.isClean());

    // After an edit, the relayout is a step of its own: undoing the edit
    // finds the cells it was made on.
    fresh.inStep([&] { doc->printInfo()->setPrintQuality("High"); });
    // Adding the source again under the same name replaces its definition, and the document
    // follows: 10 plus the extent of 1 gives 11 on each side.
    sheet.margins = {10, 10, 10, 10};
    printers.addPaperSource("Printer_A", "Sheet", sheet);
    EXPECT_EQ(doc->printingMargins(), (MVXEdgeInsets{11, 11, 11, 11}));
    // This undo takes back the relayout alone, so the print quality is still the edited one. It
    // takes the second undo to reach the edit itself.
    undo.undo();
    EXPECT_EQ(doc->printInfo()->printQuality(), QStringLiteral("High")) << "the relayout undone first";
    undo.undo();
    EXPECT_EQ(doc->printInfo()->printQuality(), QString());
}

// A packing layout packs its cells anew when its document opens, as the
// printer's margins arrive; the document is woken before its images, whose
// sizes the packing reads all the same (it shrank each cell to a picture of
// no size, which then vanished from the page).
TEST_F(DocumentRebuild, AnOpenedDocumentPacksItsCellsAtTheirPicturesSizes)
{
    FakePaperSourceDirectory printers;
    FakePaperSourceDirectory::Source sheet;
    sheet.margins = {5, 6, 7, 8};
    printers.addPaperSource("Printer_A", "Sheet", sheet);
    builder.inStep([&] {
        document()->printInfo()->setPrinterName("Printer_A");
        document()->printInfo()->setPrintSource("Sheet");
    });
    useTemplate("bestfit");
    const auto candidate = [&](const QSize &pixels) {
        return MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile(pixels)));
    };
    builder.inStep([&] {
        // The largest index lies past the end of the section's images, which means appending.
        document()->addImagesToPageAtImageIndexMousePosition({candidate({300, 200}), candidate({200, 300})}, nullptr,
                                                            ~quint64(0), {});
    });
    const auto framesOf = [](MVXDocument *doc) {
        // Writes frames as text in the pages' sorted cell order, so the lists from the saved and
        // the opened document can be compared entry by entry. Both go through the same number
        // formatting.
        QStringList frames;
        for (MVXPage *page : doc->pages())
            for (MVXCell *cell : page->sortedCells()) {
                const QRectF f = cell->frame();
                frames << QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
            }
        return frames;
    };
    const QStringList saved = framesOf(document());
    ASSERT_EQ(saved.size(), 2);
    QTemporaryDir folder;
    const QString file = folder.filePath("packed.folvio");
    ASSERT_TRUE(context()->saveAs(file).ok());
    // The saving context holds its file for editing: a copy is opened.
    const QString copy = folder.filePath("copy.folvio");
    ASSERT_TRUE(QFile::copy(file, copy));

    auto opened = store::ManagedObjectContext::open(gen::documentModel(), copy,
                                                    store::ManagedObjectContext::OpenMode::ReadWrite);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().toString());
    const QList<MVXDocument *> documents = opened.value()->fetch<MVXDocument>();
    ASSERT_EQ(documents.size(), 1);
    // The margins are there as soon as the document has been fetched, so its layout has been
    // packed once more by now. The frames must still be those that were saved.
    EXPECT_EQ(documents.first()->printingMargins(), (MVXEdgeInsets{5, 6, 7, 8}));
    EXPECT_EQ(framesOf(documents.first()), saved);
}

TEST_F(DocumentRebuild, ABurstOfChangesAnnouncesOneDocumentUpdate)
{
    addImages(5);
    MVXGridLayout *grid = dynamic_cast<MVXGridLayout *>(useTemplate("grid_4up"));
    // Delivers what the set-up queued before the recorder exists, so its count begins with the
    // burst.
    platform::NotificationQueue::defaultQueue().flush();
    NotificationRecorder updated(MVXDocumentModelUpdatedNotification, document());

    // Three settings change, and each can lay the document out, but the queued update merges them
    // into one announcement. One column of three rows holds three cells, so five images end up as
    // 3 and 2.
    builder.inStep([&] {
        document()->setPageSize({419.5, 595.3});
        grid->setRowsValue(3);
        grid->setColumnsValue(1);
    });
    EXPECT_EQ(updated.count(), 0); // posted when idle
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3, 2}));

    // Each page gathers its cell changes of one rebuild into one announcement.
    NotificationRecorder pageBatches(MVXModelPageCellsChangedNotification, section()->pages().first());
    // Five rows in one column take all five images, so two cells move from the second page to the
    // first, and the first page tells of it once.
    builder.inStep([&] { grid->setRowsValue(5); });
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({5}));
    EXPECT_EQ(pageBatches.count(), 1);
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(updated.count(), 2);

    // Undo announces again.
    builder.undoManager().undo();
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3, 2}));
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(updated.count(), 3);
}

TEST_F(DocumentRebuild, RebuildsRestoreTheDelayingTheyFoundAndIgnoreNestedRequests)
{
    addImages(2);
    useTemplate("grid_4up");
    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();
    NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification, document());

    // A rebuild asked for while the held-back announcements go out is ignored.
    QObject guard;
    int flushes = 0;
    // The wrapper posts this before it releases what it held back. The document is still in its
    // rebuild then, so the nested call returns without a second will-update, and without calling
    // this block again.
    platform::NotificationCenter::defaultCenter().addObserver(&guard, MVXNotificationsWillBeUndelayedNotification,
                                                              wrapper, [&](const platform::Notification &) {
                                                                  ++flushes;
                                                                  document()->updatePagesAndCells();
                                                              });
    document()->updatePagesAndCells();
    EXPECT_EQ(willUpdate.count(), 1);
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(wrapper->delayNotifications());
    platform::NotificationCenter::defaultCenter().removeObserver(&guard);

    // Delaying switched on by the caller stays on: the caller ends it.
    NotificationRecorder flushed(MVXNotificationsAreUndelayedNotification, wrapper);
    // Delaying belongs to whoever switched it on. The rebuild finds it on and leaves it on, so
    // nothing is flushed until the caller switches it off; were it to end the delaying itself, a
    // larger edit around it would announce half-finished changes.
    wrapper->setDelayNotifications(true);
    document()->updatePagesAndCells();
    EXPECT_TRUE(wrapper->delayNotifications());
    EXPECT_EQ(flushed.count(), 0);
    wrapper->setDelayNotifications(false);
    EXPECT_EQ(flushed.count(), 1);
    EXPECT_EQ(willUpdate.count(), 2);
}

TEST_F(DocumentRebuild, PageSizeChangesAreOneNamedStepThatUndoLaysOutAgain)
{
    const QList<MVXImage *> images = addImages(4);
    useTemplate("grid_4up");
    const QRectF before = cellOf(images.at(3))->frame();

    builder.inStep([&] { document()->setPageSize({419.5276, 595.2756}); });
    EXPECT_EQ(builder.undoManager().undoActionName(), "changing page size");
    // The grid divides the page into equal parts, so a narrower page gives narrower cells.
    const QRectF after = cellOf(images.at(3))->frame();
    EXPECT_LT(after.width(), before.width());

    builder.undoManager().undo();
    EXPECT_EQ(cellOf(images.at(3))->frame(), before);
    builder.undoManager().redo();
    EXPECT_EQ(cellOf(images.at(3))->frame(), after);
}

TEST_F(DocumentRebuild, GridSettersAreUndoableStepsThatLayOutAgain)
{
    addImages(6);
    auto *grid = dynamic_cast<MVXGridLayout *>(useTemplate("grid_4up"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({4, 2}));
    LogCapture log;

    builder.inStep([&] { grid->setRowsValue(3); });
    EXPECT_EQ(builder.undoManager().undoActionName(), "Change Grid Rows");
    // Three rows of two columns hold all six images, where two rows held four and needed a second
    // page.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({6}));
    builder.undoManager().undo();
    EXPECT_EQ(grid->rowsValue(), 2);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({4, 2}));
    builder.undoManager().redo();
    EXPECT_EQ(grid->rowsValue(), 3);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({6}));
    EXPECT_EQ(builder.undoManager().undoActionName(), "Change Grid Rows");

    builder.inStep([&] { grid->setColumnsValue(3); });
    EXPECT_EQ(builder.undoManager().undoActionName(), "Change Grid Columns");
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({6}));

    // Two setters in one step: the step bears the name of the last one.
    builder.inStep([&] {
        grid->setColumnsValue(0);
        grid->setCellSize({100, 150});
    });
    EXPECT_EQ(builder.undoManager().undoActionName(), "Change Cell Size");
    EXPECT_EQ(grid->cellSize(), QSizeF(100, 150));

    // Values already stored make no step.
    builder.undoManager().removeAllActions();
    // Both values equal what the grid already holds, so the setters must leave the stack as it is.
    grid->setRowsValue(3);
    grid->setCellSize({100, 150});
    EXPECT_FALSE(builder.undoManager().canUndo());
    // Undo and redo replayed the rebuilds without tripping over their cells.
    EXPECT_TRUE(log.messages().isEmpty()) << qPrintable(log.messages().join('\n'));
}

TEST_F(DocumentRebuild, GetPageHandsOutPagesFromTheEndAndCountsThoseItHandedOut)
{
    MVXSectionRebuild rebuild(document(), section(), section()->layout());
    MVXPage *first = section()->pages().first();
    // Without leave to create, an index past the last page gives null and adds no page.
    EXPECT_EQ(rebuild.getPage(7, false), nullptr);
    EXPECT_EQ(rebuild.getPage(0, false), first);
    // Index 2 is asked for while just one page exists. One page is appended, not two, so it lands
    // at index 1, and that is the index counted as used.
    MVXPage *appended = rebuild.getPage(2, true);
    ASSERT_TRUE(appended);
    EXPECT_EQ(section()->pages(), QList<MVXPage *>({first, appended}));
    EXPECT_EQ(rebuild.highestUsedPageIndex(), 1);

    // A run that uses only page 0 trims the rest.
    builder.page(3);
    // The calls above had raised the highest used index to 1, yet `appended` goes as well: a run
    // counts its pages afresh. Even with no images at all the first page stays.
    rebuild.run({});
    EXPECT_EQ(section()->pages(), QList<MVXPage *>{first});
    EXPECT_TRUE(appended->isDeleted());
}

TEST_F(DocumentRebuild, SwitchingLayoutTakesGalleryWrapsAwayFromTheSection)
{
    struct Row
    {
        int type;
        int after;
    };
    // Types 3 and 2 are reset to 0 and type 1 is kept. The same template is used each time, but as
    // a new copy, and setting that copy still counts as switching the layout.
    for (const Row row : {Row{3, 0}, Row{2, 0}, Row{1, 1}}) {
        SCOPED_TRACE(row.type);
        MVXCellBorderSettings border;
        border.setBorderType(row.type);
        border.setBorderWidths({5, 5, 5, 5});
        section()->setBorderSettings(border);
        useTemplate("grid_2up");
        EXPECT_EQ(section()->borderSettings().borderType(), row.after);
    }
}

TEST_F(DocumentRebuild, DefaultInsertionAddsImagesAsOneNamedStep)
{
    MVXLayout *target = useTemplate("grid_4up");
    auto candidate = [&](const QSize &pixels) {
        return MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile(pixels)));
    };
    NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification, document());
    builder.undoManager().removeAllActions();

    // An empty list counts as handled, so the answer is true, but it makes no step and no rebuild.
    EXPECT_TRUE(target->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition({}, nullptr, 0, {}));
    EXPECT_FALSE(builder.undoManager().canUndo());
    EXPECT_EQ(willUpdate.count(), 0);

    const quint64 append = ~quint64(0);
    EXPECT_TRUE(target->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        {candidate({10, 10})}, nullptr, append, {}));
    EXPECT_EQ(builder.undoManager().undoActionName(), "adding image");
    EXPECT_EQ(willUpdate.count(), 1);
    ASSERT_EQ(section()->images().size(), 1);
    EXPECT_TRUE(cellOf(section()->images().first()));

    target->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        {candidate({20, 10}), candidate({30, 10})}, nullptr, append, {});
    EXPECT_EQ(builder.undoManager().undoActionName(), "adding images");
    // Index 2 puts the three in front of the image now at that position: 10 20 30 becomes 10 20 40
    // 50 60 30. The widths differ from image to image, so they show the order.
    target->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        {candidate({40, 10}), candidate({50, 10}), candidate({60, 10})}, nullptr, 2, {});

    QList<int> widths;
    for (const MVXImage *image : section()->images())
        widths << int(image->width());
    EXPECT_EQ(widths, QList<int>({10, 20, 40, 50, 60, 30}));
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({4, 2}));

    // Takes back the last insertion as a whole, all three images together, and the document is
    // laid out for the remaining three.
    builder.undoManager().undo();
    EXPECT_EQ(section()->images().size(), 3);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3}));
}

TEST(DocumentPaper, RollPaperIsAnInfiniteHeightEitherWay)
{
    ModelBuilder builder;
    // One builder goes through the heights in turn, so the third also shows that a finite height
    // ends roll paper again. A height of zero is not a roll.
    for (const double height : {inf, -inf, 841.89, 0.0}) {
        SCOPED_TRACE(height);
        builder.setPageSize({595.2756, height});
        EXPECT_EQ(builder.document()->isRollPaper(), std::isinf(height));
    }
}

} // namespace
