#pragma once

#include <QList>
#include <QTableView>

class QMimeData;

// The print manager's job table: whole rows, several at once, dragged to
// change the order of the jobs. A drag leaves through MVXDragService; a drop
// is taken only when it comes from this same table, always into the gap
// above a row (below the last row: the row count), and is handed on as the
// dragged rows and that drop row. A click on a row's button column asks to
// hold or release that job. GUI thread only.
class MVXJobTableView final : public QTableView
{
    Q_OBJECT

public:
    explicit MVXJobTableView(QWidget *parent = nullptr);

    // Takes a drop of `data` from `source` above row `dropRow`: false, and
    // nothing told, unless the drag came from this table and carries rows.
    bool acceptDrop(const QMimeData &data, const QObject *source, qsizetype dropRow);
    // The gap a drop at `position` (viewport coordinates) goes into: above
    // the row under it, below it from the row's lower half on.
    qsizetype dropRowAt(const QPoint &position) const;

signals:
    // The rows (ascending, as the payload gave them) were dropped above `dropRow`.
    void rowsDropped(const QList<qsizetype> &rows, qsizetype dropRow);
    // The button of the job in `row` was clicked.
    void rowButtonClicked(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool takesDragFrom(const QMimeData *data, const QObject *source) const;
};
