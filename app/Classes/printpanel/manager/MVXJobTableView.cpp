/*
 * Drags whole job rows within the table and reports where they land, leaving the reordering to
 * whoever receives the signal. A drag starts from the selected rows and carries the payload the
 * model builds for them. While it moves and when it drops, takesDragFrom decides whether it
 * belongs here, and dropEvent turns the pointer position into a gap and hands it to acceptDrop,
 * which emits rowsDropped.
 */
#include "printpanel/manager/MVXJobTableView.h"

#include "printpanel/manager/MVXJobTableModel.h"
#include "scene/MVXDragService.h"

#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

MVXJobTableView::MVXJobTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == MVXJobTableModel::ButtonColumn)
            emit rowButtonClicked(index.row());
    });
}

bool MVXJobTableView::takesDragFrom(const QMimeData *data, const QObject *source) const
{
    return source == this && data && data->hasFormat(MVXJobTableModel::RowsMimeType);
}

bool MVXJobTableView::acceptDrop(const QMimeData &data, const QObject *source, qsizetype dropRow)
{
    if (!takesDragFrom(&data, source))
        return false;
    const std::optional<QList<qsizetype>> rows = MVXJobTableModel::rowsFromMimeData(data);
    if (!rows)
        return false;
    // Both the rows and the gap count in the table as it stands before any move.
    emit rowsDropped(*rows, dropRow);
    return true;
}

qsizetype MVXJobTableView::dropRowAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return model() ? model()->rowCount() : 0;
    const QRect row = visualRect(index);
    // With a row 2 covering y 60 to 89, the centre is 74: y 70 gives gap 2, y 74 gives gap 3.
    return position.y() < row.center().y() ? index.row() : index.row() + 1;
}

void MVXJobTableView::startDrag(Qt::DropActions)
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !model())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(rows));
    MVXDragService::current().execDrag(*drag, Qt::MoveAction);
    drag->deleteLater();
}

void MVXJobTableView::dragMoveEvent(QDragMoveEvent *event)
{
    // A drag from elsewhere may enter, but can be dropped nowhere.
    if (!takesDragFrom(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    // The base class draws the gap indicator and scrolls near the edges.
    QTableView::dragMoveEvent(event);
    // This has to follow the base class call, whose own verdict on the position it overrides: a
    // drag from this table may be released anywhere over it.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void MVXJobTableView::dropEvent(QDropEvent *event)
{
    if (!acceptDrop(*event->mimeData(), event->source(), dropRowAt(event->position().toPoint()))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // As the base class ends a drop, without letting the model move rows: that is the controller's.
    stopAutoScroll();
    // Qt paints the drop indicator only in the dragging state, so leaving that state and
    // repainting removes the line.
    setState(NoState);
    viewport()->update();
}
