#pragma once

#include <QHash>
#include <QSet>
#include <QImage>

#include <list>

// The bitmaps the screen draws, for all images of all documents, under one
// byte budget: each image's display proxy (the page decoded to the size it is
// drawn at, in steps of powers of two from kProxyMinSidePixels to
// kProxyMaxSidePixels on its longer side; kProxyFirstSidePixels until it is
// first drawn) and its colour-managed copy. When an insertion goes over the
// budget, the bitmaps used least recently are let go; their owners decode
// them again when they are next asked for.
//
// The canvases tell the cache which pictures they show (setShownOwners): the
// bitmaps of pictures not shown go first, and the bitmap of a shown picture
// only makes room for another shown picture's, so that decodes for pages far
// from view (previews, thumbnails) never take what the screen draws.
//
// The budget: a 24 MP photo (6000 × 4000) is first decoded to 1024 × 683
// pixels, 2.8 MB at 4 bytes a pixel, and at most to 2048 × 1365, 11 MB, 22 MB
// with its colour-managed copy. 512 MiB hold a hundred such photos drawn at a
// few hundred pixels, or some two dozen drawn large, and a document of 100 of
// them never holds more than 512 MiB of display bitmaps instead of the 10 GB
// their full decodes take. Bitmaps still used by a drawing (QImage shares
// them) stay valid until that drawing lets them go.
//
// GUI thread only.
class MVXImageCache
{
public:
    enum class Slot { DisplayProxy, ColorManaged };

    static constexpr int kProxyMinSidePixels = 256;
    static constexpr int kProxyFirstSidePixels = 1024;
    static constexpr int kProxyMaxSidePixels = 2048;
    static constexpr qint64 kDefaultBudgetBytes = qint64(512) * 1024 * 1024;

    static MVXImageCache &sharedCache();

    MVXImageCache() = default;
    MVXImageCache(const MVXImageCache &) = delete;
    MVXImageCache &operator=(const MVXImageCache &) = delete;

    qint64 budgetBytes() const { return _budgetBytes; }
    // Lets bitmaps go until the cache fits the new budget.
    void setBudgetBytes(qint64 bytes);
    qint64 costBytes() const { return _costBytes; }

    // Keeps `bitmap` as `owner`'s bitmap of that slot (a null bitmap removes
    // it) and makes it the most recently used. Over the budget, the least
    // recently used bitmaps are let go; the one just inserted stays, even when
    // it alone is larger than the budget.
    void insert(const void *owner, Slot slot, const QImage &bitmap);
    // The bitmap, made the most recently used; null when there is none.
    QImage find(const void *owner, Slot slot);
    // The bitmap, its use unchanged; null when there is none.
    QImage peek(const void *owner, Slot slot) const;
    void remove(const void *owner, Slot slot);
    // Every bitmap of `owner`.
    void remove(const void *owner);

    // The owners whose pictures `viewer` (a canvas) shows now, in place of
    // those it showed before; an empty set when it shows none or goes.
    void setShownOwners(const void *viewer, const QSet<const void *> &owners);
    // Some viewer shows `owner`'s picture.
    bool isShown(const void *owner) const { return _shownCount.contains(owner); }

private:
    struct Key
    {
        const void *owner;
        Slot slot;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.owner, int(key.slot)); }
    };
    struct Entry
    {
        Key key;
        QImage bitmap;
    };
    using Entries = std::list<Entry>; // most recently used first

    void evictDownTo(qint64 bytes, const Entry *keep);
    // Lets the least recently used bitmaps go, shown ones only with
    // `shownToo`, until the cache holds at most `bytes`; `keep` stays.
    void evictFromLeastRecent(qint64 bytes, const Entry *keep, bool shownToo);
    void erase(Entries::iterator it);

    Entries _entries;
    QHash<Key, Entries::iterator> _index;
    qint64 _costBytes = 0;
    qint64 _budgetBytes = kDefaultBudgetBytes;
    QHash<const void *, QSet<const void *>> _shownByViewer;
    QHash<const void *, int> _shownCount; // per owner: the viewers that show it
};
