/*
 * Checks the section as keeper of ordered images and pages, of one layout and of border settings.
 * Most tests use a section outside any document, so that nothing else reacts to it; the refresh
 * test needs the document's own section, because the document is the sender there. Some changes
 * are announced at once, while image refreshes wait in the notification queue until it is flushed.
 * Undo must restore the model and, for images, ask for another refresh.
 */
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXFreeLayout.h"
#include "layout/kinds/MVXGridLayout.h"

#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Observation.h"

#include <gtest/gtest.h>

namespace {

// A section of its own (no document watches it), with images and pages made
// without files: the section only orders them.
class SectionTest : public ::testing::Test
{
protected:
    MVXImage *image() { return MVXImage::insertInManagedObjectContext(&model.context()); }
    MVXPage *newPage() { return MVXPage::insertInManagedObjectContext(&model.context()); }

    // Must stay declared before the section, whose initializer already uses the model's context;
    // members are built in the order of declaration.
    ModelBuilder model;
    MVXSection *section = MVXSection::insertInManagedObjectContext(&model.context());
};

TEST_F(SectionTest, ReplacingTheLayoutIsOneChangeThatUndoes)
{
    MVXLayout *grid = MVXGridLayout::insertInManagedObjectContext(&model.context());
    MVXLayout *free = MVXFreeLayout::insertInManagedObjectContext(&model.context());
    section->setLayout(grid);
    // Setting the first layout may have left a step, and the check that setting it again does
    // nothing needs an empty undo stack.
    model.undoManager().removeAllActions();

    QList<store::Change> changes;
    const store::Observation observation =
        store::observe(section, gen::MVXSectionRelationships::layout, store::ObserveOption::Old | store::ObserveOption::New,
                       [&](const store::Change &change) { changes << change; });

    // The layout already set: nothing at all.
    section->setLayout(grid);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(model.undoManager().canUndo());

    // Observers get one change with both the old and the new layout, not a step through null. The
    // replaced layout is deleted in the same undo step, so a single undo revives it and puts it
    // back.
    model.inStep([&] { section->setLayout(free); });
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().oldObject<MVXLayout>(), grid);
    EXPECT_EQ(changes.first().newObject<MVXLayout>(), free);
    EXPECT_TRUE(grid->isDeleted());
    EXPECT_EQ(model.undoManager().undoActionName(), QStringLiteral("changing Layout"));

    model.undoManager().undo();
    EXPECT_EQ(section->layout(), grid);
    EXPECT_FALSE(grid->isDeleted());

    // Null is a valid value: it leaves the section without a layout and deletes the previous one
    // as well.
    model.inStep([&] { section->setLayout(nullptr); });
    EXPECT_EQ(section->layout(), nullptr);
    EXPECT_TRUE(grid->isDeleted());
}

TEST_F(SectionTest, MetaTextsAreAnnouncedCreationDateFirst)
{
    NotificationRecorder meta(MVXModelSectionShowMetaNotification, section);
    const struct
    {
        bool creationDates;
        bool filenames;
        QStringList array;
    } cases[] = {
        {true, false, {MVXMetaCreationDateValue}},
        {true, true, {MVXMetaCreationDateValue, MVXMetaFilenameValue}},
        {false, true, {MVXMetaFilenameValue}},
        {false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.array.join(' ').toStdString());
        section->setShowCreationDatesValue(c.creationDates);
        section->setShowFilenamesValue(c.filenames);
        // Announced on every call, also when the flag stays.
        EXPECT_EQ(meta.last().userInfo.value(MVXMetaArrayKey).toStringList(), c.array);
    }
    // Four cases with two setter calls each make eight. In the second case the creation date flag
    // is already true and its setter still announces.
    EXPECT_EQ(meta.count(), 8);

    // Held back while the model is rebuilt.
    MVXNotificationWrapper::instance()->setDelayNotifications(true);
    section->sendMetaNotification();
    EXPECT_EQ(meta.count(), 8);
    MVXNotificationWrapper::instance()->setDelayNotifications(false);
    EXPECT_EQ(meta.count(), 9);
}

TEST_F(SectionTest, InsertionAtAnIndexPastTheEndAppends)
{
    MVXImage *a = image();
    MVXImage *b = image();
    MVXImage *c = image();
    MVXImage *d = image();
    MVXImage *e = image();
    MVXImage *f = image();
    // An index at the count, past it or negative appends, so callers need not clamp. Index 99 with
    // two images present puts c third, and -1 puts d fourth.
    section->addImageAtIndex(a, 0);
    section->addImageAtIndex(b, 1);  // at the count
    section->addImageAtIndex(c, 99); // past it
    section->addImageAtIndex(d, -1); // none
    EXPECT_EQ(section->images(), (QList<MVXImage *>{a, b, c, d}));
    // A run inside the list keeps its order.
    section->addImagesAtIndex({e, f}, 1);
    EXPECT_EQ(section->images(), (QList<MVXImage *>{a, e, f, b, c, d}));
    section->removeImage(e);
    EXPECT_EQ(section->images(), (QList<MVXImage *>{a, f, b, c, d}));

    MVXPage *p = newPage();
    MVXPage *q = newPage();
    MVXPage *r = newPage();
    // With no pages yet, index 5 appends p; index 1 equals the count and appends q; index 0 puts r
    // in front, giving r, p, q.
    section->addPageAtIndex(p, 5);
    section->addPageAtIndex(q, 1);
    section->addPageAtIndex(r, 0);
    EXPECT_EQ(section->pages(), (QList<MVXPage *>{r, p, q}));
    section->removePage(p);
    EXPECT_EQ(section->pages(), (QList<MVXPage *>{r, q}));
    // Leaving the section is not a deletion.
    EXPECT_FALSE(p->isDeleted());
    EXPECT_TRUE(model.context().fetch<MVXPage>().contains(p));
}

TEST_F(SectionTest, ImageChangesGiveOneRefreshWhenIdleAndAgainOnUndo)
{
    // Refreshes are sent with the document as sender, so the images have to go into a section that
    // belongs to it.
    MVXSection *owned = model.section();
    NotificationRecorder refresh(MVXImageRefreshNotification, model.document());
    model.inStep([&] {
        owned->addImageAtIndex(image(), 0);
        owned->addImageAtIndex(image(), 0);
        owned->addImagesAtIndex({image()}, 0);
    });
    EXPECT_EQ(refresh.count(), 0);
    // Stands in for the idle moment at which queued notifications go out. The three additions were
    // merged into one; without the flush nothing would arrive.
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(refresh.count(), 1);

    // One undo takes back all three images because they were added in one step. The undo and the
    // redo each queue a refresh of their own.
    model.undoManager().undo();
    EXPECT_TRUE(owned->images().isEmpty());
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(refresh.count(), 2);
    model.undoManager().redo();
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(refresh.count(), 3);
    EXPECT_EQ(owned->images().size(), 3);
}

TEST_F(SectionTest, BorderSettingsAreCopiesUntilWrittenBack)
{
    NotificationRecorder changed(MVXBorderSettingsChanged, section);
    // Counted to show that merely reading the settings creates no entity; a section without one
    // answers with default settings.
    const qsizetype entities = model.context().fetch<MVXBorderSettings>().size();
    MVXCellBorderSettings first = section->borderSettings();
    EXPECT_EQ(first, MVXCellBorderSettings());
    EXPECT_EQ(section->border(), nullptr);
    EXPECT_EQ(model.context().fetch<MVXBorderSettings>().size(), entities);

    first.setBorderType(1);
    first.setBorderWidths({1, 2, 3, 4});
    // Changing the copy has no effect on the section until it is written back with
    // setBorderSettings.
    EXPECT_EQ(section->borderSettings(), MVXCellBorderSettings());
    model.inStep([&] { section->setBorderSettings(first); });
    EXPECT_EQ(section->borderSettings(), first);
    EXPECT_EQ(changed.count(), 1);

    MVXBorderSettings *entity = section->border();
    MVXCellBorderSettings second = first;
    second.setBorderWidths({9, 9, 9, 9});
    model.inStep([&] { section->setBorderSettings(second); });
    // The first write created the entity and the second updates that same one, so pointers to it
    // stay good across edits. Undo then restores its former widths.
    EXPECT_EQ(section->border(), entity);
    EXPECT_EQ(changed.count(), 2);

    model.undoManager().undo();
    EXPECT_EQ(section->borderSettings(), first);
}

} // namespace
