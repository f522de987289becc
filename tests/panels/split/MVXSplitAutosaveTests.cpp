/*
 * Checks how a split view saves its subviews' frames under a name and applies them when shown,
 * with settings kept in memory. Each subview has one text entry: four numbers and a YES or NO for
 * collapsed. The store is set before the name, and both before the first show, which is when the
 * saved lengths take effect.
 */
#include "SplitViewTesting.h"

#include "panels/split/MVXSavedSplitFrame.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <optional>

TEST(MVXSplitAutosaveTest, SavedFramesAreKeptAndRestoredAndMalformedEntriesAreLeftAlone)
{
    // Declared before the split view and so destroyed after it, because the autosave keeps using
    // this store by address.
    platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
    const QString key = MVXSplitAutosave::key(QStringLiteral("main"));
    // Only the first entry can be read. The second is no list of numbers and the third has three
    // numbers where four are needed.
    defaults.setValue(key, QStringList{QStringLiteral("0, 0, 250, 300, NO"), QStringLiteral("<b>wide</b>"),
                                       QStringLiteral("1, 2, 3")});
    auto splitView = makeSplitView({200, 300, 100}, 0);
    splitView->autosave().setUserDefaults(&defaults);
    splitView->autosave().setName(QStringLiteral("main"));
    splitView->setHasCollapsableFirstSubview(true);
    splitView->setHasCollapsableLastSubview(true);
    splitView->show();
    // 250 from the saved entry instead of the 200 it was built with.
    EXPECT_EQ(splitView->sizes().value(0), 250);

    // Collapsing without animation saves at once. The entry of the third subview, unreadable until
    // now, is replaced by a proper one marked YES.
    splitView->setSubviewIsCollapsedWithAnimation(2, true, false);
    const QStringList frames = defaults.value(key).toStringList();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_TRUE(frames[2].endsWith(QStringLiteral(", YES")));
    EXPECT_TRUE(frames[0].endsWith(QStringLiteral(", NO")));
}

// Saved lengths come from the settings file: one the split view cannot show
// (none, negative, far longer than the split view) is not applied as it is.
// An open subview keeps its length for no length (none would collapse it)
// and is cut to the room the others leave at their minimum lengths for a
// longer one; a collapsed end reopens within that room.
TEST(MVXSplitAutosaveTest, SavedLengthsAreHeldToWhatTheSplitViewCanShow)
{
    const struct
    {
        const char *name;
        QStringList saved;
        // Whether the first subview starts collapsed; its length is then checked as the one it
        // would reopen at, since it is not on screen.
        bool firstCollapsed;
    } cases[] = {
        {"no middle", {"0, 0, 200, 300, NO", "0, 0, 0, 300, NO", "0, 0, 100, 300, NO"}, false},
        {"negative middle", {"0, 0, 200, 300, NO", "0, 0, -50, 300, NO", "0, 0, 100, 300, NO"}, false},
        {"endless first", {"0, 0, 1e9, 300, NO", "0, 0, 300, 300, NO", "0, 0, 100, 300, NO"}, false},
        {"endless middle", {"0, 0, 200, 300, NO", "0, 0, 1e9, 300, NO", "0, 0, 100, 300, NO"}, false},
        {"endless first, collapsed", {"0, 0, 1e9, 300, YES", "0, 0, 500, 300, NO", "0, 0, 100, 300, NO"}, true},
    };
    // What the split view leaves the first subview: the others at their minimum lengths.
    const int room = 600 - 100 - 50;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
        defaults.setValue(MVXSplitAutosave::key(QStringLiteral("main")), c.saved);
        auto splitView = makeSplitView({200, 300, 100}, 0);
        // Set before the saved frames are read, because they decide how far a length is cut.
        splitView->widget(1)->setMinimumWidth(100);
        splitView->widget(2)->setMinimumWidth(50);
        splitView->autosave().setUserDefaults(&defaults);
        splitView->autosave().setName(QStringLiteral("main"));
        splitView->setHasCollapsableFirstSubview(true);
        // Hidden before the first show, in agreement with the YES in its saved entry.
        splitView->widget(0)->setHidden(c.firstCollapsed);
        splitView->show();
        settle(*splitView);
        if (c.firstCollapsed) {
            EXPECT_GT(splitView->subviewLength(0), 0);
            EXPECT_LE(splitView->subviewLength(0), room) << "the length it reopens at";
            continue;
        }

        const QList<int> shown = splitView->sizes();
        ASSERT_EQ(shown.size(), 3);
        // The total stays as it was built, so whatever one subview loses by being cut goes to the
        // others.
        EXPECT_EQ(shown[0] + shown[1] + shown[2], 600);
        EXPECT_GT(shown[0], 0);
        // The saved 1e9 has to come down to 450 at most; the valid 200 passes unchanged by this
        // limit.
        EXPECT_LE(shown[0], room);
        EXPECT_GE(shown[1], 100) << "the middle is shown at its minimum at least";
        EXPECT_GE(shown[2], 50);
        EXPECT_FALSE(splitView->widget(1)->isHidden());
    }
}

TEST(MVXSplitAutosaveTest, ASavedFrameIsReadOnlyFromFourNumbers)
{
    struct Case
    {
        const char *entry;
        // Empty when the entry cannot be read. The second row shows that the collapsed mark may be
        // missing; 1e999 is too large for a double and nan is no number, so neither counts as one
        // of the four.
        std::optional<QRectF> frame;
    };
    const Case cases[] = {
        {"0.000000, 0.000000, 280.000000, 778.000000, NO", QRectF(0, 0, 280, 778)},
        {"1.5, 2, 3, 4", QRectF(1.5, 2, 3, 4)},
        {"1, 2, 3", std::nullopt},
        {"a, b, c, d", std::nullopt},
        {"nan, 0, 10, 10", std::nullopt},
        {"1e999, 0, 10, 10", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(MVXSavedSplitFrame::parse(QString::fromLatin1(c.entry)), c.frame);
    }
    // Six decimals for each number, then the mark: the form that parse reads in the first row.
    EXPECT_EQ(MVXSavedSplitFrame::format(QRectF(0, 0, 280, 778), true),
              QStringLiteral("0.000000, 0.000000, 280.000000, 778.000000, YES"));
}
