#include "printpanel/manager/MVXJobReordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using Row = MVXJobReordering::Row;
using Changes = QList<std::pair<int, int>>;

// Jobs 1, 2, 3, … at the given priorities, in the server's order (by
// descending priority, equal priorities by id).
QList<Row> queue(std::initializer_list<int> priorities)
{
    QList<Row> rows;
    int id = 1;
    for (int priority : priorities)
        rows.append({id++, priority, 0});
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.priority > b.priority; });
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].queuePos = int(i);
    return rows;
}

// The order the server lists the jobs in once the changes are applied.
QList<int> serverOrder(QList<Row> rows, const Changes &changes)
{
    for (const auto &[jobId, priority] : changes) {
        for (Row &row : rows) {
            if (row.jobId == jobId)
                row.priority = priority;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return a.priority != b.priority ? a.priority > b.priority : a.jobId < b.jobId;
    });
    QList<int> ids;
    for (const Row &row : rows)
        ids.append(row.jobId);
    return ids;
}

} // namespace

// Three jobs of priority 50: J3 dragged above J1 asks for one change, J1
// dragged below J3 raises the two others.
TEST(MVXJobReordering, TheWorkedExample)
{
    const QList<Row> rows = queue({50, 50, 50});

    const auto toTop = MVXJobReordering::moveRows(rows, {2}, 0);
    ASSERT_TRUE(toTop);
    EXPECT_EQ(toTop->changes, (Changes{{3, 51}}));
    EXPECT_EQ(toTop->order, (QList<int>{3, 1, 2}));

    const auto toBottom = MVXJobReordering::moveRows(rows, {0}, 3);
    ASSERT_TRUE(toBottom);
    EXPECT_EQ(toBottom->changes, (Changes{{2, 51}, {3, 51}}));
    EXPECT_EQ(toBottom->order, (QList<int>{2, 3, 1}));
    EXPECT_EQ(toBottom->firstSelectedRow, 2);
    EXPECT_EQ(toBottom->selectedRowCount, 1);
}

TEST(MVXJobReordering, GapsCloseFromFiftyUpwards)
{
    EXPECT_EQ(MVXJobReordering::closeGaps({53, 50, 55}), (QList<int>{51, 50, 52}));
    EXPECT_EQ(MVXJobReordering::closeGaps({40, 62, 20}), (QList<int>{40, 50, 20})) << "below 50 nothing moves";
    EXPECT_EQ(MVXJobReordering::closeGaps({}), QList<int>());
}

// Two rows dragged together from below the drop row land, in their order,
// right above the row that was there, and are selected as one block.
TEST(MVXJobReordering, RowsDraggedTogetherStayTogether)
{
    const QList<Row> rows = queue({50, 50, 50, 50, 50});
    const struct
    {
        const char *name;
        QList<qsizetype> dragged;
        qsizetype drop;
        QList<int> order;
        qsizetype firstSelected;
    } cases[] = {
        {"fromBelowToTheTop", {3, 4}, 0, {4, 5, 1, 2, 3}, 0},
        {"fromBelowToTheMiddle", {4, 2}, 1, {1, 3, 5, 2, 4}, 1},
        {"fromAboveToTheBottom", {0, 1}, 5, {3, 4, 5, 1, 2}, 3},
        {"fromAboveAndBelow", {0, 4}, 2, {2, 1, 5, 3, 4}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = MVXJobReordering::moveRows(rows, c.dragged, c.drop);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->order, c.order);
        EXPECT_EQ(moved->firstSelectedRow, c.firstSelected);
        EXPECT_EQ(moved->selectedRowCount, 2);
        EXPECT_EQ(serverOrder(rows, moved->changes), c.order) << "the server lists them so";
    }
}

TEST(MVXJobReordering, ADropThatMovesNothingSendsNothing)
{
    // Gaps are left alone too: nothing moved, nothing to close.
    const QList<Row> rows = queue({55, 53, 50});
    const struct
    {
        const char *name;
        QList<qsizetype> dragged;
        qsizetype drop;
    } cases[] = {
        {"ontoItself", {1}, 1},
        {"justBelowItself", {1}, 2},
        {"aBlockOntoItself", {1, 2}, 1},
        {"aBlockJustBelowItself", {0, 1}, 2},
        {"theLastRowBelowTheTable", {2}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = MVXJobReordering::moveRows(rows, c.dragged, c.drop);
        ASSERT_TRUE(moved);
        EXPECT_TRUE(moved->changes.isEmpty());
        EXPECT_EQ(moved->order, (QList<int>{1, 2, 3}));
    }
}

// Rows and drop rows come from a drag payload: anything that is no row of
// the table is refused; a negative drop row is the top.
TEST(MVXJobReordering, RowsOutsideTheTableAreRefused)
{
    const QList<Row> rows = queue({50, 50, 50});
    EXPECT_FALSE(MVXJobReordering::moveRows(rows, {3}, 0));
    EXPECT_FALSE(MVXJobReordering::moveRows(rows, {-1}, 0));
    EXPECT_FALSE(MVXJobReordering::moveRows(rows, {1, 1}, 0));
    EXPECT_FALSE(MVXJobReordering::moveRows(rows, {}, 0));
    EXPECT_FALSE(MVXJobReordering::moveRows(rows, {0}, 4));
    EXPECT_FALSE(MVXJobReordering::moveRows({}, {0}, 0));
    const auto negative = MVXJobReordering::moveRows(rows, {2}, -5);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->order, (QList<int>{3, 1, 2}));
}

// Priorities stay within IPP's 1 to 100, which the server insists on, and
// the order the user dragged is the order the server lists.
TEST(MVXJobReordering, PrioritiesStayWithinOneToHundredInTheDraggedOrder)
{
    // 52 levels from 50 to 100 plus a second job at 50: the last row to the
    // top needs a level above 100.
    std::initializer_list<int> crowded = {100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84, 83,
                                          82,  81, 80, 79, 78, 77, 76, 75, 74, 73, 72, 71, 70, 69, 68, 67, 66, 65,
                                          64,  63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 50};
    const QList<Row> full = queue(crowded);
    const struct
    {
        const char *name;
        QList<Row> rows;
        QList<qsizetype> dragged;
        qsizetype drop;
    } cases[] = {
        {"lastToTheTopOfAFullQueue", full, {51}, 0},
        {"topToTheBottomOfAFullQueue", full, {0}, 52},
        {"oneAboveTheBottomToTheBottomOfAFullQueue", full, {50}, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = MVXJobReordering::moveRows(c.rows, c.dragged, c.drop);
        ASSERT_TRUE(moved);
        for (const auto &[jobId, priority] : moved->changes) {
            EXPECT_GE(priority, 1) << jobId;
            EXPECT_LE(priority, 100) << jobId;
        }
        EXPECT_EQ(serverOrder(c.rows, moved->changes), moved->order);
    }
}

TEST(MVXJobReordering, TheRangeKeepsEqualValuesEqualAndMovesFewValues)
{
    EXPECT_EQ(MVXJobReordering::withinIppRange({100, 60, 50}), (QList<int>{100, 60, 50})) << "all within: as they are";
    EXPECT_EQ(MVXJobReordering::withinIppRange({102, 101, 101, 60, 1}), (QList<int>{100, 99, 99, 60, 1}));
    EXPECT_EQ(MVXJobReordering::withinIppRange({101, 100, 99, 20}), (QList<int>{100, 99, 98, 20}));
    EXPECT_EQ(MVXJobReordering::withinIppRange({0, -3, 40}), (QList<int>{2, 1, 40}));
}

// The server lists equal priorities by job id, whatever their places in the
// old list, and a job below 50 stays below a job dropped under it at 50: the
// raising rules alone would leave these in another order than the dragged one.
TEST(MVXJobReordering, TheServerListsTheDraggedOrder)
{
    const struct
    {
        const char *name;
        QList<Row> rows;
        QList<qsizetype> dragged;
        qsizetype drop;
        QList<int> order;
    } cases[] = {
        {"aLaterJobBetweenTwoOfEqualPriority", {{3, 60, 0}, {1, 50, 1}, {2, 50, 2}}, {0}, 2, {1, 3, 2}},
        {"anEarlierJobBetweenTwoOfEqualPriority", {{5, 50, 0}, {6, 50, 1}, {1, 40, 2}}, {2}, 1, {5, 1, 6}},
        {"theTopBelowAJobUnder50", {{1, 100, 0}, {2, 100, 1}, {3, 100, 2}, {4, 20, 3}}, {0}, 4, {2, 3, 4, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = MVXJobReordering::moveRows(c.rows, c.dragged, c.drop);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->order, c.order);
        EXPECT_EQ(serverOrder(c.rows, moved->changes), c.order);
    }
}
