/*
 * Turns a media XML document into a list of media dictionaries in one forward pass, without
 * building a tree. Opening tags start a media, quality, profile list or option set and fill it
 * from attributes; closing tags file the finished piece into its parent, so profiles enter their
 * quality, qualities their media and media the result. The file entry point resolves and reads the
 * file, then hands the bytes to the data entry point, which makes a fresh Reader per call. The
 * Reader loads the descriptive names and looks for the logo before parsing starts. Problems are
 * logged, and the caller gets the list that remains.
 */
#include "MVXMediaFileParser.h"

#include "media/packages/MVXCsvReader.h"
#include "media/packages/MVXMediaOptions.h"
#include "printers/definitions/MVXXmlValue.h"
#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"

#include "platform/XmlAttributeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>

#include <optional>

namespace {

// Media XML files describe a few dozen media; anything far larger is not one.
constexpr qint64 kMaxMediaXMLBytes = 16 * 1024 * 1024;

// The option elements and the keys they fill ("feed-roller-type" is not read from media XML).
const QHash<QString, QString> &optionKeys()
{
    // Built on the first call and shared afterwards; initialisation of a function-local static is
    // thread-safe, which the parser needs because it may run on any thread.
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> table;
        for (const MVXMediaOptions::Option &option : MVXMediaOptions::all())
            table.insert(QString::fromLatin1(option.element), QString::fromLatin1(option.key));
        return table;
    }();
    return keys;
}

// Quality elements whose one attribute becomes an integer of the quality.
struct IntegerElement
{
    const char *element;
    const char *attribute;
    const char *key;
};
// Each row gives the element as written, prefix included, the attribute that holds the number and
// the key it is stored under. The attribute differs by row: "epson:htm-pixel-doubling" reads
// "factor", the others "value". Another element of this kind needs just a new row.
constexpr IntegerElement kQualityIntegers[] = {
    {"epson:htm-pixel-doubling", "factor", "htm-pixel-doubling"},
    {"canon:print-quality", "value", "print-quality"},
    {"num-print-passes", "value", "num-print-passes"},
    {"epson:halftone-type", "value", "halftone-type"},
    {"epson:bits-per-color", "value", "bits-per-color"},
    {"canon:bit-depth", "value", "bit-depth"},
};

// Descriptive names by media type from "media_names.csv"; empty when there is none.
QHash<QString, QString> mediaNames(const QString &folder)
{
    constexpr qint64 kMaxNamesBytes = 4 * 1024 * 1024;
    QHash<QString, QString> names;
    const QString path = QDir(folder).filePath(QStringLiteral("media_names.csv"));
    if (!QFileInfo::exists(path))
        return names;
    const platform::Result<QByteArray> data = MVXSupportDirectories::readFile(path, kMaxNamesBytes);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work while this string is built, so hasError() means something only
    // after this line.
    const QString text = data ? utf8.decode(*data) : QString();
    // One malformed byte sequence discards the whole table, not just the row it stands in.
    if (!data || utf8.hasError()) {
        qCWarning(lcPrinters, "Cannot read %s as UTF-8; media keep their type names", qPrintable(path));
        return names;
    }
    for (const QStringList &record : MVXCsvReader::records(text)) {
        if (record.isEmpty())
            continue;
        // Rows apply in file order and the last one for a type wins. A row with a type alone
        // withdraws an earlier name: "A,Matte" followed by "A" leaves A unnamed.
        if (record.size() < 2)
            names.remove(record.first());
        else
            names.insert(record.first(), record.at(1));
    }
    return names;
}

// State machine for one document: the optional members hold the pieces opened last, and the
// element handlers fill them. _result is not cleared between calls, so a second read() on the same
// object would also return the first document's media.
class Reader
{
public:
    explicit Reader(const QString &folder)
        : _profiles(QDir(folder).filePath(QStringLiteral("Profiles"))), _names(mediaNames(folder))
    {
        // The path is stored without its extension, although the check is for "logo.png"; whoever
        // loads the picture has to allow for that.
        const QString logo = QDir(folder).filePath(QStringLiteral("logo"));
        if (QFileInfo::exists(logo + QStringLiteral(".png")))
            _logo = logo;
    }

    QVariantList read(const QByteArray &xml)
    {
        // Runs before the stream reader sees the data. A failure here returns an empty list,
        // unlike an error during parsing, which keeps the media already completed.
        if (const platform::Result<void> checked = platform::checkXmlAttributeCounts(xml); !checked) {
            qCWarning(lcPrinters, "Error parsing Media-XML: %s", qPrintable(checked.error().description));
            return {};
        }
        QXmlStreamReader reader(xml);
        // With namespaces off, a prefix such as "epson:" needs no declaration and stays part of
        // the name, which is what the comparisons in startElement() and endElement() rely on.
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            // raiseError() also ends the loop, since atEnd() is true once an error is set.
            case QXmlStreamReader::DTD:
                // Qt would expand the entities it declares.
                reader.raiseError(QStringLiteral("a document type declaration is not read"));
                break;
            case QXmlStreamReader::StartElement:
                startElement(reader.qualifiedName().toString(), reader.attributes());
                break;
            case QXmlStreamReader::EndElement:
                endElement(reader.qualifiedName());
                break;
            case QXmlStreamReader::Characters:
                // Entities, CDATA sections and the parser's chunks split a
                // title: every piece belongs to it.
                if (_title)
                    _title->append(reader.text());
                break;
            default:
                break;
            }
        }
        // A media still open when the error struck is not in _result, because endElement() is what
        // appends it.
        if (reader.hasError()) {
            qCWarning(lcPrinters, "Error parsing Media-XML: Error code %d %s (line %lld)", int(reader.error()),
                      qPrintable(reader.errorString()), reader.lineNumber());
            qCWarning(lcPrinters, "Error occurred during XML processing");
        }
        return _result;
    }

private:
    // A missing attribute reads as an empty string, so callers that must tell missing from empty
    // ask hasAttribute() first.
    static QString text(const QXmlStreamAttributes &attributes, const char *name)
    {
        return attributes.value(QLatin1String(name)).toString();
    }
    static qint32 integer(const QXmlStreamAttributes &attributes, const char *name)
    {
        return MVXXmlValue::integer(attributes.value(QLatin1String(name)));
    }
    static QVariantMap texts(const QXmlStreamAttributes &attributes, std::initializer_list<const char *> names)
    {
        QVariantMap map;
        for (const char *name : names)
            map.insert(QLatin1String(name), text(attributes, name));
        return map;
    }

    // Does nothing until a media has been opened, so a stray element at the top of the document is
    // ignored.
    void setMedia(const char *key, const QVariant &value)
    {
        if (_media)
            _media->insert(QLatin1String(key), value);
    }
    void setQuality(const char *key, const QVariant &value)
    {
        if (_quality)
            _quality->insert(QLatin1String(key), value);
    }
    void appendToMedia(const char *key, const QVariant &value)
    {
        if (!_media)
            return;
        // QVariant hands out a copy of the list, so it is changed and stored back. A key not there
        // yet gives an empty list, which makes the first entry create it.
        QVariantList list = _media->value(QLatin1String(key)).toList();
        list.append(value);
        _media->insert(QLatin1String(key), list);
    }

    void startElement(const QString &name, const QXmlStreamAttributes &attributes)
    {
        if (name == u"media-types") {
            // Applies to the following media that name no group of their own. The fallback is
            // translated, so its text depends on the installed language.
            _groupName = attributes.hasAttribute(QLatin1String("mvx-groupname"))
                             ? text(attributes, "mvx-groupname")
                             : QCoreApplication::translate("MVXMediaFileParser", "Common");
        } else if (name == u"media-type") {
            startMedia(attributes);
        } else if (name == u"inherited-media-type") {
            // Bypasses startMedia(): the dictionary starts with "inherited-from" alone, without
            // type, group, logo or a name from the CSV.
            _media = QVariantMap{{QStringLiteral("inherited-from"), text(attributes, "inherited-from")}};
            _qualities = QVariantList();
        } else if (name == u"not-recommended") {
            setMedia("not-recommended", true);
        } else if (name == u"MorvaneImaging:descriptive-name") {
            setMedia("descriptive-name", text(attributes, "name"));
        } else if (name == u"title") {
            // An engaged but empty string switches on text collection in read(). The closing tag
            // stores it as "descriptive-name", replacing a CSV name; between this and the
            // descriptive-name element, the later one in the document wins.
            _title = QString();
        } else if (name == u"epson:media-type-id") {
            setMedia("media-type-id", integer(attributes, "value"));
        } else if (name == u"canon:paper-type-id") {
            setMedia("paper-type-id", text(attributes, "name"));
        } else if (name == u"disallow-ink-set") {
            appendToMedia("disallow-ink-set", text(attributes, "name"));
        } else if (name == u"disallow-paper-source") {
            QVariantMap rule{{QStringLiteral("name"), text(attributes, "name")}};
            // These keys are present only when the attribute was written, so a rule without a
            // restriction differs from one with an empty value.
            for (const char *optional : {"borderless", "quality-setting"}) {
                if (attributes.hasAttribute(QLatin1String(optional)))
                    rule.insert(QLatin1String(optional), text(attributes, optional));
            }
            appendToMedia("disallow-paper-source", rule);
        } else if (name == u"quality-settings") {
            _quality = QVariantMap{{QStringLiteral("name"), text(attributes, "name")}};
        } else if (name == u"source-resolution" || name == u"print-resolution") {
            // The prefix keeps the two resolutions' inner keys apart: "h" becomes
            // "source_resolution_horizontal" in one and "print_resolution_horizontal" in the
            // other.
            const QString prefix = name == u"source-resolution" ? QStringLiteral("source_resolution_")
                                                                 : QStringLiteral("print_resolution_");
            setQuality(name == u"source-resolution" ? "source-resolution" : "print-resolution",
                       QVariantMap{{prefix + QStringLiteral("horizontal"), integer(attributes, "h")},
                                   {prefix + QStringLiteral("vertical"), integer(attributes, "v")}});
        } else if (name == u"epson:microweave") {
            setQuality("microweave", texts(attributes, {"mw", "sp", "hs"}));
        } else if (name == u"epson:advanced-black-white-mode") {
            setQuality("abwm-ink-set", text(attributes, "ink-set"));
        } else if (name == u"color-profiles") {
            _profileList = QVariantList();
        } else if (name == u"color-profile") {
            addProfile(attributes);
        } else if (name == u"media-options") {
            _options = QVariantMap();
        } else if (optionKeys().contains(name)) {
            if (_options)
                _options->insert(optionKeys().value(name), integer(attributes, "value"));
        } else if (name == u"paper-white-override") {
            // The three values stay text here; they are not converted to numbers.
            setMedia("paper-white-override", texts(attributes, {"l", "a", "b"}));
        } else if (name != u"profile-creation" && !qualityInteger(name, attributes)) {
            qCInfo(lcPrinters, "unparsed media tag: %s", qPrintable(name));
        }
    }

    bool qualityInteger(const QString &name, const QXmlStreamAttributes &attributes)
    {
        for (const IntegerElement &element : kQualityIntegers) {
            if (name == QLatin1String(element.element)) {
                // Counts as handled even when no quality is open and setQuality() drops the value,
                // so the tag is not logged as unparsed.
                setQuality(element.key, integer(attributes, element.attribute));
                return true;
            }
        }
        return false;
    }

    void startMedia(const QXmlStreamAttributes &attributes)
    {
        const QString type = text(attributes, "name");
        _media = QVariantMap{{QStringLiteral("media-type"), type}};
        if (_names.contains(type))
            _media->insert(QStringLiteral("descriptive-name"), _names.value(type));
        if (attributes.hasAttribute(QLatin1String("base-type")))
            _media->insert(QStringLiteral("base-type"), text(attributes, "base-type"));
        // The media's own group goes before the one of the enclosing "media-types".
        _media->insert(QStringLiteral("group-name"), attributes.hasAttribute(QLatin1String("mvx-groupname"))
                                                         ? text(attributes, "mvx-groupname")
                                                         : _groupName);
        if (_logo)
            _media->insert(QStringLiteral("logo"), *_logo);
        // A new list, so that qualities of the previous media do not carry over.
        _qualities = QVariantList();
    }

    void addProfile(const QXmlStreamAttributes &attributes)
    {
        if (!_profileList)
            return;
        const QString file = text(attributes, "file");
        // The name comes from a downloaded package: it must name a file in "Profiles".
        const std::optional<QString> path = MVXSupportDirectories::fileInside(_profiles, file);
        if (!path) {
            qCWarning(lcPrinters, "Colour profile %s is not a file in %s; left out", qPrintable(file),
                      qPrintable(_profiles));
            return;
        }
        // "colorspace" is stored even when the attribute is missing, then as an invalid QVariant;
        // a missing "ink-set" becomes an empty string.
        _profileList->append(QVariantMap{
            {QStringLiteral("colorspace"), attributes.hasAttribute(QLatin1String("colorspace"))
                                               ? QVariant(text(attributes, "colorspace"))
                                               : QVariant()},
            {QStringLiteral("ink-set"), text(attributes, "ink-set")},
            {QStringLiteral("url"), QUrl::fromLocalFile(*path)},
        });
    }

    // Inner elements close first, which the copying here depends on: a profile list must be in its
    // quality before the quality is copied into _qualities, and options must be in the media
    // before it is copied into _result. Changes made after such a copy do not reach it.
    void endElement(QStringView name)
    {
        if (name == u"media-type" || name == u"inherited-media-type") {
            if (_media) {
                // Written for each media, so one without qualities carries an empty list, not a
                // missing key.
                _media->insert(QStringLiteral("quality-settings"), _qualities.value_or(QVariantList()));
                _result.append(*_media);
            }
        } else if (name == u"title") {
            if (_title)
                setMedia("descriptive-name", *_title);
            // Without this, text after the title would go on being collected.
            _title.reset();
        } else if (name == u"quality-settings") {
            if (_quality && _qualities)
                _qualities->append(*_quality);
        } else if (name == u"color-profiles") {
            if (_profileList)
                setQuality("color-profiles", *_profileList);
        } else if (name == u"media-options") {
            if (_options)
                setMedia("media-options", *_options);
        }
    }

    const QString _profiles;
    const QHash<QString, QString> _names;
    std::optional<QString> _logo;
    QVariantList _result;
    QString _groupName;
    // Each optional is empty until its element first opens, and the next such element replaces the
    // value. Apart from _title, they keep their value after the closing tag.
    std::optional<QVariantMap> _media;
    std::optional<QVariantList> _qualities;
    std::optional<QVariantMap> _quality;
    std::optional<QVariantList> _profileList;
    std::optional<QVariantMap> _options;
    std::optional<QString> _title;
};

} // namespace

// Failure gives the same empty list as a document without media; the log line is what tells them
// apart.
QVariantList MVXMediaFileParser::parseMediaXMLFileAtURL(const QString &fileName, const QString &folder)
{
    // Definitions name their media file: it must be a file inside `folder`.
    const std::optional<QString> path = MVXSupportDirectories::fileInside(folder, fileName);
    if (!path) {
        qCWarning(lcPrinters, "No media XML %s in %s", qPrintable(fileName), qPrintable(folder));
        return {};
    }
    const platform::Result<QByteArray> xml = MVXSupportDirectories::readFile(*path, kMaxMediaXMLBytes);
    if (!xml) {
        qCWarning(lcPrinters, "Cannot read media XML: %s", qPrintable(xml.error().description));
        return {};
    }
    return parseMediaXMLData(*xml, folder);
}

// Reads "media_names.csv" again on each call, so a changed file takes effect with the next
// document.
QVariantList MVXMediaFileParser::parseMediaXMLData(const QByteArray &xml, const QString &folder)
{
    return Reader(folder).read(xml);
}
