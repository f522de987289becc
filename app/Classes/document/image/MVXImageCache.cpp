/*
 * Keeps bitmaps in a list ordered by use, with a hash from owner and slot to the list position, so
 * lookup, reordering and removal need no search through the list. List, hash and byte count change
 * together: bitmaps come in through insert() and leave through erase(). Eviction walks from the
 * old end and consults the per-owner viewer counts that setShownOwners() maintains.
 */
#include "MVXImageCache.h"

MVXImageCache &MVXImageCache::sharedCache()
{
    static MVXImageCache cache;
    return cache;
}

void MVXImageCache::setBudgetBytes(qint64 bytes)
{
    _budgetBytes = bytes;
    evictDownTo(_budgetBytes, nullptr);
}

void MVXImageCache::insert(const void *owner, Slot slot, const QImage &bitmap)
{
    // Taking out the old bitmap first keeps its bytes from being counted twice and leaves one
    // entry per key.
    remove(owner, slot);
    if (bitmap.isNull())
        return;
    _entries.push_front({{owner, slot}, bitmap});
    _index.insert({owner, slot}, _entries.begin());
    _costBytes += bitmap.sizeInBytes();
    evictDownTo(_budgetBytes, &_entries.front());
}

QImage MVXImageCache::find(const void *owner, Slot slot)
{
    const auto found = _index.constFind({owner, slot});
    if (found == _index.constEnd())
        return {};
    // Moves the entry to the front; iterators stay valid.
    _entries.splice(_entries.begin(), _entries, *found);
    return _entries.front().bitmap;
}

QImage MVXImageCache::peek(const void *owner, Slot slot) const
{
    const auto found = _index.constFind({owner, slot});
    return found == _index.constEnd() ? QImage() : (*found)->bitmap;
}

void MVXImageCache::remove(const void *owner, Slot slot)
{
    const auto found = _index.constFind({owner, slot});
    if (found != _index.constEnd())
        erase(*found);
}

void MVXImageCache::remove(const void *owner)
{
    remove(owner, Slot::DisplayProxy);
    remove(owner, Slot::ColorManaged);
}

void MVXImageCache::setShownOwners(const void *viewer, const QSet<const void *> &owners)
{
    // The viewer's former owners are counted down before the new ones are counted up; an owner
    // shown by two viewers drops from 2 to 1 and stays shown.
    for (const void *owner : _shownByViewer.value(viewer)) {
        const auto count = _shownCount.find(owner);
        if (count != _shownCount.end() && --*count == 0)
            _shownCount.erase(count);
    }
    if (owners.isEmpty()) {
        _shownByViewer.remove(viewer);
        return;
    }
    _shownByViewer.insert(viewer, owners);
    for (const void *owner : owners)
        ++_shownCount[owner];
}

void MVXImageCache::evictDownTo(qint64 bytes, const Entry *keep)
{
    evictFromLeastRecent(bytes, keep, false);
    // A budget lowered from outside (no insertion) counts as shown.
    if (!keep || isShown(keep->key.owner))
        evictFromLeastRecent(bytes, keep, true);
}

void MVXImageCache::evictFromLeastRecent(qint64 bytes, const Entry *keep, bool shownToo)
{
    // From the least recently used end; erasing leaves `next` valid.
    auto next = _entries.end();
    // With a budget of 10 and sizes 4, 5 and 3 from newest to oldest, none shown, the total of 12
    // loses the 3 and stops at 9.
    while (_costBytes > bytes && next != _entries.begin()) {
        const auto victim = std::prev(next);
        if (&*victim == keep || (!shownToo && isShown(victim->key.owner)))
            next = victim;
        else
            erase(victim);
    }
}

void MVXImageCache::erase(Entries::iterator it)
{
    // The size and key are read from the entry, so the entry itself must go last.
    _costBytes -= it->bitmap.sizeInBytes();
    _index.remove(it->key);
    _entries.erase(it);
}
