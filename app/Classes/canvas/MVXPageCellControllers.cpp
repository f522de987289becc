/*
 * Owns the cell controllers of a page and keeps three views of them in step: ownership, order and
 * lookup by cell. A removed controller leaves all three at once but lives on in _retired until its
 * deferred deletion, which clear() does not wait for.
 */
#include "canvas/MVXPageCellControllers.h"

#include "canvas/cells/MVXCellViewController.h"

#include <utility>

MVXPageCellControllers::~MVXPageCellControllers()
{
    clear();
}

MVXCellViewController *MVXPageCellControllers::add(std::unique_ptr<MVXCellViewController> controller)
{
    MVXCellViewController *added = controller.get();
    _owned.emplace(added, std::move(controller));
    _order << added;
    _byCell.insert(added->cell(), added);
    return added;
}

bool MVXPageCellControllers::remove(MVXCellViewController *controller)
{
    const auto owned = _owned.find(controller);
    if (owned == _owned.end())
        return false;
    _order.removeOne(controller);
    // Another controller may have been added for the same cell since; its entry must stay.
    if (_byCell.value(controller->cell()) == controller)
        _byCell.remove(controller->cell());
    // Without release() the erase would delete the controller at once instead of from the event
    // loop.
    owned->second.release();
    _owned.erase(owned);
    // Deleted controllers leave null pointers behind. Sweeping waits until the list has grown
    // enough, at 16 entries first and at 36 after a sweep that left 10, so removing many stays
    // cheap.
    if (_retired.size() >= 2 * _retiredAtLastSweep + 16) {
        _retired.removeAll(nullptr);
        _retiredAtLastSweep = _retired.size();
    }
    _retired << controller;
    controller->deleteLater();
    return true;
}

void MVXPageCellControllers::clear()
{
    _order.clear();
    _byCell.clear();
    _owned.clear();
    for (const QPointer<MVXCellViewController> &retired : std::as_const(_retired))
        delete retired.data();
    _retired.clear();
    _retiredAtLastSweep = 0;
}

MVXCellViewController *MVXPageCellControllers::forCell(const MVXCell *cell) const
{
    return _byCell.value(cell);
}

// The new order must hold the same controllers; only the count is checked, and only in debug
// builds.
void MVXPageCellControllers::restack(QList<MVXCellViewController *> order)
{
    Q_ASSERT(order.size() == _order.size());
    _order = std::move(order);
}
