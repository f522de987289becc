#pragma once

#include <QList>

#include <optional>
#include <utility>

// The priorities a drag of job rows gives the jobs of a queue. The server
// lists a queue's jobs by descending priority, equal priorities by ascending
// job id; a drag raises priorities just enough to put the dragged jobs where
// they were dropped, closes the gaps it left from 50 upwards, and keeps every
// priority within IPP's 1 to 100 in that order.
struct MVXJobReordering
{
    // One row of the job table as it stands: the job, its priority and its
    // position in the list the server returned (0 = first).
    struct Row
    {
        int jobId = 0;
        int priority = 0;
        int queuePos = 0;
    };

    // (job id, new priority) of every job whose priority changes, in the new row order.
    QList<std::pair<int, int>> changes;
    // The job ids in their new row order.
    QList<int> order;
    // The rows that hold the dragged jobs afterwards, as one block.
    qsizetype firstSelectedRow = 0;
    qsizetype selectedRowCount = 0;

    // Moves the rows `draggedRows` (any order, each once) of `rows` (in the
    // server's order) to the gap above row `dropRow` (a negative row counts as
    // 0; rows.size() is below the last). nullopt when a dragged row or the drop
    // row is not a row of the table. A drop that leaves the order as it is
    // (rows dropped onto themselves or just below) changes nothing.
    static std::optional<MVXJobReordering> moveRows(const QList<Row> &rows, QList<qsizetype> draggedRows,
                                                    qsizetype dropRow);

    // Closes the gaps between the levels from 50 upwards: while no value is
    // 50, 51, … in turn, every higher value comes down by one. Values below
    // 50 stay, and so does the order of all values.
    static QList<int> closeGaps(QList<int> priorities);

    // `priorities` brought within 1 to 100 where they are not: equal values
    // stay equal, a higher value stays higher, and values move only as far as
    // room for the others needs. Only more than 100 different values cannot
    // all keep their order: the highest then share 100.
    static QList<int> withinIppRange(QList<int> priorities);
};
