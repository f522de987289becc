#pragma once

#include "ManagedObject.h"

#include <QList>

#include <algorithm>

namespace store {

// The live, mutable members of one to-many relationship of one object, typed
// as T (the destination's class). Every change keeps the inverse side in step,
// announces itself and can be undone (see ManagedObject). Ordered
// relationships behave as ordered sets: an object is a member once, adding a
// member leaves it where it is. Iterators see the live list: do not change
// the relationship while iterating (iterate over toList() instead).
template<typename T>
class ToManyProxy
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T *;
        using difference_type = qsizetype;
        using pointer = T *const *;
        using reference = T *;

        const_iterator() = default;
        explicit const_iterator(QList<ManagedObject *>::const_iterator it) : _it(it) {}
        T *operator*() const { return static_cast<T *>(*_it); }
        const_iterator &operator++() { ++_it; return *this; }
        const_iterator operator++(int) { return const_iterator(_it++); }
        const_iterator &operator--() { --_it; return *this; }
        const_iterator &operator+=(difference_type n) { _it += n; return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(_it + n); }
        difference_type operator-(const const_iterator &other) const { return _it - other._it; }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        QList<ManagedObject *>::const_iterator _it;
    };

    ToManyProxy(ManagedObject *owner, int relationshipIndex) : _owner(owner), _index(relationshipIndex) {}

    qsizetype size() const { return members().size(); }
    bool isEmpty() const { return members().isEmpty(); }
    T *at(qsizetype position) const { return static_cast<T *>(members().at(position)); }
    qsizetype indexOf(const T *object) const
    {
        const auto &m = members();
        const auto it = std::find(m.cbegin(), m.cend(), static_cast<const ManagedObject *>(object));
        return it == m.cend() ? -1 : it - m.cbegin();
    }
    bool contains(const T *object) const { return indexOf(object) >= 0; }
    QList<T *> toList() const
    {
        QList<T *> list;
        list.reserve(size());
        for (ManagedObject *o : members())
            list << static_cast<T *>(o);
        return list;
    }
    const_iterator begin() const { return const_iterator(members().cbegin()); }
    const_iterator end() const { return const_iterator(members().cend()); }

    // At the end (ordered) or into the set.
    void add(T *object) { _owner->addRelatedObject(_index, object); }
    // Ordered only; position 0...size().
    void insert(qsizetype position, T *object) { _owner->insertRelatedObject(_index, position, object); }
    void remove(T *object) { _owner->removeRelatedObject(_index, object); }
    void removeAt(qsizetype position) { _owner->removeRelatedObjectAt(_index, position); }
    void replace(qsizetype position, T *object) { _owner->replaceRelatedObject(_index, position, object); }
    void move(qsizetype from, qsizetype to) { _owner->moveRelatedObject(_index, from, to); }
    void clear() { _owner->setRelatedObjects(_index, {}); }
    void setObjects(const QList<T *> &objects)
    {
        QList<ManagedObject *> list;
        list.reserve(objects.size());
        for (T *o : objects)
            list << o;
        _owner->setRelatedObjects(_index, list);
    }

private:
    const QList<ManagedObject *> &members() const { return _owner->relatedObjects(_index); }

    ManagedObject *_owner;
    int _index;
};

} // namespace store
