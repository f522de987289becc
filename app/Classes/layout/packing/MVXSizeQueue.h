#pragma once

#include "layout/packing/MVXSizeClasses.h"

#include <QSizeF>

#include <span>
#include <vector>

// What is left to place in one bin, as a packer scans it: one entry per size
// class with items left, standing for the first item left of that class, in
// the order in which a scan of the remaining items meets those first items.
// Scoring only these entries is scoring every item: items of equal size
// score alike, and a later item wins only with a strictly better score.
class MVXSizeQueue
{
public:
    enum class Order {
        List,             // list order
        LargerAreaFirst,  // larger area first, equal areas in list order
    };

    // Starts from what `taken` leaves of `classes` (the first taken[c] items
    // of class c are gone). take() counts in `taken`, which must outlive the use.
    void reset(const MVXSizeClasses &classes, std::span<qint32> taken, Order order);

    bool empty() const { return _entries.empty(); }
    qsizetype size() const { return qsizetype(_entries.size()); }
    const QSizeF &sizeAt(qsizetype rank) const { return _classes->size(_entries[size_t(rank)].sizeClass); }

    // Takes the item that the entry at `rank` stands for and answers its list
    // position; the class moves to where its next item belongs, or leaves.
    qsizetype take(qsizetype rank);

    // What a scan in `order` can meet of what `taken` leaves, as far as
    // `windows` reaches: the first windows[c] items left of each class c
    // (fewer when fewer are left), in the order the queue would have them, as
    // the classes they belong to, appended to `sequence`. A packing that takes
    // fewer than windows[c] items of every class c compares nothing beyond
    // that: from states with the same sequence it places the same classes in
    // the same places.
    static void appendScanSequence(const MVXSizeClasses &classes, std::span<const qint32> taken,
                                   std::span<const qint32> windows, Order order, std::vector<qint32> &sequence);

private:
    struct Entry
    {
        qsizetype sizeClass;
        qsizetype position; // of the class's first item left
        double area;
    };
    static bool before(Order order, const Entry &a, const Entry &b);
    bool before(const Entry &a, const Entry &b) const { return before(_order, a, b); }

    const MVXSizeClasses *_classes = nullptr;
    std::span<qint32> _taken;
    Order _order = Order::List;
    std::vector<Entry> _entries;
};
