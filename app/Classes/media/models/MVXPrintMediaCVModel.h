#pragma once

#include "media/models/CVMediaType.h"
#include "widgets/collection/MVXCollectionModelBase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class MVXPrintMedia;

// One paper maker's tile: the maker's media filed under their group names
// (media without a group under the localized "Common"), and the flat list of
// group titles and media rows that tables and menus show. The flat list is
// built when first asked for and kept until media are filed or removed; the
// rows are shared, so their selection flags survive a rebuild. An index
// outside the flat list answers none or false and changes nothing.
// GUI thread only.
class MVXPrintMediaCVModel final : public MVXCollectionModelBase
{
public:
    using Entries = QList<std::shared_ptr<CVMediaType>>;
    using MediaList = QList<std::shared_ptr<MVXPrintMedia>>;
    // Tiles by maker name, as dictFromMediaArray() groups them.
    using VendorMap = std::map<QString, std::unique_ptr<MVXPrintMediaCVModel>>;

    // An empty tile of `media`'s maker with the maker's logo: the
    // application image named by the media's vendorLogo(), else the image
    // file of its vendorUrl() (a package's own logo, read within the image
    // reader's limits; an unreadable one gives no picture), else none. The
    // media itself is not filed.
    explicit MVXPrintMediaCVModel(const MVXPrintMedia &media);

    // A disabled tile without media for the maker `vendor`, made from an
    // Epson media named "<vendor> Placeholder".
    static std::unique_ptr<MVXPrintMediaCVModel> dummyMediaWithVendor(const QString &vendor);
    // Orders tiles by maker, "Custom" last: below zero when `a` comes first,
    // zero when they are equal (two "Custom" tiles too), above zero otherwise.
    // Other names compare in the user's locale, ignoring case.
    static int vendorNameComparator(const MVXPrintMediaCVModel &a, const MVXPrintMediaCVModel &b);
    // One enabled tile per maker of `media`, each numbered (itemIndex) by the
    // maker's first appearance, holding that maker's media in their order,
    // all with `plistEntry`.
    static VendorMap dictFromMediaArray(const MediaList &media, const std::optional<PackagePlistEntry> &plistEntry);

    QString vendor() const { return _vendor; }

    // Files `media` at the end of its group.
    void addMediaType(std::shared_ptr<MVXPrintMedia> media, const std::optional<PackagePlistEntry> &plistEntry);
    // "Common" first, titled only when other groups exist or existed (a
    // group emptied by removal still counts); then the other groups, each
    // under its title, sorted ignoring case. Emptied groups show nothing.
    const Entries &categorizedMediaTypes() const;
    // The flat list cut down to the media of `base` that are not custom,
    // each group title kept only above media taken.
    Entries mediaItemsWithBase(const MediaList &base) const;
    // Removes the selected media rows; answers their media types in list order.
    QStringList removeAndReturnSelected();
    // Whether some media row is (is not) selected; false without media.
    bool hasSelectedItems() const;
    bool hasDeselectedItems() const;

    std::shared_ptr<CVMediaType> mediaTypeAtIndex(qsizetype index) const;
    // nullptr for group rows too.
    std::shared_ptr<MVXPrintMedia> mediaAtIndex(qsizetype index) const;
    bool isGroupAtIndex(qsizetype index) const;
    // A media row whose media is custom.
    bool isCustomAtIndex(qsizetype index) const;
    // The first media of the flat list named `name`, or, with `orType`,
    // whose media type is `name`; nullptr when none is.
    std::shared_ptr<MVXPrintMedia> mediaForNameOrType(const QString &name, bool orType) const;
    void toggleSelectedAtIndex(qsizetype index);
    // Selects or deselects every media row.
    void setAllSelected(bool selected);

private:
    QString _vendor;
    // Group name to the group's media rows in filing order; emptied groups stay.
    std::map<QString, Entries> _mediaTable;
    // Cache of the flat list; GUI thread only, like the whole tile.
    mutable std::optional<Entries> _categorized;
};
