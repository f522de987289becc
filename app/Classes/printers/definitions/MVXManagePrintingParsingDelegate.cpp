/*
 * Turns printer-definition XML into nested dictionaries while streaming through it. parse hands
 * start and end tags to startElement and endElement; start tags fill or clear the current values
 * in Current, and end tags assemble them into the enclosing dictionary, up to the printer and
 * alias tables. There is no stack: an inner element leaves its value in a shared slot, and the
 * outer end tag picks up whatever that slot holds by then. Which slots are cleared, and when,
 * therefore decides whether a value missing from the XML is left out or taken from an earlier
 * element.
 */
#include "MVXManagePrintingParsingDelegate.h"

#include "printers/definitions/MVXXmlValue.h"
#include "printers/support/MVXPrintersLog.h"

#include "platform/XmlAttributeLimit.h"

#include <QSizeF>
#include <QXmlStreamReader>

#include <array>

namespace {

// The elements whose character data is kept.
bool isTextElement(QStringView name)
{
    // The entry elements of modeKinds have to be listed here too, or their text would arrive empty
    // in endElement.
    static const std::array<QStringView, 7> kTextElements = {
        u"descriptive-name", u"epson:ink-set-data", u"capability", u"epson:platen-gap-mode",
        u"epson:roll-tension-mode", u"epson:cutting-adjustment-mode", u"epson:feed-roller-type"};
    return std::find(kTextElements.begin(), kTextElements.end(), name) != kTextElements.end();
}

// The four option lists of a printer: list element, entry element, and the
// keys they fill in the printer dictionary and in each entry.
struct ModeKind
{
    QStringView listElement;
    QStringView entryElement;
    QString printerKey;
    QString entryKey;
};

// The position in this array is also the index into modeLists and modeEntries in Current, so a
// further kind needs a larger size in all three places and its entry element in isTextElement.
const std::array<ModeKind, 4> &modeKinds()
{
    static const std::array<ModeKind, 4> kinds = {{
        {u"epson:platen-gap-modes", u"epson:platen-gap-mode", QStringLiteral("platen-gap-modes"),
         QStringLiteral("platen-gap-mode")},
        {u"epson:roll-tension-modes", u"epson:roll-tension-mode", QStringLiteral("roll-tension-modes"),
         QStringLiteral("roll-tension-mode")},
        {u"epson:cutting-adjustment-modes", u"epson:cutting-adjustment-mode",
         QStringLiteral("cutting-adjustment-modes"), QStringLiteral("cutting-adjustment-mode")},
        {u"epson:feed-roller-types", u"epson:feed-roller-type", QStringLiteral("feed-roller-types"),
         QStringLiteral("feed-roller-type")},
    }};
    return kinds;
}

// A missing attribute gives nullopt, while one written as an empty string gives an empty QString,
// which callers testing for presence accept.
std::optional<QString> attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return attributes.value(name).toString();
}

// A missing attribute reaches the conversion as an empty view, and the caller cannot tell it from
// one that is there but empty.
float numberAttribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return MVXXmlValue::number(attributes.value(name));
}

qint32 integerAttribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    return MVXXmlValue::integer(attributes.value(name));
}

// All four keys are put in even when the element lacks some of the attributes.
QVariantMap marginDictionary(const QXmlStreamAttributes &attributes)
{
    return {{QStringLiteral("left"), numberAttribute(attributes, QLatin1String("left"))},
            {QStringLiteral("top"), numberAttribute(attributes, QLatin1String("top"))},
            {QStringLiteral("right"), numberAttribute(attributes, QLatin1String("right"))},
            {QStringLiteral("bottom"), numberAttribute(attributes, QLatin1String("bottom"))}};
}

QVariantMap rangeDictionary(const QXmlStreamAttributes &attributes)
{
    return {{QStringLiteral("min"), numberAttribute(attributes, QLatin1String("min"))},
            {QStringLiteral("max"), numberAttribute(attributes, QLatin1String("max"))}};
}

QSizeF sizeValue(const QXmlStreamAttributes &attributes)
{
    return QSizeF(double(numberAttribute(attributes, QLatin1String("width"))), double(numberAttribute(attributes, QLatin1String("height"))));
}

// Without a value the dictionary stays untouched, and an entry already under the key is kept. A
// value goes in with its own type, so a qint32 comes back as an int and a map as a QVariantMap.
template<typename T>
void putIfPresent(QVariantMap &dictionary, const QString &key, const std::optional<T> &value)
{
    if (value)
        dictionary.insert(key, QVariant::fromValue(*value));
}

// A dictionary made of attributes that stops at the first missing one.
void putLeadingAttributes(QVariantMap &dictionary, const QXmlStreamAttributes &attributes,
                          std::initializer_list<const char *> names)
{
    // For the names color and platform, an element with just platform stores nothing, and one with
    // just color stores color.
    for (const char *name : names) {
        const std::optional<QString> value = attribute(attributes, QLatin1String(name));
        if (!value)
            return;
        dictionary.insert(QString::fromLatin1(name), *value);
    }
}

} // namespace

// The values the reader works with; see the class comment. Each is replaced
// or cleared only where a start or end tag says so.
struct MVXManagePrintingParsingDelegate::Current
{
    // Copied into the table at the end tag, but kept here afterwards so that a later include can
    // still be added to it.
    QVariantMap printer;
    // False when the start tag lacked manufacturer or model: child elements still write into the
    // map, but endPrinter drops it.
    bool printerValid = false;
    // True between start and end tag; include uses it to tell whether the printer has been through
    // endPrinter.
    bool printerOpen = false;
    QVariantMap alias;
    bool aliasValid = false;

    // The optional fields tell a value that was not read from one that was read empty. This list
    // starts anew at a paper-sources tag, not at a printer tag, so a printer without that element
    // gets the list read last.
    std::optional<QVariantList> paperSources;
    QVariantMap paperSource;
    std::optional<QVariantMap> defaults;
    // Shared by paper sources and ink sets: each takes the text read last when it ends.
    std::optional<QString> descriptiveName;
    std::optional<QVariantMap> allowedWidth;
    // Shared by default and borderless blocks, as is paperSourceId; a block without its own takes
    // the one read last.
    std::optional<QVariantMap> allowedLength;
    std::optional<qint32> paperSourceId;
    // One slot for the margins of defaults, extensions and chart layouts.
    std::optional<QVariantMap> margins;
    // Cleared once a default or borderless block has taken it, so it does not reach the next
    // block.
    std::optional<QVariantMap> marginExtents;
    // Not cleared after use: a later borderless block without its own extents gets these again.
    std::optional<QVariantMap> borderlessExtents;
    // Cleared at the end of its paper source, so that the next source does not inherit it the way
    // it inherits the default.
    std::optional<QVariantMap> borderless;
    // Exists from the allowed-distinct-widths tag to the end of the borderless block; width tags
    // outside that span are ignored.
    std::optional<QVariantList> distinctWidths;
    std::optional<QVariantList> extensions;
    std::optional<QVariantMap> extension;

    std::optional<QVariantList> inkSets;
    std::optional<QVariantMap> inkSet;

    // The start tag of epson:htm-config empties options, modules and inkSetData, and endHtmConfig
    // copies them into the printer.
    QVariantMap options;
    QVariantList modules;
    QVariantMap inkSetData;
    // module and resourceIds describe one epson:htm element and are emptied by startModule.
    QVariantMap module;
    QVariantMap resourceIds;
    // Read from the start tag and held until the end tag, when the text with the values it names
    // is complete.
    std::optional<QString> inkSetName;

    QVariantList capabilities;
    // Indexed like modeKinds.
    std::array<QVariantList, 4> modeLists;
    std::array<QVariantMap, 4> modeEntries;

    QVariantMap proofer;
    QVariantMap measurements;
    std::optional<QString> measurementName;
    QVariantMap measurement;
    QVariantMap chartLayout;
};

MVXManagePrintingParsingDelegate::MVXManagePrintingParsingDelegate() : _current(std::make_unique<Current>()) {}

// Must stay where Current is fully defined: destroying the unique_ptr needs the complete type, and
// the header only declares it.
MVXManagePrintingParsingDelegate::~MVXManagePrintingParsingDelegate() = default;

bool MVXManagePrintingParsingDelegate::parse(const QByteArray &xml, const QString &source)
{
    _source = source;
    // The open text and the last tag belong to one document and are reset; the tables and _current
    // stay as the previous call left them.
    _lastStarted.clear();
    _text.reset();

    // Runs before the stream reader starts, so a document refused here changes neither the tables
    // nor the current values.
    if (const platform::Result<void> checked = platform::checkXmlAttributeCounts(xml); !checked) {
        qCWarning(lcPrinters, "Error parsing Printer-XML: %s (%s)", qPrintable(checked.error().description),
                  qPrintable(source));
        return false;
    }
    QXmlStreamReader reader(xml);
    // With namespace processing on, a prefix without a declaration would be an error; with it off,
    // such a document is still read.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Qt would expand the entities it declares.
            reader.raiseError(QStringLiteral("a document type declaration is not read"));
            // raiseError makes atEnd true, so the loop ends and the error is reported below.
            break;
        case QXmlStreamReader::StartElement:
            // The handler runs before _lastStarted changes, so inside it _lastStarted still names
            // the start tag before this one. include and margins depend on that order.
            startElement(reader.qualifiedName(), reader.attributes());
            _lastStarted = reader.qualifiedName().toString();
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName());
            break;
        case QXmlStreamReader::Characters:
            // Text may come in several pieces, for instance around a comment or a CDATA section,
            // so it is appended. While no text element is open, it is dropped.
            if (_text)
                _text->append(reader.text());
            break;
        default:
            break;
        }
    }
    // Printers and aliases whose end tags came before the error are already in the tables; one
    // still open has not been added.
    if (!reader.hasError())
        return true;
    const QString error = QStringLiteral("Error code %1 %2 (%3, line %4)")
                              .arg(int(reader.error()))
                              .arg(reader.errorString(), source)
                              .arg(reader.lineNumber());
    qCWarning(lcPrinters, "Error parsing Printer-XML: %s", qPrintable(error));
    qCWarning(lcPrinters, "Error occurred during XML processing");
    return false;
}

void MVXManagePrintingParsingDelegate::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    if (isTextElement(name))
        _text = QString();

    if (name == u"printer") {
        startPrinter(attributes);
    } else if (name == u"printer-alias") {
        startAlias(attributes);
    } else if (name == u"xi:include") {
        include(attributes);
    } else if (name == u"color-workflow-type") {
        putIfPresent(c.printer, QStringLiteral("color-workflow-type"), attribute(attributes, QLatin1String("mac")));
    } else if (name == u"paper-sources") {
        // A new empty list, so an empty paper-sources element gives an empty list and not the one
        // read before.
        c.paperSources.emplace();
    } else if (name == u"paper-source") {
        startPaperSource(attributes);
    } else if (name == u"descriptive-name") {
        c.descriptiveName = QString();
    } else if (name == u"borderless") {
        c.borderless.emplace();
    } else if (name == u"allowed-width") {
        c.allowedWidth = rangeDictionary(attributes);
    } else if (name == u"allowed-length") {
        c.allowedLength = rangeDictionary(attributes);
    } else if (name == u"epson:paper-source-id" || name == u"canon:paper-source-id") {
        // Both prefixes write the same slot; if a block holds both elements, the later one counts.
        c.paperSourceId = integerAttribute(attributes, QLatin1String("value"));
    } else if (name == u"margins") {
        margins(attributes);
    } else if (name == u"margins-extents") {
        c.marginExtents = marginDictionary(attributes);
    } else if (name == u"epson:borderless-extents") {
        c.borderlessExtents = marginDictionary(attributes);
    } else if (name == u"allowed-distinct-widths") {
        c.distinctWidths.emplace();
    } else if (name == u"width") {
        if (c.distinctWidths)
            c.distinctWidths->append(numberAttribute(attributes, QLatin1String("value")));
    } else if (name == u"extensions") {
        c.extensions.emplace();
    } else if (name == u"extension") {
        // Reset first, so that an extension without a name leaves the slot empty and endExtension
        // skips it. ink-set below works the same way.
        c.extension.reset();
        if (const std::optional<QString> extensionName = attribute(attributes, QLatin1String("name")))
            c.extension = QVariantMap{{QStringLiteral("name"), *extensionName}};
        else
            qCWarning(lcPrinters, "%s: extension without a name skipped", qPrintable(_source));
    } else if (name == u"ink-sets") {
        c.inkSets.emplace();
    } else if (name == u"ink-set") {
        c.inkSet.reset();
        if (const std::optional<QString> inkSetName = attribute(attributes, QLatin1String("name")))
            c.inkSet = QVariantMap{{QStringLiteral("name"), *inkSetName}};
        else
            qCWarning(lcPrinters, "%s: ink set without a name skipped", qPrintable(_source));
    } else if (name == u"epson:htm-config") {
        c.options.clear();
        c.modules.clear();
        c.inkSetData.clear();
    } else if (name == u"epson:htm") {
        startModule(attributes);
    } else if (name == u"epson:ink-set-data") {
        c.inkSetName = attribute(attributes, QLatin1String("ink-set"));
    } else if (name == u"capabilities") {
        c.capabilities.clear();
    } else if (modeStart(name, attributes) || prooferStart(name, attributes)) {
        // handled
    } else {
        optionsStart(name, attributes);
    }
}

void MVXManagePrintingParsingDelegate::endElement(QStringView name)
{
    Current &c = *_current;
    // Copied before the reset, since the branches below need the text that the closing element
    // collected.
    const QString text = _text.value_or(QString());
    if (isTextElement(name))
        _text.reset();

    if (name == u"printer") {
        endPrinter();
    } else if (name == u"printer-alias") {
        // An alias goes into the table at its end tag, when an include inside it has already been
        // recorded. A later alias of the same model replaces the earlier one.
        if (c.aliasValid)
            _aliases.insert(c.alias.value(QStringLiteral("model")).toString(), c.alias);
    } else if (name == u"paper-source") {
        endPaperSource();
    } else if (name == u"descriptive-name") {
        c.descriptiveName = text;
    } else if (name == u"default") {
        endDefault();
    } else if (name == u"borderless") {
        endBorderless();
    } else if (name == u"extension") {
        endExtension();
    } else if (name == u"ink-set") {
        endInkSet();
    } else if (name == u"epson:htm-config") {
        endHtmConfig();
    } else if (name == u"epson:htm") {
        // The key is left out when the module had no epson:resource-id with an ink set.
        if (!c.resourceIds.isEmpty())
            c.module.insert(QStringLiteral("resource-ids"), c.resourceIds);
        c.modules.append(c.module);
    } else if (name == u"epson:ink-set-data") {
        const QList<quint32> values = MVXXmlValue::hexadecimalList(text);
        // Without values the ink set gets no entry, and no line is logged.
        if (values.isEmpty())
            return;
        if (!c.inkSetName) {
            qCWarning(lcPrinters, "%s: ink-set data without an ink set skipped", qPrintable(_source));
            return;
        }
        QVariantList list;
        for (const quint32 value : values)
            list.append(value);
        c.inkSetData.insert(*c.inkSetName, list);
    } else if (name == u"capabilities") {
        c.printer.insert(QStringLiteral("capabilities"), c.capabilities);
    } else if (name == u"capability") {
        c.capabilities.append(text);
    } else if (name == u"epson:spectroproofer") {
        // Stored even when empty, so the proofer dictionary has this key in any case.
        c.proofer.insert(QStringLiteral("measurement"), c.measurements);
        c.printer.insert(QStringLiteral("spectroproofer"), c.proofer);
    } else if (name == u"measurement") {
        // Keyed by type, so a second measurement of the same type replaces the first.
        if (c.measurementName)
            c.measurements.insert(*c.measurementName, c.measurement);
    } else if (name == u"chart-layout") {
        endChartLayout();
    } else {
        for (std::size_t kind = 0; kind < modeKinds().size(); ++kind) {
            const ModeKind &mode = modeKinds()[kind];
            if (name == mode.listElement) {
                c.printer.insert(mode.printerKey, c.modeLists[kind]);
            } else if (name == mode.entryElement) {
                // modeStart has already put in the number; the text joins it here. A platen gap
                // entry with the number 2 and the text Wide ends as value 2 and platen-gap-mode
                // Wide.
                c.modeEntries[kind].insert(mode.entryKey, text);
                c.modeLists[kind].append(c.modeEntries[kind]);
            }
        }
    }
}

void MVXManagePrintingParsingDelegate::startPrinter(const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    const std::optional<QVariantMap> printer = identity(attributes, "printer");
    // An empty map takes over when the identity is incomplete, so the children of a skipped
    // printer do not write into the printer before it.
    c.printer = printer.value_or(QVariantMap());
    c.printerValid = printer.has_value();
    c.printerOpen = true;
}

void MVXManagePrintingParsingDelegate::endPrinter()
{
    Current &c = *_current;
    // Cleared before the early return, so the flag is right for skipped printers too.
    c.printerOpen = false;
    if (!c.printerValid)
        return;
    putIfPresent(c.printer, QStringLiteral("paper-sources"), c.paperSources);
    putIfPresent(c.printer, QStringLiteral("ink-sets"), c.inkSets);
    // A model met again replaces the earlier entry as a whole; the two are not merged.
    _printers.insert(c.printer.value(QStringLiteral("model")).toString(), c.printer);
}

void MVXManagePrintingParsingDelegate::startAlias(const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    const std::optional<QVariantMap> alias = identity(attributes, "printer alias");
    c.alias = alias.value_or(QVariantMap());
    c.aliasValid = alias.has_value();
    // An alias without base-model is kept and just lacks the key.
    putIfPresent(c.alias, QStringLiteral("base-model"), attribute(attributes, QLatin1String("base-model")));
}

std::optional<QVariantMap> MVXManagePrintingParsingDelegate::identity(const QXmlStreamAttributes &attributes,
                                                                      const char *what) const
{
    const std::optional<QString> manufacturer = attribute(attributes, QLatin1String("manufacturer"));
    const std::optional<QString> model = attribute(attributes, QLatin1String("model"));
    if (!manufacturer || !model) {
        qCWarning(lcPrinters, "%s: %s without manufacturer or model skipped", qPrintable(_source), what);
        return std::nullopt;
    }
    return QVariantMap{{QStringLiteral("manufacturer"), *manufacturer}, {QStringLiteral("model"), *model}};
}

void MVXManagePrintingParsingDelegate::include(const QXmlStreamAttributes &attributes)
{
    const std::optional<QString> base = attribute(attributes, QLatin1String("xml:base"));
    const std::optional<QString> href = attribute(attributes, QLatin1String("href"));
    if (!base || !href) {
        qCWarning(lcPrinters, "%s: xi:include without xml:base or href skipped", qPrintable(_source));
        return;
    }
    const QVariantMap include = {{QStringLiteral("xml-base"), *base}, {QStringLiteral("href"), *href}};
    // Only an include that is the first child of an alias belongs to the alias.
    if (_lastStarted == u"printer-alias") {
        _current->alias.insert(QStringLiteral("xi:include"), include);
        return;
    }
    // A second include for the same printer replaces the first, since both use one key.
    Current &c = *_current;
    c.printer.insert(QStringLiteral("xi:include"), include);
    // After its end tag the printer read last is already in the table; the
    // include still belongs to it there.
    if (c.printerValid && !c.printerOpen)
        _printers.insert(c.printer.value(QStringLiteral("model")).toString(), c.printer);
}

void MVXManagePrintingParsingDelegate::startPaperSource(const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    c.paperSource.clear();
    // type counts only with a name, and manual only with both: a source with name and manual but
    // no type stores just the name. cutter below does not depend on them.
    if (const std::optional<QString> name = attribute(attributes, QLatin1String("name"))) {
        c.paperSource.insert(QStringLiteral("name"), *name);
        if (const std::optional<QString> type = attribute(attributes, QLatin1String("type"))) {
            c.paperSource.insert(QStringLiteral("type"), *type);
            if (const std::optional<QString> manual = attribute(attributes, QLatin1String("manual")))
                c.paperSource.insert(QStringLiteral("manual"), MVXXmlValue::boolean(*manual));
        }
    }
    putIfPresent(c.paperSource, QStringLiteral("cutter"), attribute(attributes, QLatin1String("cutter")));
}

void MVXManagePrintingParsingDelegate::endPaperSource()
{
    Current &c = *_current;
    putIfPresent(c.paperSource, QStringLiteral("default"), c.defaults);
    putIfPresent(c.paperSource, QStringLiteral("descriptive-name"), c.descriptiveName);
    putIfPresent(c.paperSource, QStringLiteral("borderless"), c.borderless);
    // A source is dropped when no paper-sources tag has been read so far.
    if (c.paperSources)
        c.paperSources->append(c.paperSource);
    c.borderless.reset();
}

void MVXManagePrintingParsingDelegate::endDefault()
{
    Current &c = *_current;
    // This only logs: the default is still built from what is there. As the slots carry over, the
    // line appears when a value has not been read at all, or when a chart layout has cleared the
    // margins.
    if (!c.margins || !c.allowedWidth || !c.allowedLength || !c.paperSourceId)
        qCWarning(lcPrinters, "%s: paper-source default without margins, allowed sizes or paper-source id",
                  qPrintable(_source));
    // Built from nothing, so a new default takes over no keys from the old one except through the
    // shared slots.
    QVariantMap defaults;
    putIfPresent(defaults, QStringLiteral("margins"), c.margins);
    putIfPresent(defaults, QStringLiteral("allowed-width"), c.allowedWidth);
    putIfPresent(defaults, QStringLiteral("allowed-length"), c.allowedLength);
    putIfPresent(defaults, QStringLiteral("paper-source-id"), c.paperSourceId);
    putIfPresent(defaults, QStringLiteral("margins-extents"), c.marginExtents);
    c.marginExtents.reset();
    c.defaults = defaults;
}

void MVXManagePrintingParsingDelegate::endBorderless()
{
    Current &c = *_current;
    // The start tag creates this map, but a paper-source end tag in between would clear it, and
    // the lines below dereference it.
    if (!c.borderless)
        c.borderless.emplace();
    // With an allowed-length of 10 to 100 in the default and none in the borderless block, the
    // borderless block gets 10 to 100 as well.
    putIfPresent(*c.borderless, QStringLiteral("allowed-length"), c.allowedLength);
    putIfPresent(*c.borderless, QStringLiteral("allowed-distinct-widths"), c.distinctWidths);
    putIfPresent(*c.borderless, QStringLiteral("extensions"), c.extensions);
    putIfPresent(*c.borderless, QStringLiteral("borderless-extents"), c.borderlessExtents);
    putIfPresent(*c.borderless, QStringLiteral("paper-source-id"), c.paperSourceId);
    putIfPresent(*c.borderless, QStringLiteral("margins-extents"), c.marginExtents);
    // Without these resets, the next block lacking the elements would show the widths or extents
    // of this one.
    c.distinctWidths.reset();
    c.marginExtents.reset();
}

void MVXManagePrintingParsingDelegate::margins(const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    // Stays in force for later defaults and extensions until other margins are read or a chart
    // layout starts.
    c.margins = marginDictionary(attributes);
    // Margins directly after an extension's start tag reach it at once; the
    // extension's end stores the current margins again.
    if (_lastStarted == u"extension" && c.extension)
        c.extension->insert(QStringLiteral("margins"), *c.margins);
}

void MVXManagePrintingParsingDelegate::endExtension()
{
    Current &c = *_current;
    if (!c.extension)
        return;
    // An extension without its own margins gets the ones read last, such as those of the extension
    // before it.
    putIfPresent(*c.extension, QStringLiteral("margins"), c.margins);
    // With no extensions tag read so far, the extension is dropped.
    if (c.extensions)
        c.extensions->append(*c.extension);
}

void MVXManagePrintingParsingDelegate::endInkSet()
{
    Current &c = *_current;
    if (!c.inkSet)
        return;
    // Takes the ink set's own name if it has one, otherwise the last name read, which may be that
    // of a paper source.
    putIfPresent(*c.inkSet, QStringLiteral("descriptive-name"), c.descriptiveName);
    if (c.inkSets)
        c.inkSets->append(*c.inkSet);
}

// The last handler startElement tries; a name that matches nothing here is ignored without a log
// line.
void MVXManagePrintingParsingDelegate::optionsStart(QStringView name, const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    static const std::array<std::pair<QStringView, QStringView>, 2> hexOptions = {{
        {u"epson:extended-options", u"extended-options_value"},
        {u"epson:borderless-extended-options", u"borderless-extended-options_value"},
    }};
    for (const auto &[element, key] : hexOptions) {
        if (name == element) {
            // A value that does not parse leaves the key out, yet the element counts as handled.
            if (const std::optional<quint32> value = MVXXmlValue::hexadecimal(attributes.value(QLatin1String("value"))))
                c.options.insert(key.toString(), *value);
            return;
        }
    }
    static const std::array<std::pair<QStringView, QStringView>, 5> modulePaths = {{
        {u"epson:htm-plugin", u"htm-plugin"},
        {u"epson:mw-plugin", u"mw-plugin"},
        {u"epson:ht-plugin", u"ht-plugin"},
        {u"epson:cdg-plugin", u"cdg-plugin"},
        {u"epson:isv-tool", u"isv-tool"},
    }};
    for (const auto &[element, key] : modulePaths) {
        if (name == element) {
            // Plug-in paths go into the module, not into options, so they count inside an
            // epson:htm element; startModule clears anything set before it.
            putIfPresent(c.module, key.toString(), attribute(attributes, QLatin1String("path")));
            return;
        }
    }
    if (name == u"epson:print-color-format") {
        // Stored even when the attribute is missing, unlike the hexadecimal options above.
        c.options.insert(QStringLiteral("print-color-format"), integerAttribute(attributes, QLatin1String("value")));
    } else if (name == u"epson:default-gamma") {
        c.options.insert(QStringLiteral("default-gamma"), integerAttribute(attributes, QLatin1String("value")));
    } else if (name == u"epson:microweaving") {
        c.options.insert(QStringLiteral("microweaving-process-in-printer"),
                         MVXXmlValue::boolean(attributes.value(QLatin1String("process-in-printer"))));
    } else if (name == u"epson:resource-id") {
        // Keyed by ink set, so one module can carry a different id for each; an ink set named
        // twice keeps the later id.
        if (const std::optional<QString> inkSet = attribute(attributes, QLatin1String("ink-set")))
            c.resourceIds.insert(*inkSet, integerAttribute(attributes, QLatin1String("value")));
        else
            qCWarning(lcPrinters, "%s: resource id without an ink set skipped", qPrintable(_source));
    } else if (name == u"epson:rsrc-file") {
        // The two attributes are taken independently: a path without an ink set is still stored.
        putIfPresent(c.module, QStringLiteral("rsrc-file-path"), attribute(attributes, QLatin1String("path")));
        putIfPresent(c.module, QStringLiteral("ink-set"), attribute(attributes, QLatin1String("ink-set")));
    }
}

void MVXManagePrintingParsingDelegate::startModule(const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    c.module.clear();
    c.resourceIds.clear();
    putLeadingAttributes(c.module, attributes, {"color", "platform"});
}

void MVXManagePrintingParsingDelegate::endHtmConfig()
{
    Current &c = *_current;
    // Left out when empty, while options and htm-config below are stored even when empty.
    if (!c.inkSetData.isEmpty())
        c.options.insert(QStringLiteral("ink-set-data"), c.inkSetData);
    // A second epson:htm-config in the same printer replaces both keys.
    c.printer.insert(QStringLiteral("options"), c.options);
    c.printer.insert(QStringLiteral("htm-config"), c.modules);
}

bool MVXManagePrintingParsingDelegate::modeStart(QStringView name, const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    for (std::size_t kind = 0; kind < modeKinds().size(); ++kind) {
        const ModeKind &mode = modeKinds()[kind];
        if (name == mode.listElement) {
            c.modeLists[kind].clear();
            return true;
        }
        if (name == mode.entryElement) {
            // Assigning the whole map drops the text of the previous entry; endElement adds the
            // new text and appends the entry to its list.
            c.modeEntries[kind] = {{QStringLiteral("value"), integerAttribute(attributes, QLatin1String("value"))}};
            return true;
        }
    }
    return false;
}

bool MVXManagePrintingParsingDelegate::prooferStart(QStringView name, const QXmlStreamAttributes &attributes)
{
    Current &c = *_current;
    if (name == u"epson:spectroproofer") {
        c.proofer.clear();
        c.measurements.clear();
    } else if (name == u"drying-block-height") {
        c.proofer.insert(QStringLiteral("drying-block-height"), numberAttribute(attributes, QLatin1String("value")));
    } else if (name == u"measurement") {
        // The children of a measurement without a type still fill the map, but endElement does not
        // store it.
        c.measurementName = attribute(attributes, QLatin1String("type"));
        c.measurement.clear();
        if (!c.measurementName)
            qCWarning(lcPrinters, "%s: measurement without a type skipped", qPrintable(_source));
    } else if (name == u"sheet-min-size") {
        c.measurement.insert(QStringLiteral("sheet-min-size"), sizeValue(attributes));
    } else if (name == u"chart-layout") {
        c.chartLayout.clear();
        // Clears the shared slot so that a chart layout without margins does not pick up those of
        // a paper source. This lasts beyond the chart: later defaults and extensions have no
        // margins until a margins tag is read.
        c.margins.reset();
    } else if (name == u"patch-size") {
        c.chartLayout.insert(QStringLiteral("patch-size"), sizeValue(attributes));
    } else if (name == u"area-max") {
        c.chartLayout.insert(QStringLiteral("area-max"), sizeValue(attributes));
    } else if (name == u"suggested-max-height") {
        c.chartLayout.insert(QStringLiteral("suggested-max-height"), numberAttribute(attributes, QLatin1String("value")));
    } else if (name == u"paper-feed-sendor-strip") {
        // The element's name is misspelt in the definitions as published; the
        // correct spelling is not used by any file.
        c.chartLayout.insert(QStringLiteral("paper-feed-sensor-strip-left"), numberAttribute(attributes, QLatin1String("left")));
        c.chartLayout.insert(QStringLiteral("paper-feed-sensor-strip-width"), numberAttribute(attributes, QLatin1String("width")));
    } else {
        return false;
    }
    return true;
}

void MVXManagePrintingParsingDelegate::endChartLayout()
{
    Current &c = *_current;
    // Margins found here were read after the chart-layout tag, because that tag cleared the slot.
    putIfPresent(c.chartLayout, QStringLiteral("margins"), c.margins);
    // Held in the measurement until its end tag; a second chart layout in the same measurement
    // replaces the first.
    c.measurement.insert(QStringLiteral("chart-layout"), c.chartLayout);
}
