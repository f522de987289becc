/*
 * Tests the stack as a whole: which sheets are open or locked, how that state is saved and
 * restored, what the menu and the title bars do, and how the column lays out and scrolls. Open and
 * locked flags change at once, so they are compared straight after a call, while geometry needs
 * settle() first. Saving depends on an autosave name, and setting the name also restores a stored
 * state, so the tests add their sheets before it. A sheet takes 37 for its title bar, plus the
 * palette's height when open.
 */
#include "AccordionFixture.h"
#include "TurnWheel.h"

#include "widgets/accordion/MVXAccordionButtonCell.h"
#include "widgets/controls/MVXFlippedView.h"

#include <QComboBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each sheet as "o" or "-" (open) and "L" or "-" (locked): "o-|--|oL".
QString sheetStates(const MVXAccordionViewController &accordion)
{
    QStringList states;
    for (const MVXAccordionSheetController *sheet : accordion.sheetControllers())
        states << QString(sheet->isOpened() ? u'o' : u'-') + QString(sheet->isLocked() ? u'L' : u'-');
    return states.join(u'|');
}

// An invalid QVariant leaves its key out of the map, so a test can store an entry where the key is
// missing and not merely false. Other values go in as they are, even strings and numbers in place
// of booleans.
QVariantMap savedSheet(const QVariant &open, const QVariant &locked)
{
    QVariantMap entry;
    if (open.isValid())
        entry.insert(MVXAccordionSheetOpenKey, open);
    if (locked.isValid())
        entry.insert(MVXAccordionSheetLockedKey, locked);
    return entry;
}

QStringList menuTitles(QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return titles;
}

const QString saveName = QStringLiteral("rightAccordionController");

} // namespace

TEST(MVXAccordionViewControllerTest, RequestsOfOnePassGiveOneArrangementAndOneSaveHalfASecondLater)
{
    AccordionFixture f;
    f.add(QStringLiteral("A"), 100);
    f.add(QStringLiteral("B"), 80);
    f.accordion->setAutoSaveName(saveName);
    for (int request = 0; request < 100; ++request)
        f.accordion->arrangeSheets();
    // The spy is made after the name is set, so it counts the writes that follow. With the clock
    // at 0, runDueWork() runs the arrangement but not the save, which falls due at 500; moving on
    // to 5000 shows that the hundred requests left no further saves behind.
    QSignalSpy saves(&f.services.defaults, &platform::UserDefaults::valueChanged);

    f.services.scheduler.runDueWork();
    // The closed first sheet takes 37 and the open second one 37 + 80 = 117, which makes 154.
    EXPECT_EQ(f.animator.targetFrame(f.accordion->contentView()), QRect(0, 0, 240, 37 + 117))
        << "arranged: the last sheet opens with its palette";
    f.nowMs = 499;
    f.services.scheduler.runDueWork();
    EXPECT_EQ(saves.count(), 0);
    f.nowMs = 500;
    f.services.scheduler.runDueWork();
    EXPECT_EQ(saves.count(), 1);
    f.nowMs = 5000;
    f.services.scheduler.runDueWork();
    EXPECT_EQ(saves.count(), 1) << "one arrangement, one save";
    EXPECT_FALSE(f.services.scheduler.hasPendingWork());
}

TEST(MVXAccordionViewControllerTest, SavedStatesComeBackWhenTheyFitTheSheets)
{
    // The saved list is used when it has as many entries as there are sheets. Otherwise, or when
    // the stored value has another shape, the last sheet is open and locked and the others are
    // closed: "--|--|oL". Within a fitting list a missing key or a value that is no boolean counts
    // as false, so the string "true" and the number 1 give "--".
    const QVariantList threeSaved{savedSheet(true, false), savedSheet(false, false), savedSheet(true, true)};
    const struct
    {
        const char *name;
        QVariant stored;
        const char *states;
    } cases[] = {
        {"equal count, in order", QVariantMap{{MVXAccordionSheetsKey, threeSaved}}, "o-|--|oL"},
        {"one fewer", QVariantMap{{MVXAccordionSheetsKey, threeSaved.mid(0, 2)}}, "--|--|oL"},
        {"one more", QVariantMap{{MVXAccordionSheetsKey, threeSaved + QVariantList{savedSheet(true, true)}}},
         "--|--|oL"},
        {"missing keys read as false",
         QVariantMap{{MVXAccordionSheetsKey,
                      QVariantList{QVariantMap(), savedSheet(true, QVariant()), savedSheet(QVariant(), true)}}},
         "--|o-|-L"},
        {"values that are no booleans, entries that are no maps",
         QVariantMap{{MVXAccordionSheetsKey, QVariantList{QStringLiteral("open"), savedSheet(QStringLiteral("true"), 1),
                                                          savedSheet(true, true)}}},
         "--|--|oL"},
        {"sheets that are no list", QVariantMap{{MVXAccordionSheetsKey, QStringLiteral("o-|--|oL")}}, "--|--|oL"},
        {"a state that is no map", QStringLiteral("sheets"), "--|--|oL"},
        {"nothing saved", QVariant(), "--|--|oL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AccordionFixture f;
        if (c.stored.isValid())
            f.services.defaults.setValue(saveName, c.stored);
        for (const char *title : {"A", "B", "C"})
            f.add(QString::fromLatin1(title), 50);
        f.accordion->setAutoSaveName(saveName);
        EXPECT_EQ(sheetStates(*f.accordion), QString::fromLatin1(c.states));
    }
}

TEST(MVXAccordionViewControllerTest, OpenAndLockedSheetsComeBackAfterARestart)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("folvio.conf"));
    {
        // Declared before the fixture, the settings outlive the accordion that writes to them.
        // Leaving the block destroys both, so the second settings object can know the state from
        // the file alone.
        platform::UserDefaults settings(platform::UserDefaults::makeSettingsBackend(file));
        AccordionFixture f;
        // The accordion gets its settings pointer when it is constructed, and the fixture has
        // already built one on the in-memory settings. Changing `defaults` therefore has no effect
        // until makeAccordion() replaces that accordion.
        f.defaults = &settings;
        f.makeAccordion();
        for (const char *title : {"A", "B", "C"})
            f.add(QString::fromLatin1(title), 50);
        f.accordion->setAutoSaveName(saveName);
        f.sheet(0)->setIsOpened(true);
        f.sheet(0)->setIsLocked(true);
        f.sheet(1)->setIsOpened(true);
        // With nothing stored, setting the name left the last sheet open and locked. unlock()
        // takes off the lock and leaves the sheet open, hence its "o-" after the restart.
        f.sheet(2)->unlock();
        // The flush in settle() runs the waiting save too, although the clock still stands at 0.
        f.settle();
        EXPECT_EQ(settings.value(saveName).toMap().value(MVXAccordionNumberOfSheetsKey).toInt(), 3);
    }
    platform::UserDefaults settings(platform::UserDefaults::makeSettingsBackend(file));
    AccordionFixture restarted;
    restarted.defaults = &settings;
    restarted.makeAccordion();
    for (const char *title : {"A", "B", "C"})
        restarted.add(QString::fromLatin1(title), 50);
    restarted.accordion->setAutoSaveName(saveName);
    EXPECT_EQ(sheetStates(*restarted.accordion), QStringLiteral("oL|o-|o-"));
}

TEST(MVXAccordionViewControllerTest, WithoutAnAutosaveNameNothingIsSavedOrRead)
{
    AccordionFixture f;
    // The stored entry would make the sheet open and locked, so the "o-" at the end shows that it
    // was not read: the sheet is open because of activateSheet(). The spy is made after this write
    // so as not to count it.
    f.services.defaults.setValue(saveName, QVariantMap{{MVXAccordionSheetsKey, QVariantList{savedSheet(true, true)}}});
    f.add(QStringLiteral("A"), 50);
    QSignalSpy saves(&f.services.defaults, &platform::UserDefaults::valueChanged);
    f.accordion->activateSheet(f.sheet(0));
    f.settle();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("o-"));
}

TEST(MVXAccordionViewControllerTest, TheMenuOffersWhatEachSheetCanDo)
{
    AccordionFixture f;
    f.add(QStringLiteral("Closed"), 50);
    f.add(QStringLiteral("Locked"), 50);
    f.add(QStringLiteral("Open"), 50);
    f.sheet(1)->setIsOpened(true);
    f.sheet(1)->setIsLocked(true);
    f.sheet(2)->setIsOpened(true);
    f.sheet(0)->hide(); // a hidden sheet keeps its entry

    const std::unique_ptr<QMenu> menu = f.accordion->getMenu();
    EXPECT_EQ(menuTitles(*menu), (QStringList{"Hide all palettes", "---", "Show Closed", "Unlock Locked", "Hide Open"}));

    // A new menu is built for each trigger, because its entries depend on the state of the sheets
    // at that moment. Index 0 hides all, 1 is the separator, and the sheets follow in their order
    // from 2, so 4 is the third sheet.
    const auto trigger = [&](int index) {
        const std::unique_ptr<QMenu> fresh = f.accordion->getMenu();
        fresh->actions().at(index)->trigger();
    };
    trigger(4);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("--|oL|--"));
    trigger(3);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("--|o-|--"));
    trigger(2);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("o-|--|--")) << "showing closes the unlocked sheets";
    f.sheet(2)->setIsOpened(true);
    f.sheet(2)->setIsLocked(true);
    trigger(0);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("--|--|oL")) << "hiding all leaves locked sheets open";
}

TEST(MVXAccordionViewControllerTest, HiddenSheetsTakeNoRoomAndKeepTheirState)
{
    AccordionFixture f;
    f.add(QStringLiteral("A"), 100);
    f.add(QStringLiteral("B"), 60);
    f.add(QStringLiteral("C"), 80);
    f.sheet(0)->setIsOpened(true);
    f.sheet(1)->setIsOpened(true);
    f.accordion->setSheetHiddenForViewController(true, f.sheet(1)->controller());
    f.settle();

    // The open first sheet takes 37 + 100 = 137 and the closed third one 37, together 174. The
    // hidden second sheet adds nothing to the height, though it still has a place and an entry in
    // the menu.
    EXPECT_EQ(f.accordion->contentView()->height(), 137 + 37);
    EXPECT_EQ(f.sheet(2)->y(), 137);
    EXPECT_EQ(f.sheet(1)->y(), 137) << "drawn closed where the next visible sheet stands";
    EXPECT_EQ(f.sheet(1)->height(), 37);
    EXPECT_TRUE(f.sheet(1)->isOpened());
    EXPECT_EQ(menuTitles(*f.accordion->getMenu()).size(), 5);

    for (MVXAccordionSheetController *sheet : f.accordion->sheetControllers())
        f.accordion->setSheetHiddenForViewController(true, sheet->controller());
    f.settle();
    EXPECT_EQ(f.accordion->contentView()->height(), 0);

    f.accordion->setSheetHiddenForViewController(false, f.sheet(1)->controller());
    f.settle();
    EXPECT_EQ(f.sheet(1)->geometry(), QRect(0, 0, 240, 97)) << "shown again, open as it was";
}

TEST(MVXAccordionViewControllerTest, ATitleBarOpensItsSheetAndClosesOnlyUnlockedOnes)
{
    AccordionFixture f;
    f.add(QStringLiteral("A"), 100);
    f.add(QStringLiteral("B"), 60);
    f.add(QStringLiteral("C"), 80);
    f.sheet(0)->setIsOpened(true);
    f.sheet(0)->setIsLocked(true);
    f.sheet(1)->setIsOpened(true);
    f.settle();

    // Opening the third sheet closes the unlocked second one and passes over the locked first. The
    // click on the locked sheet changes nothing at all, so the third stays open until its own
    // title bar is clicked.
    QTest::mouseClick(f.sheet(2)->accordionButton(), Qt::LeftButton);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("oL|--|o-"));
    QTest::mouseClick(f.sheet(0)->accordionButton(), Qt::LeftButton);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("oL|--|o-")) << "a locked sheet stays open";
    QTest::mouseClick(f.sheet(2)->accordionButton(), Qt::LeftButton);
    EXPECT_EQ(sheetStates(*f.accordion), QStringLiteral("oL|--|--"));

    f.settle();
    EXPECT_EQ(f.sheet(1)->y(), 137);
    EXPECT_EQ(f.sheet(2)->y(), 174);
    EXPECT_TRUE(f.sheet(0)->lockButton()->isVisible());
    EXPECT_FALSE(f.sheet(2)->lockButton()->isVisible());
}

TEST(MVXAccordionViewControllerTest, DeferredWorkDoesNotOutliveTheAccordion)
{
    AccordionFixture f;
    f.add(QStringLiteral("A"), 100);
    f.accordion->setAutoSaveName(saveName);
    f.services.scheduler.runDueWork(); // arranged; the save waits
    // Two pieces of work wait now: the save from the first arrangement, due at 500, and this new
    // arrangement. Destroying the accordion has to drop both, or they would run on a deleted
    // object in the flush below.
    f.accordion->arrangeSheets();
    QSignalSpy saves(&f.services.defaults, &platform::UserDefaults::valueChanged);
    f.accordion.reset();
    f.nowMs = 5000;
    f.services.scheduler.flush();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_FALSE(f.services.scheduler.hasPendingWork());
}

// A sheet opening past the column's end brings the scroll bar while the
// sheets are still on their way: they end at the width the bar leaves, not
// at the one they set out for (which cut the right edge of every palette).
TEST(MVXAccordionViewControllerTest, SheetsOnTheirWayEndAtTheWidthAScrollBarLeaves)
{
    AccordionFixture f;
    // With the second sheet open the column needs 37 + 37 + 900 = 974 points, well past its 600,
    // so a vertical scroll bar has to appear. Its width comes off the 240 points the sheets set
    // out with.
    f.add(QStringLiteral("A"), 100);
    f.add(QStringLiteral("B"), 900);
    f.settle();
    ASSERT_EQ(f.sheet(0)->width(), 240);

    f.accordion->activateSheet(f.sheet(1));
    f.services.scheduler.flush();
    MVXFlippedView *content = f.accordion->contentView();
    // Grown at once, as an opened sheet is scrolled to, or on its way.
    const QRect grown = f.animator.targetFrame(content).value_or(content->geometry());
    ASSERT_GT(grown.height(), f.accordion->height());
    ASSERT_TRUE(f.animator.targetFrame(f.sheet(1)));
    // The column reaches past the bottom while the sheets still move.
    content->setGeometry(grown);
    // Delivers the calls queued for the accordion and no other events, so its response to the
    // narrower column comes while the animations are unfinished.
    QCoreApplication::sendPostedEvents(f.accordion.get(), QEvent::MetaCall);
    const int narrowed = f.accordion->viewport()->width();
    ASSERT_LT(narrowed, 240);

    f.settle();
    EXPECT_EQ(content->width(), narrowed);
    for (const MVXAccordionSheetController *sheet : f.accordion->sheetControllers())
        EXPECT_EQ(sheet->width(), narrowed) << sheet->title().toStdString();
}

// Scrolling the column over a palette's controls scrolls the column: a value
// control changes with the wheel only once the user has focused it. Controls
// a palette adds while shown are followed too.
TEST(MVXAccordionViewControllerTest, TheWheelScrollsTheColumnOverControlsNotFocused)
{
    AccordionFixture f;
    f.add(QStringLiteral("A"), 100);
    TestPalette *palette = f.add(QStringLiteral("B"), 900);
    f.accordion->activateSheet(f.sheet(1));
    f.settle();
    auto *combo = new QComboBox(palette);
    combo->addItems({QStringLiteral("Draft"), QStringLiteral("Normal"), QStringLiteral("High")});
    combo->setCurrentIndex(1);
    auto *spin = new QSpinBox(palette);
    spin->setValue(5);
    auto *slider = new QSlider(Qt::Horizontal, palette);
    slider->setValue(50);
    for (QWidget *control : {static_cast<QWidget *>(combo), static_cast<QWidget *>(spin), static_cast<QWidget *>(slider)})
        control->show();
    const auto values = [&] { return QList<int>{combo->currentIndex(), spin->value(), slider->value()}; };
    QScrollBar *column = f.accordion->verticalScrollBar();
    ASSERT_GT(column->maximum(), 0);

    for (QWidget *control : {static_cast<QWidget *>(combo), static_cast<QWidget *>(spin), static_cast<QWidget *>(slider)}) {
        SCOPED_TRACE(control->metaObject()->className());
        // Back to 0 each time, so that the scroll seen below comes from this control's turn and
        // not from the one before. The controls' values all have room to go down, so a notch of
        // -120 that reached one of them would show.
        column->setValue(0);
        turnWheel(control, QPoint(0, -120));
        EXPECT_EQ(values(), (QList<int>{1, 5, 50})) << "no value changed";
        EXPECT_GT(column->value(), 0) << "the column scrolled";
        EXPECT_FALSE(control->hasFocus());
    }

    // Keyboard focus takes effect in the active window, so the window is activated and waited for
    // before setFocus(). One notch up, 120, then raises the spin box by its single step from 5 to
    // 6.
    f.accordion->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.accordion.get()));
    spin->setFocus();
    turnWheel(spin, QPoint(0, 120));
    EXPECT_EQ(spin->value(), 6) << "focused, it takes the wheel";
}
