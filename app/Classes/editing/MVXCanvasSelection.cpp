/*
 * Keeps the selected cells in a vector with a hash of their indices, and the clicked ones in a
 * list with a hash of iterators, so that adding or removing needs no search. Both halves of a pair
 * must change together. select() and deselect() record changes in _changed, which announce() turns
 * into one signal once no batch is open.
 */
#include "editing/MVXCanvasSelection.h"

MVXCanvasSelection::MVXCanvasSelection(QObject *parent) : QObject(parent)
{
}

MVXCanvasSelection::~MVXCanvasSelection() = default;

QList<MVXCell *> MVXCanvasSelection::cells() const
{
    QList<MVXCell *> cells;
    cells.reserve(_count);
    for (MVXCell *cell : _order)
        if (cell)
            cells << cell;
    return cells;
}

MVXCell *MVXCanvasSelection::currentCell() const
{
    return _clicked.empty() ? nullptr : _clicked.front();
}

QList<MVXCell *> MVXCanvasSelection::clickedCells() const
{
    return QList<MVXCell *>(_clicked.cbegin(), _clicked.cend());
}

void MVXCanvasSelection::select(MVXCell *cell, bool clicked)
{
    if (!cell)
        return;
    bool changes = false;
    if (!_positions.contains(cell)) {
        _positions.insert(cell, _order.size());
        _order.push_back(cell);
        ++_count;
        changes = true;
    }
    if (clicked) {
        // Compared before forgetClick(), which would take the cell off the front and make a
        // repeated click count as a change.
        changes = changes || currentCell() != cell;
        forgetClick(cell);
        _clicked.push_front(cell);
        _clickedAt.insert(cell, _clicked.begin());
    }
    _changed = _changed || changes;
    // Goes out even inside a batch, ahead of changed().
    if (clicked)
        emit cellClicked(cell);
    announce();
}

void MVXCanvasSelection::deselect(MVXCell *cell)
{
    const auto it = _positions.constFind(cell);
    if (it == _positions.cend())
        return;
    // A hole keeps the stored indices of later cells valid.
    _order[*it] = nullptr;
    _positions.erase(it);
    --_count;
    forgetClick(cell);
    // With 10 cells left, this runs from 37 entries on.
    if (_order.size() > 2 * size_t(_count) + 16) {
        // Close the holes; the positions follow.
        std::vector<MVXCell *> order;
        order.reserve(size_t(_count));
        for (MVXCell *kept : _order)
            if (kept) {
                _positions[kept] = order.size();
                order.push_back(kept);
            }
        _order.swap(order);
    }
    _changed = true;
    announce();
}

void MVXCanvasSelection::forgetClick(const MVXCell *cell)
{
    const auto it = _clickedAt.constFind(cell);
    if (it == _clickedAt.cend())
        return;
    _clicked.erase(*it);
    _clickedAt.erase(it);
}

void MVXCanvasSelection::announce()
{
    if (_batches > 0 || !_changed)
        return;
    // Cleared first, so that a change made by a directly connected slot is announced too.
    _changed = false;
    emit changed();
}

MVXCanvasSelection::Batch::Batch(MVXCanvasSelection &selection) : _selection(selection)
{
    ++_selection._batches;
}

MVXCanvasSelection::Batch::~Batch()
{
    --_selection._batches;
    _selection.announce();
}
