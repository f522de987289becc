/*
 * Holds what the paper media have in common: reading and writing advanced settings, finding print
 * qualities by name, recognising the paper maker and sorting media for a list. The typed setting
 * getters and setters all end in one options map, reached through the virtual mediaOptions() and
 * setMediaOptions(), so a subclass may keep that map elsewhere. Quality lookups likewise ask the
 * virtual lists and not the fields. The rule methods refuse everything here, so a subclass has to
 * override them to allow an ink set or a paper source.
 */
#include "MVXPrintMedia.h"

#include "printers/qualities/MVXPrintQuality.h"

#include <QCollator>

#include <algorithm>
#include <array>

namespace {

struct VendorRow
{
    // Several spellings may lead to one row: "Red River Matte" and "RedRiver Matte" both give "Red
    // River".
    std::initializer_list<const char16_t *> prefixes;
    const char *vendor;
    const char *logo;
};

// Paper makers recognised at the start of a media name, tried in this order.
const std::array<VendorRow, 16> kVendors = {{
    {{u"epson"}, "Epson", "wizard_epson_logo"},
    {{u"hahnemuehle", u"hahnemühle"}, "Hahnemuehle", "wizard_hahnemuehle_logo"},
    {{u"tecco"}, "Tecco", "wizard_tecco_logo"},
    {{u"canson"}, "Canson", "wizard_canson_logo"},
    {{u"sihl"}, "Sihl", "wizard_sihl_logo"},
    {{u"fujifilm"}, "Fujifilm", "wizard_fujifilm_logo"},
    {{u"innova"}, "Innova", "wizard_innova_logo"},
    {{u"bonjet"}, "Bonjet", "wizard_bonjet_logo"},
    {{u"tetenal"}, "Tetenal", "wizard_tetenal_logo"},
    {{u"ilford"}, "Ilford", "wizard_ilford_logo"},
    {{u"moab"}, "Moab", "wizard_moab_logo"},
    {{u"red river", u"redriver"}, "Red River", "wizard_red_river_logo"},
    {{u"canon"}, "Canon", "wizard_canon_logo"},
    {{u"breathing"}, "Breathing", "wizard_breathing_logo"},
    {{u"monoprint"}, "Monoprint", "wizard_mono-print_logo"},
    {{u"photolux"}, "Photolux", "wizard_photolux_logo"},
}};

// The name goes on after the prefix: a name that is only the maker's name is no paper of theirs.
bool startsWithPrefix(const QString &name, QStringView prefix)
{
    // At least one more character is needed, but no word break: "Canson Rag" and "CansonRag" both
    // match "canson", while "Canson" alone does not, since 6 > 6 is false.
    return name.size() > prefix.size() && name.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

MVXPrintMedia::~MVXPrintMedia() = default;

qint64 MVXPrintMedia::defaultQualitySettingIndex() const
{
    // Asks the virtual list, so a subclass that overrides qualitySettings() needs no override
    // here.
    return qualitySettings().isEmpty() ? -1 : 0;
}

std::shared_ptr<MVXPrintMedia> MVXPrintMedia::copyWithNameIsCustom(const QString &, bool) const
{
    return nullptr;
}

bool MVXPrintMedia::allowsInkSet(const QString &) const
{
    return false;
}

bool MVXPrintMedia::allowsPaperSourceQualityBorderless(const MVXPaperSource &, const MVXPrintQuality *, bool) const
{
    return false;
}

QString MVXPrintMedia::description() const
{
    // The three-argument arg() fills all places in one pass, so a "%2" inside a media name stays
    // as it is. A null type number prints as empty text.
    return QStringLiteral("MVXPrintMedia %1 %2 %3").arg(mediaName(), mediaType(), mediaTypeNumber().toString());
}

qint64 MVXPrintMedia::qualitySettingIndexForName(const QString &name) const
{
    // One copy of the list serves both the bound and the lookups. Null entries are passed over but
    // still counted, so the index fits qualitySettings().
    const QualityList offered = qualitySettings();
    for (qsizetype index = 0; index < offered.size(); ++index) {
        if (offered.at(index) && offered.at(index)->name() == name)
            return index;
    }
    return -1;
}

std::shared_ptr<MVXPrintQuality> MVXPrintMedia::qualitySettingForName(const QString &name) const
{
    // Searches all qualities, not just the offered ones, so a name found here can still give -1 in
    // qualitySettingIndexForName(), which also compares case exactly.
    for (const std::shared_ptr<MVXPrintQuality> &quality : allQualitySettings()) {
        if (quality && quality->name().compare(name, Qt::CaseInsensitive) == 0)
            return quality;
    }
    return nullptr;
}

QUrl MVXPrintMedia::iccProfileUrlForQualityAndInkSet(const QString &qualityName, const QString &inkSetName) const
{
    const std::shared_ptr<MVXPrintQuality> quality = qualitySettingForName(qualityName);
    return quality ? quality->iccProfileUrlForInkSetName(inkSetName) : QUrl();
}

QVariant MVXPrintMedia::getAdvancedSetting(const QString &key) const
{
    return mediaOptions().value(key);
}

// Edits a copy and hands it back through the virtual setMediaOptions(): mediaOptions() returns by
// value, so changing its result alone would store nothing.
void MVXPrintMedia::setAdvancedSettingValue(const QString &key, const QVariant &value)
{
    QVariantMap options = mediaOptions();
    if (value.isValid() && !value.isNull())
        options.insert(key, value);
    else
        options.remove(key);
    setMediaOptions(options);
}

// Only a missing key gives `unset`. A stored 0 comes back as 0, and so does a stored value that
// does not convert to a number.
qint64 MVXPrintMedia::signedSetting(const QString &key, qint64 unset) const
{
    const QVariant value = getAdvancedSetting(key);
    return value.isValid() ? value.toLongLong() : unset;
}

quint64 MVXPrintMedia::unsignedSetting(const QString &key, quint64 unset) const
{
    const QVariant value = getAdvancedSetting(key);
    return value.isValid() ? value.toULongLong() : unset;
}

// The common path of the typed setters: an invalid QVariant makes setAdvancedSettingValue() drop
// the key, so an unset setting leaves no entry in the map.
void MVXPrintMedia::storeSetting(const QString &key, const QVariant &value, bool remove)
{
    setAdvancedSettingValue(key, remove ? QVariant() : value);
}

// Signed, like paperFeed(): setColorDensity(-5) stores -5, while 0 removes "duty" and reads back
// as 0.
qint64 MVXPrintMedia::colorDensity() const { return signedSetting(QStringLiteral("duty"), 0); }
void MVXPrintMedia::setColorDensity(qint64 value) { storeSetting(QStringLiteral("duty"), qlonglong(value), value == 0); }

quint64 MVXPrintMedia::dryingTime() const { return unsignedSetting(QStringLiteral("path-delay-time"), 0); }
void MVXPrintMedia::setDryingTime(quint64 value)
{
    storeSetting(QStringLiteral("path-delay-time"), qulonglong(value), value == 0);
}

qint64 MVXPrintMedia::paperFeed() const { return signedSetting(QStringLiteral("feeding-offset"), 0); }
void MVXPrintMedia::setPaperFeed(qint64 value)
{
    storeSetting(QStringLiteral("feeding-offset"), qlonglong(value), value == 0);
}

// The stored number is the file's: scaling it here (and not in the reader and
// the plug-in hand-off) would make it grow tenfold at every save of a custom media.
quint64 MVXPrintMedia::paperThickness() const { return unsignedSetting(QStringLiteral("paper-thickness"), 0); }
void MVXPrintMedia::setPaperThickness(quint64 value)
{
    storeSetting(QStringLiteral("paper-thickness"), qulonglong(value), value == 0);
}

quint64 MVXPrintMedia::platenGapMode() const { return unsignedSetting(QStringLiteral("platen-gap-mode"), 0); }
void MVXPrintMedia::setPlatenGapMode(quint64 value)
{
    storeSetting(QStringLiteral("platen-gap-mode"), qulonglong(value), value == 0);
}

quint64 MVXPrintMedia::rollTensionMode() const { return unsignedSetting(QStringLiteral("roll-tension-mode"), 0); }
void MVXPrintMedia::setRollTensionMode(quint64 value)
{
    storeSetting(QStringLiteral("roll-tension-mode"), qulonglong(value), value == 0);
}

quint64 MVXPrintMedia::paperSuction() const { return unsignedSetting(QStringLiteral("vacuum-intensity"), 100); }
// 0 is a real value here and is stored; only 100 drops the key, after which the getter still
// answers 100.
void MVXPrintMedia::setPaperSuction(quint64 value)
{
    storeSetting(QStringLiteral("vacuum-intensity"), qulonglong(value), value == 100);
}

quint64 MVXPrintMedia::nTimesOverprint() const { return unsignedSetting(QStringLiteral("n-times-overprint"), 1); }
// The removing value is not the one read when the key is absent: 1 is stored as 1, while 0 removes
// the key and then reads back as 1.
void MVXPrintMedia::setNTimesOverprint(quint64 value)
{
    storeSetting(QStringLiteral("n-times-overprint"), qulonglong(value), value == 0);
}

qint64 MVXPrintMedia::bidirectionalPrint() const { return signedSetting(QStringLiteral("bidirectional-print"), -1); }
// An explicit 0 is stored and so stays distinct from unset. setBidirectionalPrint(-5) removes the
// key, and the getter then answers -1, not -5.
void MVXPrintMedia::setBidirectionalPrint(qint64 value)
{
    storeSetting(QStringLiteral("bidirectional-print"), qlonglong(value), value < 0);
}

quint64 MVXPrintMedia::cuttingAdjustment() const
{
    return unsignedSetting(QStringLiteral("cutting-adjustment-mode"), 0);
}
void MVXPrintMedia::setCuttingAdjustment(quint64 value)
{
    storeSetting(QStringLiteral("cutting-adjustment-mode"), qulonglong(value), value == 0);
}

quint64 MVXPrintMedia::feedRollerType() const { return unsignedSetting(QStringLiteral("feed-roller-type"), 0); }
void MVXPrintMedia::setFeedRollerType(quint64 value)
{
    storeSetting(QStringLiteral("feed-roller-type"), qulonglong(value), value == 0);
}

quint64 MVXPrintMedia::rollPaperMargin() const { return unsignedSetting(QStringLiteral("roll-paper-margin"), 0); }
void MVXPrintMedia::setRollPaperMargin(quint64 value)
{
    storeSetting(QStringLiteral("roll-paper-margin"), qulonglong(value), value == 0);
}

quint64 MVXPrintMedia::pageDryingTime() const { return unsignedSetting(QStringLiteral("page-ink-drying-time"), 0); }
void MVXPrintMedia::setPageDryingTime(quint64 value)
{
    storeSetting(QStringLiteral("page-ink-drying-time"), qulonglong(value), value == 0);
}

QList<std::shared_ptr<MVXPrintMedia>> MVXPrintMedia::mediaSortedByName(QList<std::shared_ptr<MVXPrintMedia>> media)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so media whose names compare equal keep the order they came in; a null entry sorts
    // as an empty name. The list was passed by value, so the caller's own order is untouched.
    std::stable_sort(media.begin(), media.end(),
                     [&collator](const std::shared_ptr<MVXPrintMedia> &a, const std::shared_ptr<MVXPrintMedia> &b) {
                         return collator.compare(a ? a->mediaName() : QString(), b ? b->mediaName() : QString()) < 0;
                     });
    return media;
}

void MVXPrintMedia::parseVendorFromStringDefaultVendorDefaultLogo(const QString &mediaName,
                                                                  const QString &defaultVendor,
                                                                  const QString &defaultLogo)
{
    // Cleared on every path, so setVendorUrl() has to be called after this method for its URL to
    // last.
    _vendorUrl = QUrl();
    // The custom flag must be set before this call. It wins over the name: a custom "Canson Rag"
    // is still "Custom".
    if (isCustom()) {
        _vendorName = QStringLiteral("Custom");
        _vendorLogo = QStringLiteral("mediamanager-custom");
        return;
    }
    // The first match ends both loops. A name such as "Premium Matte" matches no row and falls
    // through to the defaults below.
    for (const VendorRow &row : kVendors) {
        for (const char16_t *prefix : row.prefixes) {
            if (startsWithPrefix(mediaName, QStringView(prefix))) {
                _vendorName = QLatin1String(row.vendor);
                _vendorLogo = QLatin1String(row.logo);
                return;
            }
        }
    }
    _vendorName = defaultVendor;
    _vendorLogo = defaultLogo;
}

// Stored as given, with no check that `offered` is part of `all`. Indexes count in `offered`,
// while profile lookups search `all`, so a quality missing from `all` would get an empty profile
// URL.
void MVXPrintMedia::setQualitySettings(const QualityList &all, const QualityList &offered)
{
    _allQualitySettings = all;
    _qualitySettings = offered;
}
