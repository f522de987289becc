/*
 * Answers for a paper media from one media XML dictionary, of which the object holds its own copy.
 * Names, type, ink-set and paper-source rules are looked up in it at each call, and changed
 * advanced settings are written back into it, so operator== sees them too. The quality objects are
 * the exception: they are built from the dictionary on first use and then kept. The group name and
 * the paper maker are worked out once, in the constructor.
 */
#include "MVXPrintMediaEpson.h"

#include "printers/definitions/MVXXmlValue.h"
#include "printers/papersources/MVXPaperSourceEpson.h"
#include "printers/qualities/MVXPrintQualityEpson.h"

namespace {

const QString kDescriptiveName = QStringLiteral("descriptive-name");
const QString kMediaType = QStringLiteral("media-type");
const QString kInheritedFrom = QStringLiteral("inherited-from");
const QString kMediaOptions = QStringLiteral("media-options");

} // namespace

MVXPrintMediaEpson::MVXPrintMediaEpson(const QVariantMap &dictionary, bool isCustom) : _dictionary(dictionary)
{
    setGroupName(_dictionary.value(QStringLiteral("group-name")).toString());
    // Has to come before the vendor parsing, which asks isCustom(). mediaName() can already be
    // called there, because _dictionary is initialised before the constructor body runs.
    setCustom(isCustom);
    parseVendorFromStringDefaultVendorDefaultLogo(mediaName(), QStringLiteral("Epson"),
                                                  QStringLiteral("wizard_epson_logo"));
}

QString MVXPrintMediaEpson::mediaName() const
{
    const QVariant name = _dictionary.value(kDescriptiveName);
    // Tests for presence, not content: an empty "descriptive-name" still wins over "media-type".
    return name.isValid() ? name.toString() : _dictionary.value(kMediaType).toString();
}

QString MVXPrintMediaEpson::mediaType() const
{
    // A media merged over its base still carries the base's "media-type", so only "inherited-from"
    // tells that the name has to be answered instead.
    return _dictionary.contains(kInheritedFrom) ? mediaName() : _dictionary.value(kMediaType).toString();
}

QVariant MVXPrintMediaEpson::mediaTypeNumber() const
{
    return _dictionary.value(QStringLiteral("media-type-id"));
}

QString MVXPrintMediaEpson::canonProPaperTypeID() const
{
    return _dictionary.value(QStringLiteral("paper-type-id")).toString();
}

QVariantMap MVXPrintMediaEpson::mediaOptions() const
{
    return _dictionary.value(kMediaOptions).toMap();
}

void MVXPrintMediaEpson::setMediaOptions(const QVariantMap &options)
{
    _dictionary.insert(kMediaOptions, options);
}

MVXPrintMedia::QualityList MVXPrintMediaEpson::allQualitySettings() const
{
    // The optional tells "not built yet" from "built and empty". The cache is never renewed, which
    // holds as long as nothing changes "quality-settings" after construction.
    if (!_qualities) {
        QualityList qualities;
        for (const QVariant &quality : _dictionary.value(QStringLiteral("quality-settings")).toList())
            qualities.append(std::make_shared<MVXPrintQualityEpson>(quality.toMap()));
        _qualities = qualities;
    }
    return *_qualities;
}

std::shared_ptr<MVXPrintMedia> MVXPrintMediaEpson::copyWithNameIsCustom(const QString &name, bool isCustom) const
{
    // "media-type" and "media-type-id" are not carried over, so the copy's mediaType() is its own
    // new name and its type number is null.
    QVariantMap copy{
        {kDescriptiveName, name},
        {QStringLiteral("title"), name},
        {kInheritedFrom, mediaType()},
        {QStringLiteral("color-workflow-type"), QStringLiteral("rgb")},
        {QStringLiteral("inheritable"), QStringLiteral("false")},
        {QStringLiteral("deletable"), QStringLiteral("true")},
    };
    const QVariantMap options = mediaOptions();
    if (!options.isEmpty())
        copy.insert(kMediaOptions, options);
    return std::make_shared<MVXPrintMediaEpson>(copy, isCustom);
}

bool MVXPrintMediaEpson::allowsInkSet(const QString &inkSetName) const
{
    return !_dictionary.value(QStringLiteral("disallow-ink-set")).toStringList().contains(inkSetName);
}

bool MVXPrintMediaEpson::allowsPaperSourceQualityBorderless(const MVXPaperSource &source,
                                                            const MVXPrintQuality *quality, bool borderless) const
{
    if (!dynamic_cast<const MVXPaperSourceEpson *>(&source))
        return false;
    const QString sourceName = source.name();
    for (const QVariant &entry : _dictionary.value(QStringLiteral("disallow-paper-source")).toList()) {
        const QVariantMap rule = entry.toMap();
        if (rule.value(QStringLiteral("name")).toString() != sourceName)
            continue;
        const QVariant qualityName = rule.value(QStringLiteral("quality-setting"));
        const QVariant ruleBorderless = rule.value(QStringLiteral("borderless"));
        // A rule without a quality bars just the mode its "borderless" value states. A rule naming
        // a quality bars it in both modes, but is passed over when `quality` is null. A rule with
        // neither field bars nothing.
        if (!qualityName.isValid() && ruleBorderless.isValid()) {
            if (MVXXmlValue::boolean(ruleBorderless.toString()) == borderless)
                return false;
        } else if (quality && qualityName.isValid() &&
                   qualityName.toString().compare(quality->name(), Qt::CaseInsensitive) == 0) {
            return false;
        }
    }
    return true;
}
