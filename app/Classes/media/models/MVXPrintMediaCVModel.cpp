/*
 * Files media rows by group in a table and derives from it the flat list of titles and rows that
 * the index, selection and name lookups work on. addMediaType() and removeAndReturnSelected()
 * change the table and drop the cached list; categorizedMediaTypes() rebuilds it on the next
 * request. Rows are shared between table and list, so a selection made through the list is kept in
 * the table, whereas title rows are made anew with each rebuild. dictFromMediaArray() fills tiles
 * in bulk, one per maker, through addMediaType().
 */
#include "media/models/MVXPrintMediaCVModel.h"

#include "document/image/MVXImageSource.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/media/MVXPrintMediaEpson.h"

#include <QCollator>
#include <QCoreApplication>

#include <algorithm>

namespace {

const QString kCustomVendor = QStringLiteral("Custom");
// A maker's logo from a package is drawn in a tile of about 100 points: a
// larger file is read reduced.
constexpr QSize kLogoSize{512, 512};

// This text is both the title shown and the key in `_mediaTable`, so filing and listing must get
// the same translation. A media whose own group name equals it lands in the same group as media
// without one.
QString commonGroupName()
{
    return QCoreApplication::translate("MVXPrintMediaCVModel", "Common");
}

QImage vendorLogo(const MVXPrintMedia &media)
{
    if (!media.vendorLogo().isEmpty())
        return QImage(QStringLiteral(":/images/%1.png").arg(media.vendorLogo()));
    if (!media.vendorUrl().isLocalFile())
        return QImage();
    auto source = MVXImageSource::sourceWithURL(media.vendorUrl());
    if (!source || (*source)->imageCount() == 0)
        return QImage();
    auto logo = (*source)->imageAtIndex(0, kLogoSize);
    return logo ? *logo : QImage();
}

// Two media are the same paper: the same object, or Epson media read from equal dictionaries.
bool sameMedia(const MVXPrintMedia &a, const MVXPrintMedia &b)
{
    if (&a == &b)
        return true;
    // The cast gives nullptr for media of another class, so two distinct objects that are not both
    // Epson media never match.
    const auto *epsonA = dynamic_cast<const MVXPrintMediaEpson *>(&a);
    const auto *epsonB = dynamic_cast<const MVXPrintMediaEpson *>(&b);
    return epsonA && epsonB && *epsonA == *epsonB;
}

} // namespace

// Takes just the maker's name and logo and keeps no reference to `media`, which is why
// dummyMediaWithVendor() can pass a local placeholder.
MVXPrintMediaCVModel::MVXPrintMediaCVModel(const MVXPrintMedia &media) : _vendor(media.vendorName())
{
    setThumbnail(vendorLogo(media));
}

std::unique_ptr<MVXPrintMediaCVModel> MVXPrintMediaCVModel::dummyMediaWithVendor(const QString &vendor)
{
    const MVXPrintMediaEpson placeholder(QVariantMap{{"descriptive-name", vendor + QStringLiteral(" Placeholder")}});
    auto tile = std::make_unique<MVXPrintMediaCVModel>(placeholder);
    tile->setIsEnabled(false);
    return tile;
}

int MVXPrintMediaCVModel::vendorNameComparator(const MVXPrintMediaCVModel &a, const MVXPrintMediaCVModel &b)
{
    const bool aCustom = a._vendor == kCustomVendor;
    const bool bCustom = b._vendor == kCustomVendor;
    // With "Custom" as `a` and another maker as `b` this gives 1 - 0 = 1, so `a` sorts after; two
    // "Custom" tiles give 0.
    if (aCustom || bCustom)
        return int(aCustom) - int(bCustom);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(a._vendor, b._vendor);
}

MVXPrintMediaCVModel::VendorMap MVXPrintMediaCVModel::dictFromMediaArray(const MediaList &media,
                                                                         const std::optional<PackagePlistEntry> &plistEntry)
{
    VendorMap tiles;
    for (const std::shared_ptr<MVXPrintMedia> &one : media) {
        std::unique_ptr<MVXPrintMediaCVModel> &tile = tiles[one->vendorName()];
        if (!tile) {
            tile = std::make_unique<MVXPrintMediaCVModel>(*one);
            tile->setIsEnabled(true);
            // The lookup above has already inserted the new tile, so the size counts it: the first
            // maker gets 0, the second 1. The map itself iterates by name, so this number is what
            // keeps the order of appearance.
            tile->setItemIndex(qint64(tiles.size()) - 1);
        }
        tile->addMediaType(one, plistEntry);
    }
    return tiles;
}

void MVXPrintMediaCVModel::addMediaType(std::shared_ptr<MVXPrintMedia> media,
                                        const std::optional<PackagePlistEntry> &plistEntry)
{
    _categorized.reset();
    // The group name must be taken before `media` is moved into the row below.
    const QString group = media->groupName().isEmpty() ? commonGroupName() : media->groupName();
    _mediaTable[group].append(std::make_shared<CVMediaType>(std::move(media), plistEntry));
}

// The reference points into the cache, so filing or removing media ends its validity; don't do
// either while looping over the list.
const MVXPrintMediaCVModel::Entries &MVXPrintMediaCVModel::categorizedMediaTypes() const
{
    if (_categorized)
        return *_categorized;
    QStringList keys;
    for (const auto &[key, entries] : _mediaTable)
        keys.append(key);
    // Exact order from the map breaks the ties of names that differ only in case.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    // Media A without a group, B in "matte" and C in "Gloss" give six rows: Common, A, Gloss, C,
    // matte, B. Callers' indexes count the title rows too.
    Entries flat;
    const QString common = commonGroupName();
    const auto commonEntries = _mediaTable.find(common);
    if (commonEntries != _mediaTable.end() && !commonEntries->second.isEmpty()) {
        if (_mediaTable.size() > 1)
            flat.append(std::make_shared<CVMediaType>(common, _vendor));
        flat.append(commonEntries->second);
    }
    for (const QString &key : std::as_const(keys)) {
        const Entries &entries = _mediaTable.at(key);
        if (key == common || entries.isEmpty())
            continue;
        flat.append(std::make_shared<CVMediaType>(key, _vendor));
        flat.append(entries);
    }
    _categorized = std::move(flat);
    return *_categorized;
}

MVXPrintMediaCVModel::Entries MVXPrintMediaCVModel::mediaItemsWithBase(const MediaList &base) const
{
    Entries taken;
    // A title waits here until a media below it is taken, and is then handed over once. For title
    // G with media x, y and z, of which y and z are in `base`, the result is G, y, z; a title with
    // nothing taken is overwritten by the next one or dropped at the end.
    std::shared_ptr<CVMediaType> pendingGroup;
    for (const std::shared_ptr<CVMediaType> &entry : categorizedMediaTypes()) {
        if (entry->isGroup()) {
            pendingGroup = entry;
            continue;
        }
        const MVXPrintMedia &media = *entry->media();
        const bool inBase = std::any_of(base.cbegin(), base.cend(), [&media](const std::shared_ptr<MVXPrintMedia> &other) {
            return other && sameMedia(media, *other);
        });
        if (media.isCustom() || !inBase)
            continue;
        if (pendingGroup)
            taken.append(std::exchange(pendingGroup, nullptr));
        taken.append(entry);
    }
    return taken;
}

QStringList MVXPrintMediaCVModel::removeAndReturnSelected()
{
    QStringList types;
    QList<const CVMediaType *> removed;
    for (const std::shared_ptr<CVMediaType> &entry : categorizedMediaTypes()) {
        if (!entry->isGroup() && entry->isSelected()) {
            removed.append(entry.get());
            types.append(entry->media()->mediaType());
        }
    }
    if (removed.isEmpty())
        return types;
    // The cache may go only now, after the loop over it. The raw pointers in `removed` stay valid
    // because the table still owns the rows, and the removal below compares addresses without
    // following them.
    _categorized.reset();
    for (auto &[key, entries] : _mediaTable) {
        entries.removeIf([&removed](const std::shared_ptr<CVMediaType> &entry) { return removed.contains(entry.get()); });
    }
    return types;
}

bool MVXPrintMediaCVModel::hasSelectedItems() const
{
    const Entries &flat = categorizedMediaTypes();
    return std::any_of(flat.cbegin(), flat.cend(), [](const auto &entry) { return !entry->isGroup() && entry->isSelected(); });
}

bool MVXPrintMediaCVModel::hasDeselectedItems() const
{
    const Entries &flat = categorizedMediaTypes();
    return std::any_of(flat.cbegin(), flat.cend(), [](const auto &entry) { return !entry->isGroup() && !entry->isSelected(); });
}

std::shared_ptr<CVMediaType> MVXPrintMediaCVModel::mediaTypeAtIndex(qsizetype index) const
{
    const Entries &flat = categorizedMediaTypes();
    return index >= 0 && index < flat.size() ? flat.at(index) : nullptr;
}

std::shared_ptr<MVXPrintMedia> MVXPrintMediaCVModel::mediaAtIndex(qsizetype index) const
{
    // Title rows hold no media, so they answer nullptr just like an index out of range.
    const std::shared_ptr<CVMediaType> entry = mediaTypeAtIndex(index);
    return entry ? entry->media() : nullptr;
}

bool MVXPrintMediaCVModel::isGroupAtIndex(qsizetype index) const
{
    const std::shared_ptr<CVMediaType> entry = mediaTypeAtIndex(index);
    return entry && entry->isGroup();
}

bool MVXPrintMediaCVModel::isCustomAtIndex(qsizetype index) const
{
    const std::shared_ptr<MVXPrintMedia> media = mediaAtIndex(index);
    return media && media->isCustom();
}

// Name and type are tested together row by row, so with `orType` an earlier row whose type matches
// wins over a later row whose name matches.
std::shared_ptr<MVXPrintMedia> MVXPrintMediaCVModel::mediaForNameOrType(const QString &name, bool orType) const
{
    for (const std::shared_ptr<CVMediaType> &entry : categorizedMediaTypes()) {
        const std::shared_ptr<MVXPrintMedia> &media = entry->media();
        if (media && (media->mediaName() == name || (orType && media->mediaType() == name)))
            return media;
    }
    return nullptr;
}

void MVXPrintMediaCVModel::toggleSelectedAtIndex(qsizetype index)
{
    // A title row's flag flips as well, but without effect on the selection queries and removal,
    // which skip titles.
    if (const std::shared_ptr<CVMediaType> entry = mediaTypeAtIndex(index))
        entry->setIsSelected(!entry->isSelected());
}

void MVXPrintMediaCVModel::setAllSelected(bool selected)
{
    for (const std::shared_ptr<CVMediaType> &entry : categorizedMediaTypes()) {
        if (!entry->isGroup())
            entry->setIsSelected(selected);
    }
}
