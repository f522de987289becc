#pragma once

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>
#include <unordered_map>

class MVXCell;
class MVXCellViewController;

// The cell controllers of one page, which it owns: in z order (back to
// front) and found by their cell. A controller taken out may be on its way
// out of one of its own calls: it is deleted once control is back in the
// event loop, and with the list at the latest, so that it never outlives
// the page it reports to. GUI thread only.
class MVXPageCellControllers final
{
public:
    MVXPageCellControllers() = default;
    ~MVXPageCellControllers();
    MVXPageCellControllers(const MVXPageCellControllers &) = delete;
    MVXPageCellControllers &operator=(const MVXPageCellControllers &) = delete;

    // Takes `controller` in, in front of the others; it is the one found for
    // its cell from now on.
    MVXCellViewController *add(std::unique_ptr<MVXCellViewController> controller);
    // Takes `controller` out; false when it is not in the list.
    bool remove(MVXCellViewController *controller);
    // Deletes every controller, those taken out too.
    void clear();

    // Back to front.
    const QList<MVXCellViewController *> &inZOrder() const { return _order; }
    bool isEmpty() const { return _order.isEmpty(); }
    qsizetype size() const { return _order.size(); }
    // nullptr when no controller shows `cell`.
    MVXCellViewController *forCell(const MVXCell *cell) const;
    bool contains(const MVXCellViewController *controller) const { return _owned.contains(controller); }
    // −1 when `controller` is not in the list.
    qsizetype indexOf(const MVXCellViewController *controller) const { return _order.indexOf(controller); }
    // Takes `order`, the same controllers in a new z order (back to front).
    void restack(QList<MVXCellViewController *> order);

private:
    // The owners, found by what they own.
    std::unordered_map<const MVXCellViewController *, std::unique_ptr<MVXCellViewController>> _owned;
    QList<MVXCellViewController *> _order;
    QHash<const MVXCell *, MVXCellViewController *> _byCell;
    // Taken out, deleted later but not yet; those already deleted go from the
    // list once it has doubled since, not at every removal: a page losing
    // thousands of cells in one event would search them all each time.
    QList<QPointer<MVXCellViewController>> _retired;
    qsizetype _retiredAtLastSweep = 0;
};
