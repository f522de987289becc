#include "printpanel/manager/MVXJobReordering.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kVirtualPriority = 50;
constexpr int kLowestPriority = 1;
constexpr int kHighestPriority = 100;

bool isStrictlyAscending(const QList<qsizetype> &rows)
{
    return std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<qsizetype>()) == rows.end();
}

// Where the raising rules left a job tied with the job below it that the
// server lists first (a smaller id at equal priority), or below it, the job
// is raised as little as it takes to stay above; so are those above it.
void keepServerOrder(const QList<MVXJobReordering::Row> &rows, QList<int> &priorities)
{
    for (qsizetype i = rows.size() - 2; i >= 0; --i) {
        const int needed = priorities[i + 1] + (rows[i].jobId > rows[i + 1].jobId ? 1 : 0);
        priorities[i] = std::max(priorities[i], needed);
    }
}

} // namespace

std::optional<MVXJobReordering> MVXJobReordering::moveRows(const QList<Row> &rows, QList<qsizetype> draggedRows,
                                                           qsizetype dropRow)
{
    const qsizetype count = rows.size();
    std::sort(draggedRows.begin(), draggedRows.end());
    if (draggedRows.isEmpty() || draggedRows.first() < 0 || draggedRows.last() >= count
        || !isStrictlyAscending(draggedRows) || dropRow > count)
        return std::nullopt;
    dropRow = std::max<qsizetype>(dropRow, 0);
    const qsizetype draggedAbove = std::count_if(draggedRows.begin(), draggedRows.end(),
                                                 [dropRow](qsizetype row) { return row < dropRow; });

    // Working values, with a virtual job of priority 50 below the last row
    // that comes after every job in the server's order.
    QList<Row> order = rows;
    QList<int> priorities;
    for (const Row &row : rows)
        priorities.append(row.priority);
    priorities.append(kVirtualPriority);
    const auto queuePos = [&](qsizetype i) {
        return i < count ? order[i].queuePos : std::numeric_limits<int>::max();
    };

    // From the lowest dragged row up: each lands at the target, and the
    // target follows the rows taken from above it.
    qsizetype target = dropRow;
    qsizetype movedFromBelow = 0;
    for (auto row = draggedRows.crbegin(); row != draggedRows.crend(); ++row) {
        qsizetype position = *row;
        if (position >= target)
            position += movedFromBelow++;
        else
            --target;
        if (position == target)
            continue;
        if (position < target) {
            const int raised = priorities[target + 1] + (order[position].queuePos > queuePos(target + 1) ? 1 : 0);
            for (qsizetype j = 0; j <= target; ++j)
                priorities[j] = j == position ? raised : priorities[j] + 1;
        } else {
            const int raised = priorities[target] + (order[position].queuePos > queuePos(target) ? 1 : 0);
            const int step = raised - priorities[target];
            for (qsizetype j = 0; j < target; ++j)
                priorities[j] += step;
            priorities[position] = raised;
        }
        order.move(position, target);
        priorities.move(position, target);
    }

    MVXJobReordering result;
    for (const Row &row : order)
        result.order.append(row.jobId);
    result.firstSelectedRow = dropRow - draggedAbove;
    result.selectedRowCount = draggedRows.size();
    // A block dropped onto itself passes through other places on its way
    // back: what counts is that the order is the one the server lists.
    const bool sameOrder = std::equal(order.begin(), order.end(), rows.begin(), rows.end(),
                                      [](const Row &a, const Row &b) { return a.jobId == b.jobId; });
    if (sameOrder)
        return result;

    priorities.removeLast();
    priorities = closeGaps(priorities);
    keepServerOrder(order, priorities);
    priorities = withinIppRange(priorities);
    for (qsizetype i = 0; i < count; ++i) {
        if (priorities[i] != order[i].priority)
            result.changes.append({order[i].jobId, priorities[i]});
    }
    return result;
}

QList<int> MVXJobReordering::closeGaps(QList<int> priorities)
{
    for (int level = kVirtualPriority; level <= kHighestPriority; ++level) {
        const auto atLeast = [&](int value) { return value >= level; };
        if (std::none_of(priorities.begin(), priorities.end(), atLeast))
            break;
        while (!priorities.contains(level)) {
            for (int &value : priorities) {
                if (value > level)
                    --value;
            }
        }
    }
    return priorities;
}

QList<int> MVXJobReordering::withinIppRange(QList<int> priorities)
{
    const auto outside = [](int value) { return value < kLowestPriority || value > kHighestPriority; };
    if (std::none_of(priorities.begin(), priorities.end(), outside))
        return priorities;
    QList<int> levels = priorities;
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    // Each level keeps its value where that leaves room for the levels above
    // and below it; the lowest start at 1, the highest end at 100.
    QList<int> mapped;
    int previous = kLowestPriority - 1;
    for (qsizetype k = 0; k < levels.size(); ++k) {
        const int ceiling = kHighestPriority - int(levels.size() - 1 - k);
        const int value = std::min(std::max(previous + 1, std::min(levels[k], ceiling)), kHighestPriority);
        mapped.append(value);
        previous = value;
    }
    for (int &value : priorities)
        value = mapped[std::lower_bound(levels.begin(), levels.end(), value) - levels.begin()];
    return priorities;
}
