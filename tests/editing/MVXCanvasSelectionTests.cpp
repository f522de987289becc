/*
 * Checks a canvas selection that keeps two orders at once: the order in which cells joined, and
 * the order of clicks with the newest first, whose head is the current cell. The fixture builds
 * forty cells on one page and records the selection's two signals, so a test can compare both its
 * state and what it announced. The tests cover the current cell, which calls count as a change,
 * nested batches, and the order after many removals.
 */
#include "editing/MVXCanvasSelection.h"

#include "ModelBuilder.h"

#include "document/model/MVXCell.h"

#include <QList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cells of one page and a selection that counts what it announces.
class CanvasSelectionTest : public ::testing::Test
{
public:
    CanvasSelectionTest()
    {
        for (int i = 0; i < 40; ++i)
            cells.push_back(model.addCell(model.page(0), QRectF(10 * i, 10, 8, 8)));
        // Both connections have no context object, so they last as long as the selection, which is
        // itself a member of the fixture the lambdas capture.
        QObject::connect(&selection, &MVXCanvasSelection::changed, [this] { ++changes; });
        QObject::connect(&selection, &MVXCanvasSelection::cellClicked, [this](MVXCell *cell) { clicks << cell; });
    }

    MVXCell *cell(int index) const { return cells.at(size_t(index)); }

    // Members are destroyed in reverse order, so the selection goes before the model that made its
    // cells.
    ModelBuilder model;
    std::vector<MVXCell *> cells;
    MVXCanvasSelection selection;
    int changes = 0;
    QList<MVXCell *> clicks;
};

} // namespace

TEST_F(CanvasSelectionTest, TheCurrentCellIsTheLatestClickStillSelected)
{
    selection.select(cell(0), false);
    selection.select(cell(1), true);
    selection.select(cell(2), true);
    EXPECT_EQ(selection.cells(), (QList<MVXCell *>{cell(0), cell(1), cell(2)}));
    EXPECT_EQ(selection.currentCell(), cell(2));
    // Cell 0 is missing because it was selected without a click.
    EXPECT_EQ(selection.clickedCells(), (QList<MVXCell *>{cell(2), cell(1)}));

    // A click on a cell selected before makes it current without moving it in the order.
    selection.select(cell(1), true);
    EXPECT_EQ(selection.cells(), (QList<MVXCell *>{cell(0), cell(1), cell(2)}));
    // A second click moves cell 1 to the front instead of listing it twice.
    EXPECT_EQ(selection.clickedCells(), (QList<MVXCell *>{cell(1), cell(2)}));

    // The current cell leaves: the one clicked before it is current again;
    // without any clicked cell there is no current cell.
    selection.deselect(cell(1));
    EXPECT_EQ(selection.currentCell(), cell(2));
    selection.deselect(cell(2));
    EXPECT_EQ(selection.currentCell(), nullptr);
    EXPECT_EQ(selection.cells(), QList<MVXCell *>{cell(0)});
    // The repeated click on cell 1 is announced too, though it was already selected.
    EXPECT_EQ(clicks, (QList<MVXCell *>{cell(1), cell(2), cell(1)}));
}

TEST_F(CanvasSelectionTest, OnlyRealChangesAreAnnounced)
{
    const struct
    {
        const char *what;
        // A plain function pointer takes only lambdas without captures, so the fixture comes in as
        // an argument; its members must be public to be reached that way.
        void (*act)(CanvasSelectionTest &);
        int changes;
        int clicks;
    } cases[] = {
        {"a new cell", [](CanvasSelectionTest &t) { t.selection.select(t.cell(5), false); }, 1, 0},
        {"the same cell again", [](CanvasSelectionTest &t) { t.selection.select(t.cell(0), false); }, 0, 0},
        {"a click on the current cell", [](CanvasSelectionTest &t) { t.selection.select(t.cell(0), true); }, 0, 1},
        {"a click on another selected cell", [](CanvasSelectionTest &t) { t.selection.select(t.cell(1), true); }, 1,
         1},
        {"no cell", [](CanvasSelectionTest &t) { t.selection.select(nullptr, true); }, 0, 0},
        {"a cell not selected leaves", [](CanvasSelectionTest &t) { t.selection.deselect(t.cell(9)); }, 0, 0},
        {"a selected cell leaves", [](CanvasSelectionTest &t) { t.selection.deselect(t.cell(1)); }, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (MVXCell *selected : selection.cells())
            selection.deselect(selected);
        // Each case starts from cells 1 and 0 selected, with 0 current and 1 never clicked.
        // Clicking 1 therefore changes the current cell, while clicking 0 changes nothing.
        selection.select(cell(1), false);
        selection.select(cell(0), true);
        // The setup above announces changes and a click of its own, which must not count for the
        // case.
        changes = 0;
        clicks.clear();
        c.act(*this);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(clicks.size(), c.clicks);
    }
}

TEST_F(CanvasSelectionTest, NestedBatchesAnnounceOnceWhenTheLastEnds)
{
    {
        const MVXCanvasSelection::Batch outer(selection);
        for (int i = 0; i < 10; ++i)
            selection.select(cell(i), i == 3);
        {
            const MVXCanvasSelection::Batch inner(selection);
            selection.deselect(cell(4));
        }
        EXPECT_EQ(changes, 0) << "an inner batch ending announces nothing";
        EXPECT_EQ(selection.count(), 9) << "the selection itself changes at once";
    }
    // Ten selections and one removal add up to a single announcement.
    EXPECT_EQ(changes, 1);

    {
        const MVXCanvasSelection::Batch unchanged(selection);
        selection.select(cell(0), false);
    }
    EXPECT_EQ(changes, 1) << "a batch without a change announces nothing";
}

// Cells leave from anywhere while others come: the order, the counts and the
// lookups stay right through the closing up of the holes left behind.
TEST_F(CanvasSelectionTest, KeepsTheSelectionOrderWhileCellsComeAndGo)
{
    QList<MVXCell *> expected;
    for (int i = 0; i < 40; ++i) {
        selection.select(cell(i), i % 7 == 0);
        expected << cell(i);
    }
    // Only the multiples of 5 stay, eight cells from 0 to 35.
    for (int i = 0; i < 40; ++i)
        if (i % 5 != 0) {
            selection.deselect(cell(i));
            expected.removeOne(cell(i));
            ASSERT_EQ(selection.cells(), expected) << "after cell " << i << " left";
        }
    // All three left in the loop above, so they join again at the end, in this order.
    for (const int again : {13, 2, 39}) {
        selection.select(cell(again), again == 2);
        expected << cell(again);
    }
    EXPECT_EQ(selection.cells(), expected);
    EXPECT_EQ(selection.count(), expected.size());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(selection.contains(cell(i)), expected.contains(cell(i))) << "cell " << i;
    EXPECT_EQ(selection.currentCell(), cell(2));
    // Clicks fell on the multiples of 7; of those only 0 and 35 stayed, and the later click on 2
    // precedes them. Cell 39 joined last but without a click, so it isn't current.
    EXPECT_EQ(selection.clickedCells(), (QList<MVXCell *>{cell(2), cell(35), cell(0)}));
}
