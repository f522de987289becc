#pragma once

#include "layout/packing/MVXBinItem.h"

#include <QList>
#include <QSizeF>

#include <span>
#include <vector>

// The items of a list grouped by exact size: every distinct size that can be
// packed (positive and finite) is a class, numbered in order of first
// appearance, with the positions of its items in list order. A packer looks
// only at sizes, and of items of equal size it always takes the first one
// left, so what is left of a list after any number of packings is a count
// per class: the first `taken[c]` items of class c are gone.
class MVXSizeClasses
{
public:
    // Groups `items`, in time linear in their number. Keeps the buffers, so
    // that grouping again allocates little.
    void assign(const QList<MVXBinItem> &items);

    qsizetype count() const { return qsizetype(_sizes.size()); }
    const QSizeF &size(qsizetype sizeClass) const { return _sizes[size_t(sizeClass)]; }
    // List positions of the class's items, ascending.
    std::span<const qsizetype> positions(qsizetype sizeClass) const
    {
        return std::span<const qsizetype>(_positions).subspan(
            size_t(_offsets[size_t(sizeClass)]), size_t(_offsets[size_t(sizeClass) + 1] - _offsets[size_t(sizeClass)]));
    }

    // Per list position the class of its item; -1: not packable.
    std::span<const qint32> classOfItems() const { return _classOfItem; }

    // The classes by larger area first, equal areas in the order of their first items.
    std::span<const qsizetype> byLargerArea() const { return _byLargerArea; }

private:
    struct Slot
    {
        double width = 0.0;
        double height = 0.0;
        quint32 generation = 0; // the grouping that filled the slot; 0: never
        qint32 sizeClass = 0;
    };

    std::vector<QSizeF> _sizes;
    std::vector<qsizetype> _offsets;   // per class its first entry in _positions, then the end
    std::vector<qsizetype> _positions; // class after class
    std::vector<qint32> _classOfItem;  // per list position; -1: not packable
    std::vector<qsizetype> _byLargerArea;
    std::vector<qsizetype> _scratch;
    std::vector<Slot> _slots;          // hash table numbering the distinct sizes
    quint32 _generation = 0;
};
