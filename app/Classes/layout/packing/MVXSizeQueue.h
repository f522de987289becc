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
    qsizetype classAt(qsizetype rank) const { return _entries[size_t(rank)].sizeClass; }
    // The index within its class of the item the entry at `rank` stands for.
    qint32 itemAt(qsizetype rank) const { return _taken[size_t(_entries[size_t(rank)].sizeClass)]; }
    // How many classes the grouped list has, left or not.
    qsizetype classCount() const { return _classes ? _classes->count() : 0; }

    // Takes the item that the entry at `rank` stands for and answers its list
    // position; the class moves to where its next item belongs, or leaves.
    qsizetype take(qsizetype rank);

    // Whether, in `order`, item `itemA` of class `classA` comes before item
    // `itemB` of class `classB` (items indexed within their class).
    static bool comesBefore(const MVXSizeClasses &classes, Order order, qsizetype classA, qint32 itemA,
                            qsizetype classB, qint32 itemB)
    {
        const auto entry = [&](qsizetype c, qint32 item) {
            const QSizeF &size = classes.size(c);
            return Entry{c, classes.positions(c)[size_t(item)], size.width() * size.height()};
        };
        return before(order, entry(classA, itemA), entry(classB, itemB));
    }

private:
    struct Entry
    {
        qsizetype sizeClass;
        qsizetype position; // of the class's first item left
        double area;
    };
    static bool before(Order order, const Entry &a, const Entry &b)
    {
        if (order == Order::LargerAreaFirst && a.area != b.area)
            return a.area > b.area;
        return a.position < b.position;
    }
    bool before(const Entry &a, const Entry &b) const { return before(_order, a, b); }

    const MVXSizeClasses *_classes = nullptr;
    std::span<qint32> _taken;
    Order _order = Order::List;
    std::vector<Entry> _entries;
};
