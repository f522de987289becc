/*
 * Checks what edits do to the order of a section's images, to the places of their cells and to the
 * undo stack. The fixture lays six images out in a grid and starts with an empty stack; tests then
 * call the document's edit methods or post the notification that removes images. The usual course
 * is edit, compare, read the action name, then undo once and find the old state with an empty
 * stack. Queued announcements arrive on a flush of the shared queue, so they are counted after
 * one. Tests that must see the edit's own moves switch to a layout that does not run.
 */
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include "LogCapture.h"
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Four cells of 200 × 300 points to an A4 page.
const QVariantMap fourCells = {{"kind", "grid"},    {"identifier", "four"},    {"cellWidth", 200},
                               {"cellHeight", 300}, {"horizontalPadding", 10}, {"verticalPadding", 10}};
// A layout the document never runs (no identifier): cells stay where an edit puts them.
const QVariantMap unlaid = {{"kind", "free"}};

// A document of `count` images laid out four to a page by a grid; nothing of
// the set-up is on the undo stack.
class DocumentEditing : public ::testing::Test
{
protected:
    // Six images put four on page 0 and two on page 1, which gives the tests pairs on one page and
    // pairs across pages. An image keeps its number, its index in `images`, however the section's
    // order changes.
    explicit DocumentEditing(int count = 6)
    {
        for (int i = 0; i < count; ++i)
            images << builder.addImage({300, 200});
        // The layout comes after the images, and its rebuild gives them cells. Two columns fit an
        // A4 page (2 × 200 + 10 = 410 of about 595 points, a third does not) and two rows (2 × 300
        // + 10 = 610 of about 842).
        useLayout(fourCells);
        EXPECT_FALSE(undo().canUndo());
    }
    // The default queue is shared by the whole process, so announcements left waiting would reach
    // the next test's recorders. This body runs before the members are destroyed, so the builder
    // still exists when they are delivered.
    ~DocumentEditing() override { platform::NotificationQueue::defaultQueue().flush(); }

    MVXDocument *document() { return builder.document(); }
    MVXSection *section() { return builder.section(); }
    platform::UndoManager &undo() { return builder.undoManager(); }

    // Outside the undo stack, like the builder's own steps.
    void useLayout(const QVariantMap &values)
    {
        {
            // The blocker has a scope of its own, so undo registration is on again before the
            // flush and for the edits that follow.
            const store::UndoRegistrationBlocker blocker(&builder.context());
            section()->setLayout(*MVXLayout::insertInManagedObjectContextWithValues(&builder.context(), values));
        }
        platform::NotificationQueue::defaultQueue().flush();
    }
    static MVXCell *cellOf(const MVXImage *image)
    {
        const QList<MVXImageContent *> contents = image->imageContents();
        return contents.isEmpty() ? nullptr : contents.first()->cell();
    }
    // Looks the cell up through the image at each call, so it gives the current cell even after an
    // edit or undo has changed the placements.
    MVXCell *cell(int image) const { return cellOf(images.at(image)); }
    // The section's images as indexes into `images`.
    QList<int> order()
    {
        QList<int> indexes;
        for (MVXImage *image : section()->images())
            indexes << int(images.indexOf(image));
        return indexes;
    }
    // Where each image's cell is: page index and frame.
    QList<QPair<qsizetype, QRectF>> placements() const
    {
        // Indexed by image number, not by position in the section, so one index follows one image
        // through an edit. An image without a cell gets page -1 and an empty frame, which keeps
        // the entries behind it at their index.
        QList<QPair<qsizetype, QRectF>> where;
        for (const MVXImage *image : images) {
            const MVXCell *c = cellOf(image);
            where << (c ? qMakePair(c->page()->pageIndex(), c->frame()) : qMakePair(qsizetype(-1), QRectF()));
        }
        return where;
    }

    ModelBuilder builder;
    QList<MVXImage *> images;
};

TEST_F(DocumentEditing, ExchangingTwoCellsIsOneStepThatUndoAnnouncesAgain)
{
    struct Row
    {
        const char *name;
        int source, target;
        QList<int> order;
    };
    const Row rows[] = {
        {"on one page", 0, 2, {2, 1, 0, 3, 4, 5}},
        {"across pages", 5, 1, {0, 5, 2, 3, 4, 1}},
        {"onto itself", 3, 3, {0, 1, 2, 3, 4, 5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<int> before = order();
        const auto placed = placements();
        // Made anew for each row, so its count starts at zero: one after the edit, two after the
        // undo.
        NotificationRecorder updated(MVXDocumentModelUpdatedNotification, document());

        document()->moveCellsToCellOnPageUsingPosition({cell(row.source)}, cell(row.target), nullptr,
                                                       MVXDocument::DropExchange);
        EXPECT_EQ(order(), row.order);
        // The grid lays the two images out in each other's place.
        EXPECT_EQ(placements().at(row.source), placed.at(row.target));
        EXPECT_EQ(placements().at(row.target), placed.at(row.source));
        // Even a cell dropped onto itself makes a named step, though order and places stay as they
        // were.
        EXPECT_EQ(undo().undoActionName(), "Switched images");
        EXPECT_FALSE(MVXNotificationWrapper::instance()->delayNotifications());
        platform::NotificationQueue::defaultQueue().flush();
        EXPECT_EQ(updated.count(), 1);

        undo().undo();
        EXPECT_EQ(order(), before);
        EXPECT_EQ(placements(), placed);
        EXPECT_FALSE(undo().canUndo());
        platform::NotificationQueue::defaultQueue().flush();
        EXPECT_EQ(updated.count(), 2);
    }
}

TEST_F(DocumentEditing, ExchangingAcrossPagesExchangesTheCellsToo)
{
    // The grid would assign pages by image order and so hide whether the edit moved the cells.
    // With a layout that does not run, a changed page() is the edit's own doing.
    useLayout(unlaid);
    MVXCell *first = cell(1);
    MVXCell *second = cell(4);
    MVXPage *page0 = section()->pages().at(0);
    MVXPage *page1 = section()->pages().at(1);

    document()->moveCellsToCellOnPageUsingPosition({first}, second, nullptr, MVXDocument::DropExchange);
    EXPECT_EQ(order(), QList<int>({0, 4, 2, 3, 1, 5}));
    EXPECT_EQ(first->page(), page1);
    EXPECT_EQ(second->page(), page0);

    undo().undo();
    EXPECT_EQ(first->page(), page0);
    EXPECT_EQ(second->page(), page1);
    EXPECT_EQ(order(), QList<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(DocumentEditing, DroppedCellsMoveTheirImagesAroundTheTarget)
{
    struct Row
    {
        const char *name;
        QList<int> cells;
        int target; // -1: none
        int page;   // -1: none
        qint64 position;
        QList<int> order; // empty: nothing changes, no step
    };
    // The moved images are taken out and put back as one block, in the order the cells were given.
    // First row: without 3 and 1 there remain 0 2 4 5, and 3 1 goes before 0. If the target is
    // itself among the moved, as with 1 and 3 dropped onto 3, it is no anchor any more and the
    // block goes to the end: 0 2 4 5 1 3.
    const Row rows[] = {
        {"before the first image", {3, 1}, 0, -1, MVXDocument::DropBefore, {3, 1, 0, 2, 4, 5}},
        {"after an image", {0, 4}, 2, -1, MVXDocument::DropAfter, {1, 2, 0, 4, 3, 5}},
        {"any other position is after", {5}, 0, -1, 7, {0, 5, 1, 2, 3, 4}},
        {"two cells never exchange", {0, 1}, 3, -1, MVXDocument::DropExchange, {2, 3, 0, 1, 4, 5}},
        {"an image named twice moves once", {4, 4, 2}, 0, -1, MVXDocument::DropBefore, {4, 2, 0, 1, 3, 5}},
        {"onto one of their own cells", {1, 3}, 3, -1, MVXDocument::DropAfter, {0, 2, 4, 5, 1, 3}},
        {"on a page without target", {0, 2}, -1, 1, MVXDocument::DropAfter, {1, 3, 4, 5, 0, 2}},
        {"neither target nor page", {0}, -1, -1, MVXDocument::DropAfter, {}},
        {"no cells", {}, 2, -1, MVXDocument::DropAfter, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<MVXCell *> cells;
        for (int image : row.cells)
            cells << cell(image);
        // Without a target the page decides: images 0 and 2 dropped on page 1 end up behind 4 and
        // 5, the images lying there.
        MVXCell *target = row.target >= 0 ? cell(row.target) : nullptr;
        MVXPage *page = row.page >= 0 ? section()->pages().at(row.page) : nullptr;
        const QList<int> before = order();
        // The frame of whichever image is first now. After the edit another image may be first,
        // and the grid must give it this same frame.
        const QRectF firstPlace = cellOf(section()->images().first())->frame();

        document()->moveCellsToCellOnPageUsingPosition(cells, target, page, row.position);
        if (row.order.isEmpty()) {
            EXPECT_EQ(order(), before);
            EXPECT_FALSE(undo().canUndo());
            continue;
        }
        EXPECT_EQ(order(), row.order);
        EXPECT_EQ(undo().undoActionName(), "Dragging images");
        // The grid follows the new order.
        EXPECT_EQ(cellOf(section()->images().first())->frame(), firstPlace);
        EXPECT_FALSE(MVXNotificationWrapper::instance()->delayNotifications());

        undo().undo();
        EXPECT_EQ(order(), before);
        EXPECT_FALSE(undo().canUndo());
    }
}

TEST_F(DocumentEditing, CellsDroppedOnAPageMoveThereKeepingTheOrder)
{
    useLayout(unlaid);
    MVXPage *page0 = section()->pages().at(0);
    MVXPage *page1 = section()->pages().at(1);
    MVXCell *moved = cell(1);

    document()->moveCellsToPage({}, page1);
    EXPECT_FALSE(undo().canUndo());

    // Cell 5 already lies on page 1 and cell 1 does not, and the mixed selection is still one
    // step. Unlike a drop around a target, this leaves the order of the images alone.
    document()->moveCellsToPage({moved, cell(5)}, page1);
    EXPECT_EQ(moved->page(), page1);
    EXPECT_EQ(cell(5)->page(), page1);
    EXPECT_EQ(order(), QList<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(undo().undoActionName(), "Dragging images");

    undo().undo();
    EXPECT_EQ(moved->page(), page0);
    EXPECT_FALSE(undo().canUndo());
}

// The held-back announcements of an edit go out while the document still
// counts as updating: observers that ask for a rebuild then (page views do,
// on the cell changes they are told of) are ignored, so an edit lays the
// document out once.
TEST_F(DocumentEditing, EditsLayOutOnceAndIgnoreRequestsWhileAnnouncing)
{
    struct Row
    {
        const char *name;
        // A function, so that cell() runs when the edit does. The rows are not undone, so each
        // starts from what the one before left behind.
        std::function<void()> edit;
    };
    const Row rows[] = {
        {"exchange",
         [&] {
             document()->moveCellsToCellOnPageUsingPosition({cell(0)}, cell(2), nullptr, MVXDocument::DropExchange);
         }},
        {"drop around an image",
         [&] { document()->moveCellsToCellOnPageUsingPosition({cell(1)}, cell(4), nullptr, MVXDocument::DropAfter); }},
        {"drop on a page", [&] { document()->moveCellsToPage({cell(5)}, section()->pages().at(0)); }},
    };
    MVXNotificationWrapper *wrapper = MVXNotificationWrapper::instance();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification, document());
        QObject observer;
        int requests = 0;
        // The wrapper posts this just before it lets the held-back announcements out, the moment
        // at which a request for a rebuild must have no effect.
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, MVXNotificationsWillBeUndelayedNotification, wrapper, [&](const platform::Notification &) {
                ++requests;
                document()->updatePagesAndCells();
            });
        row.edit();
        EXPECT_EQ(requests, 1);
        // Still one update although a rebuild was requested on the way; an honoured request would
        // have announced another.
        EXPECT_EQ(willUpdate.count(), 1);
        EXPECT_FALSE(wrapper->delayNotifications());
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    }
}

// The canvas's page views ask for a rebuild when a page announces its changed
// cells. While an edit's held-back announcements go out, such requests are
// ignored, and each page announces its changed cells once.
TEST_F(DocumentEditing, PagesAnnounceTheirCellsOnceAndRequestsMadeMeanwhileAreIgnored)
{
    NotificationRecorder willUpdate(MVXModelDocumentWillUpdateNotification, document());
    QObject observer;
    QHash<QObject *, int> announced;
    int depth = 0;
    int deepest = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, MVXModelPageCellsChangedNotification, nullptr, [&](const platform::Notification &notification) {
            ++announced[notification.object.data()];
            // `depth` counts the calls of this block now on the stack, `deepest` the most seen. If
            // a request started a rebuild and a page announced again, the block would be entered
            // inside itself and `deepest` would reach 2.
            deepest = std::max(deepest, ++depth);
            // A runaway recursion stops here rather than overflowing the stack.
            if (depth < 20)
                document()->updatePagesAndCells();
            --depth;
        });
    // Picture 5 (second page) dropped onto picture 1 (first page).
    document()->moveCellsToCellOnPageUsingPosition({cell(4)}, cell(0), nullptr, MVXDocument::DropExchange);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(willUpdate.count(), 1);
    // Without this, the loop below would pass on an empty hash.
    EXPECT_FALSE(announced.isEmpty());
    for (auto page = announced.cbegin(); page != announced.cend(); ++page)
        EXPECT_EQ(page.value(), 1);
    EXPECT_EQ(order(), QList<int>({4, 1, 2, 3, 0, 5}));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Switched images"));
}

TEST_F(DocumentEditing, HeldBackAnnouncementsGoOutWhenNoRebuildFollows)
{
    MVXPage *page1 = section()->pages().at(1);
    NotificationRecorder pageCells(MVXModelPageCellsChangedNotification, page1);
    // Without print settings the document does not lay itself out.
    {
        const store::UndoRegistrationBlocker blocker(&builder.context());
        document()->setPrintInfo(nullptr);
    }
    // Where no rebuild follows, the edit itself must end the delaying it began. Otherwise the
    // page's announcement would stay held back, and the wrapper, which is shared through
    // instance(), would go on delaying for whoever uses it next.
    document()->moveCellsToPage({cell(0)}, page1);
    EXPECT_FALSE(MVXNotificationWrapper::instance()->delayNotifications());
    EXPECT_EQ(pageCells.count(), 1);
}

TEST_F(DocumentEditing, RemovedImagesGoWithTheirCellsInOneNamedStep)
{
    struct Row
    {
        const char *name;
        QList<int> removed;
        const char *actionName; // nullptr: nothing happens
        QList<int> order;
    };
    // The action name goes by the number of different images: 4 named twice is one image, hence
    // the singular.
    const Row rows[] = {
        {"one image", {2}, "deleting image", {0, 1, 3, 4, 5}},
        {"one image named twice", {4, 4}, "deleting image", {0, 1, 2, 3, 5}},
        {"three images", {5, 0, 3}, "deleting images", {1, 2, 4}},
        {"no images", {}, nullptr, {0, 1, 2, 3, 4, 5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<MVXImage *> removed;
        for (int image : row.removed)
            removed << images.at(image);
        const auto placed = placements();
        NotificationRecorder refresh(MVXImageRefreshNotification, document());

        // The document handles the request within post(), so order and deletions can be checked at
        // once, without a flush.
        platform::NotificationCenter::defaultCenter().post(MVXImagesRemovedNotification, document(),
                                                           {{MVXImagesArrayKey, QVariant::fromValue(removed)}});
        EXPECT_EQ(order(), row.order);
        if (!row.actionName) {
            EXPECT_FALSE(undo().canUndo());
            continue;
        }
        EXPECT_EQ(undo().undoActionName(), row.actionName);
        for (const MVXImage *image : removed) {
            EXPECT_TRUE(image->isDeleted());
            EXPECT_EQ(cellOf(image), nullptr);
        }
        // The others close up.
        EXPECT_EQ(placements().at(row.order.first()), placed.first());
        platform::NotificationQueue::defaultQueue().flush();
        EXPECT_GE(refresh.count(), 1);

        undo().undo();
        EXPECT_EQ(order(), QList<int>({0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(placements(), placed);
        EXPECT_FALSE(undo().canUndo());
    }
}

TEST_F(DocumentEditing, ImagesOfAnotherDocumentAreNotRemoved)
{
    ModelBuilder other;
    MVXImage *foreign = other.addImage({300, 200});
    LogCapture log;
    const QVariantMap userInfo = {{MVXImagesArrayKey, QVariant::fromValue(QList<MVXImage *>{foreign})}};
    // The sender is the right document and just the image is foreign. The request is refused: no
    // deletion, no undo step, one message in the log.
    platform::NotificationCenter::defaultCenter().post(MVXImagesRemovedNotification, document(), userInfo);
    EXPECT_FALSE(foreign->isDeleted());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(log.count("removed images must be images of the document"), 1);
}

TEST_F(DocumentEditing, CopiesOfCellsSitOnTopWithANewImageAtTheEnd)
{
    struct Row
    {
        const char *name;
        bool offset;
        QPointF shift;
    };
    const Row rows[] = {{"in place", false, {0, 0}}, {"with offset", true, {10, 10}}};
    MVXCell *original = cell(1);
    MVXPage *page = original->page();
    MVXImageContent *content = original->imageContent();
    content->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally({-3, 4}, 0.5, 90, true, false);
    // The content change above must not remain on the stack, or the single undo of each row would
    // not empty it.
    undo().removeAllActions();

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The copying methods are not asked for a result, so the copy is found as the cell the
        // page did not have before.
        const QList<MVXCell *> before = page->cells();
        if (row.offset)
            document()->makeCopyOfCellsDoTranspose({original}, true);
        else
            document()->makeCopyOfCell(original);
        EXPECT_EQ(undo().undoActionName(), "Copy image");

        ASSERT_EQ(page->cells().size(), before.size() + 1);
        MVXCell *copy = nullptr;
        for (MVXCell *c : page->cells())
            if (!before.contains(c))
                copy = c;
        ASSERT_TRUE(copy);
        // The grid is still the section's layout, yet the copy lies right on the original, or 10
        // points further along both axes. Copying must therefore not set off a rebuild, which
        // would give the copy a grid place of its own.
        EXPECT_EQ(copy->frame(), original->frame().translated(row.shift));
        EXPECT_EQ(copy->rotationValue(), original->rotationValue());
        EXPECT_EQ(copy->zValue(), before.size());
        MVXImageContent *copied = copy->imageContent();
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->origin(), QPointF(-3, 4));
        EXPECT_EQ(copied->scaleValue(), 0.5f);
        EXPECT_EQ(copied->rotationValue(), 90.0f);
        EXPECT_TRUE(copied->mirroredVerticallyValue());
        EXPECT_FALSE(copied->mirroredHorizontallyValue());
        MVXImage *image = copied->image();
        EXPECT_NE(image, images.at(1));
        EXPECT_EQ(image->URL(), images.at(1)->URL());
        EXPECT_EQ(section()->images().last(), image);

        undo().undo();
        EXPECT_TRUE(copy->isDeleted());
        EXPECT_FALSE(section()->images().contains(image));
        EXPECT_FALSE(undo().canUndo());
    }

    document()->makeCopyOfCellsDoTranspose({}, true);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(DocumentEditing, PagesAreAddedBehindAndDeletedInNamedSteps)
{
    // A grid's rebuild trims the pages behind the last one it used, so the empty pages added here
    // would not outlast it.
    useLayout(unlaid);
    MVXPage *first = section()->pages().at(0);
    MVXPage *last = section()->pages().at(1);

    document()->createNewPageAfter(last);
    ASSERT_EQ(section()->pages().size(), 3);
    EXPECT_EQ(section()->pages().at(1), last);
    EXPECT_EQ(undo().undoActionName(), "adding page");

    document()->createNewPageAfter(first);
    ASSERT_EQ(section()->pages().size(), 4);
    // The pages are now first, inserted, last and the page added before: a new page goes directly
    // behind the one named.
    MVXPage *inserted = section()->pages().at(1);
    EXPECT_NE(inserted, last);

    document()->deletePage(inserted);
    EXPECT_EQ(section()->pages().size(), 3);
    EXPECT_TRUE(inserted->isDeleted());
    EXPECT_EQ(undo().undoActionName(), "deleting page");
    // The deletion and the two additions are three steps and take three undos. The deleted page
    // returns as the same object, at its old index.
    undo().undo();
    EXPECT_EQ(section()->pages().at(1), inserted);
    undo().undo();
    undo().undo();
    EXPECT_EQ(section()->pages(), QList<MVXPage *>({first, last}));

    // A page's cells go with it; a section keeps its last page.
    MVXCell *onLast = cell(5);
    document()->deletePage(last);
    EXPECT_TRUE(onLast->isDeleted());
    LogCapture log;
    document()->deletePage(first);
    document()->createNewPageAfter(nullptr);
    EXPECT_EQ(section()->pages(), QList<MVXPage *>({first}));
    EXPECT_EQ(log.count("a section keeps its last page"), 1);
    EXPECT_EQ(log.count("Invalid parameter"), 1);
}

TEST_F(DocumentEditing, AddedImagesAreOneStepAndAnEmptyChoiceChangesNothing)
{
    // The index set chooses pages of the file. A set that is empty brings in nothing, which
    // differs from having no set at all.
    MVXImportedImage none = MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile({300, 200})));
    none.setIndexSet(MVXImportedImage::IndexSet{});
    document()->addImagesToPageAtImageIndexMousePosition({none}, nullptr, 0, {});
    EXPECT_EQ(section()->images().size(), 6);
    EXPECT_FALSE(undo().canUndo());

    // Without a choice the file's first page comes in.
    MVXImportedImage first = MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile({200, 300})));
    MVXImportedImage chosen = MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile({400, 300})));
    chosen.setIndexSet(MVXImportedImage::IndexSet{0});
    // Index 1 counts in the whole section, not on the page given. The new images go in behind
    // image 0 in the order of the list, and `none` adds nothing, so positions 1 and 2 hold the
    // files 200 and 400 wide and the section grows from 6 to 8.
    document()->addImagesToPageAtImageIndexMousePosition({first, none, chosen}, section()->pages().at(1), 1, {});
    const QList<MVXImage *> now = section()->images();
    ASSERT_EQ(now.size(), 8);
    EXPECT_EQ(now.at(1)->width(), 200);
    EXPECT_EQ(now.at(2)->width(), 400);
    EXPECT_TRUE(cellOf(now.at(1)));
    EXPECT_EQ(undo().undoActionName(), "adding images");

    undo().undo();
    EXPECT_EQ(section()->images(), images);
    EXPECT_FALSE(undo().canUndo());
}

} // namespace
