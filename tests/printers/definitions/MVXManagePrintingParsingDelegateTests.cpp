/*
 * Feeds printer definitions in XML to the parsing delegate and compares the dictionaries it
 * collects. The large comparison turns the result into JSON and walks it beside an expected text,
 * allowing for float rounding; value types that JSON cannot show are checked apart. Further tests
 * pin down what the reader carries from one element or file to the next, and what survives an
 * error. A reader keeps its printers and its last read values between calls of parse(), so whether
 * a test uses one reader or a fresh one matters.
 */
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"

#include "CrowdedXml.h"
#include "LogCapture.h"
#include "PrinterDefinitionFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSizeF>

#include <gtest/gtest.h>

namespace {

// The parsed dictionaries as JSON: sizes become {"width", "height"}.
QJsonValue toJson(const QVariant &value)
{
    // Sizes need a case of their own ahead of the fallback at the end, since a QSizeF has no JSON
    // value to convert to.
    if (value.typeId() == QMetaType::QSizeF) {
        const QSizeF size = value.toSizeF();
        return QJsonObject{{"width", size.width()}, {"height", size.height()}};
    }
    // Maps and lists are walked here instead of being handed to fromVariant(), because sizes may
    // sit at any depth inside them.
    if (value.typeId() == QMetaType::QVariantMap) {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), toJson(it.value()));
        return object;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QJsonArray array;
        for (const QVariant &element : value.toList())
            array.append(toJson(element));
        return array;
    }
    // JSON has one kind of number, so int, unsigned int and float look alike from here on. The
    // test of the large definition checks those types on the variants themselves.
    return QJsonValue::fromVariant(value);
}

// Numbers are compared with the precision of the 32-bit floats they are held in.
void expectJsonNear(const QJsonValue &actual, const QJsonValue &expected, const QString &path)
{
    // Each level of the recursion adds its path to the trace, so a failure deep inside names its
    // place, such as printer.paper-sources[2].default.margins.left.
    SCOPED_TRACE(path.toStdString());
    // A fatal check leaves just this call. The caller goes on with the next key or element, so one
    // run can report several differences.
    ASSERT_EQ(actual.type(), expected.type());
    if (expected.isObject()) {
        const QJsonObject a = actual.toObject();
        const QJsonObject e = expected.toObject();
        // QJsonObject keeps its keys sorted, so their order in the XML plays no part. A key that
        // is missing from actual fails here and again below, where its undefined value has the
        // wrong type.
        EXPECT_EQ(a.keys(), e.keys());
        for (const QString &key : e.keys())
            expectJsonNear(a.value(key), e.value(key), path + QLatin1Char('.') + key);
    } else if (expected.isArray()) {
        const QJsonArray a = actual.toArray();
        const QJsonArray e = expected.toArray();
        // Arrays of different lengths are not compared any further, as the index could run past
        // the end of the shorter one.
        ASSERT_EQ(a.size(), e.size());
        for (qsizetype i = 0; i < e.size(); ++i)
            expectJsonNear(a.at(i), e.at(i), path + QStringLiteral("[%1]").arg(i));
    } else if (expected.isDouble()) {
        // The tolerance is relative above 1 and a fixed 1e-5 below it. For 43.2 it is 0.000432,
        // far more than the error of the nearest 32-bit float, which is under a millionth; for 0
        // it stays 1e-5 and does not vanish.
        EXPECT_NEAR(actual.toDouble(), expected.toDouble(), 1e-5 * std::max(1.0, std::abs(expected.toDouble())));
    } else {
        EXPECT_EQ(actual, expected);
    }
}

QJsonObject parseJson(const char *text)
{
    QJsonParseError error;
    // A slip in an expected text is reported with Qt's own message. The object is then empty, so
    // the comparison that uses it fails as well.
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QByteArray definition(const char *printers)
{
    // The wrapper declares no namespaces, although some tests put xi:include and
    // epson:paper-source-id inside. The reader has to accept such prefixed names as they are
    // written.
    return QByteArray("<printer-data><printers>") + printers + "</printers></printer-data>";
}

// The raw string needs its json delimiter: the text holds a closing parenthesis followed by a
// quote, after "no cutter", which would end a plain raw string. Some entries fix finer rules.
// Borderless and borderless are both kept, so capabilities are neither folded in case nor merged,
// and the blanks around Soft show that text is not trimmed. An attribute that is absent stays
// absent: roll-nocut has no manual key, while sheet has one that is false.
const char *kExpectedEpson = R"json({
 "manufacturer": "EPSON",
 "model": "SC-P800 Series",
 "xi:include": {"xml-base": "media/", "href": "media-SC-P800.xml"},
 "color-workflow-type": "rgb",
 "paper-sources": [
  {"name": "sheet", "type": "sheet", "manual": false, "descriptive-name": "Sheet Feeder",
   "default": {"allowed-width": {"min": 8.9, "max": 43.2}, "allowed-length": {"min": 12.7, "max": 111.8},
               "paper-source-id": 1, "margins": {"left": 0.3, "top": 0.3, "right": 0.3, "bottom": 1.4}}},
  {"name": "manual", "type": "sheet", "manual": true, "descriptive-name": "Front Manual & Fine Art",
   "default": {"allowed-width": {"min": 20.3, "max": 43.2}, "allowed-length": {"min": 25.4, "max": 111.8},
               "paper-source-id": 3, "margins": {"left": 0.3, "top": 2, "right": 0.3, "bottom": 2},
               "margins-extents": {"left": 0, "top": 0.5, "right": 0, "bottom": 0.5}}},
  {"name": "roll", "type": "roll", "manual": false, "cutter": "auto", "descriptive-name": "Roll Paper",
   "default": {"allowed-width": {"min": 25.4, "max": 43.2}, "allowed-length": {"min": 12.7, "max": 1500},
               "paper-source-id": 8, "margins": {"left": 0.3, "top": 0, "right": 0.3, "bottom": 0}},
   "borderless": {"allowed-length": {"min": 8.9, "max": 1500},
                  "allowed-distinct-widths": [25.4, 43.2],
                  "extensions": [
                   {"name": "standard", "margins": {"left": -0.25, "top": -0.5, "right": -0.25, "bottom": -0.5}},
                   {"name": "minimum", "margins": {"left": -0.25, "top": -0.5, "right": -0.25, "bottom": -0.5}}],
                  "borderless-extents": {"left": 0.5, "top": 0, "right": 0.5, "bottom": 0},
                  "paper-source-id": 9}},
  {"name": "roll-nocut", "type": "roll", "descriptive-name": "Roll Paper (no cutter)",
   "default": {"allowed-width": {"min": 25.4, "max": 43.2}, "allowed-length": {"min": 12.7, "max": 1500},
               "paper-source-id": 8, "margins": {"left": 0.3, "top": 0, "right": 0.3, "bottom": 0}}}
 ],
 "ink-sets": [
  {"name": "PK", "descriptive-name": "Photo Black"},
  {"name": "MK", "descriptive-name": "Matte Black"},
  {"name": "PK-MK", "descriptive-name": "Matte Black"}
 ],
 "options": {"extended-options_value": 31, "print-color-format": 2, "microweaving-process-in-printer": true,
             "default-gamma": 18, "ink-set-data": {"PK": [10, 11, 31]}},
 "htm-config": [
  {"color": "rgb", "platform": "x86_64", "htm-plugin": "SC-P800/htm.so", "mw-plugin": "SC-P800/mw.so",
   "resource-ids": {"PK": 128, "MK": 129}, "rsrc-file-path": "SC-P800/rsrc.bin", "ink-set": "PK"},
  {"color": "gray", "ht-plugin": "SC-P800/ht.so", "cdg-plugin": "SC-P800/cdg.so", "isv-tool": "SC-P800/isv"}
 ],
 "capabilities": ["Borderless", "borderless", "SpectroProofer"],
 "platen-gap-modes": [{"value": 0, "platen-gap-mode": "Auto"}, {"value": 2, "platen-gap-mode": "Wide"}],
 "roll-tension-modes": [{"value": 1, "roll-tension-mode": "Normal"}],
 "cutting-adjustment-modes": [{"value": 0, "cutting-adjustment-mode": "Standard"}],
 "feed-roller-types": [{"value": 1, "feed-roller-type": " Soft "}],
 "spectroproofer": {
  "drying-block-height": 2.5,
  "measurement": {
   "ILS30": {"sheet-min-size": {"width": 21, "height": 29.7},
             "chart-layout": {"margins": {"left": 1, "top": 2, "right": 1, "bottom": 3},
                              "patch-size": {"width": 0.6, "height": 0.6}, "area-max": {"width": 40, "height": 100},
                              "suggested-max-height": 50,
                              "paper-feed-sensor-strip-left": 1.5, "paper-feed-sensor-strip-width": 2}},
   "ILS20": {"sheet-min-size": {"width": 25.4, "height": 25.4},
             "chart-layout": {"patch-size": {"width": 0.8, "height": 0.8}, "area-max": {"width": 40, "height": 80}}}
  }
 }
})json";

} // namespace

TEST(MVXManagePrintingParsingDelegate, ReadsTheEpsonDefinitionIntoItsDictionaries)
{
    MVXManagePrintingParsingDelegate reader;
    ASSERT_TRUE(reader.parse(PrinterDefinitionFixtures::epsonDefinition(), QStringLiteral("epson")));

    // Printers are filed under their model name. The check is fatal because the comparison below
    // looks up this very key.
    ASSERT_EQ(reader.parsedPrinters().keys(), QStringList{QStringLiteral("SC-P800 Series")});
    expectJsonNear(toJson(reader.parsedPrinters().value(QStringLiteral("SC-P800 Series"))),
                   parseJson(kExpectedEpson), QStringLiteral("printer"));
    // Aliases are kept in a map of their own, under their own model name. An alias names its base
    // model and brings its own include; the data of the base printer is not copied into it.
    expectJsonNear(toJson(reader.parsedPrinterAliases()), parseJson(R"({"SC-PX3V": {
        "manufacturer": "EPSON", "model": "SC-PX3V", "base-model": "SC-P800 Series",
        "xi:include": {"xml-base": "media/", "href": "media-SC-PX3V.xml"}}})"),
                   QStringLiteral("aliases"));

    // The value kinds that callers rely on (JSON does not show them).
    const QVariantMap printer = reader.parsedPrinters().value(QStringLiteral("SC-P800 Series")).toMap();
    const QVariantMap options = printer.value(QStringLiteral("options")).toMap();
    // Extended options are unsigned while the colour format beside them is a signed int. Both
    // would be plain numbers in the JSON comparison.
    EXPECT_EQ(options.value(QStringLiteral("extended-options_value")).typeId(), QMetaType::UInt);
    EXPECT_EQ(options.value(QStringLiteral("print-color-format")).typeId(), QMetaType::Int);
    const QVariantMap sheet = printer.value(QStringLiteral("paper-sources")).toList().first().toMap();
    const QVariantMap defaults = sheet.value(QStringLiteral("default")).toMap();
    // Lengths are held as 32-bit floats, which is why the comparison above allows a tolerance.
    EXPECT_EQ(defaults.value(QStringLiteral("margins")).toMap().value(QStringLiteral("left")).typeId(),
              QMetaType::Float);
    EXPECT_EQ(defaults.value(QStringLiteral("paper-source-id")).typeId(), QMetaType::Int);
    EXPECT_EQ(sheet.value(QStringLiteral("manual")).typeId(), QMetaType::Bool);
}

TEST(MVXManagePrintingParsingDelegate, CurrentValuesCarryOverAcrossFiles)
{
    // Both files go through the same reader, since the values carried over live in it. Its
    // printers live there too: the one from the first file is still found after the second parse.
    MVXManagePrintingParsingDelegate reader;
    ASSERT_TRUE(reader.parse(PrinterDefinitionFixtures::epsonDefinition(), QStringLiteral("first")));
    // A printer of the next file without paper sources, ink sets or a default
    // of its own takes those read last.
    ASSERT_TRUE(reader.parse(definition(R"(
        <printer manufacturer="EPSON" model="Stylus Pro 3880"/>
        <printer manufacturer="EPSON" model="Stylus Pro 4880">
         <paper-sources><paper-source name="sheet" type="sheet" manual="no"/></paper-sources>
        </printer>)"),
                             QStringLiteral("second")));

    const QVariantMap first = reader.parsedPrinters().value(QStringLiteral("SC-P800 Series")).toMap();
    const QVariantMap plain = reader.parsedPrinters().value(QStringLiteral("Stylus Pro 3880")).toMap();
    // The empty printer element took over the complete lists of the printer before it.
    EXPECT_EQ(plain.value(QStringLiteral("paper-sources")), first.value(QStringLiteral("paper-sources")));
    EXPECT_EQ(plain.value(QStringLiteral("ink-sets")), first.value(QStringLiteral("ink-sets")));
    // Options are not among the values carried over. A printer without an options element has no
    // such key, although the printer read before it had one.
    EXPECT_FALSE(plain.contains(QStringLiteral("options")));

    const QVariantMap sheet =
        reader.parsedPrinters().value(QStringLiteral("Stylus Pro 4880")).toMap().value(QStringLiteral("paper-sources")).toList().first().toMap();
    // The source read last in the first file is roll-nocut, so its default is the one that the
    // sheet source of the second file takes over, with widths from 25.4 to 43.2.
    const QVariantMap lastRoll = first.value(QStringLiteral("paper-sources")).toList().last().toMap();
    EXPECT_EQ(sheet.value(QStringLiteral("default")), lastRoll.value(QStringLiteral("default")));
    // The descriptive name read last was an ink set's.
    EXPECT_EQ(sheet.value(QStringLiteral("descriptive-name")).toString(), QStringLiteral("Matte Black"));
    // The borderless settings of a source stay with that source, even though a roll of the first
    // file had some.
    EXPECT_FALSE(sheet.contains(QStringLiteral("borderless")));
}

TEST(MVXManagePrintingParsingDelegate, ElementOrderRules)
{
    // One document holds several rules at once: model A appears twice, alias B has another child
    // ahead of its include, alias C has no children, and the last printer lacks a manufacturer.
    MVXManagePrintingParsingDelegate reader;
    ASSERT_TRUE(reader.parse(definition(R"(
        <printer manufacturer="EPSON" model="A">
         <paper-sources>
          <paper-source name="roll" type="roll" manual="no">
           <default><allowed-width min="1" max="2"/><allowed-length min="1" max="2"/>
            <epson:paper-source-id value="1"/><margins left="1" top="1" right="1" bottom="1"/></default>
           <borderless>
            <extensions>
             <extension name="late"><note/><margins left="7" top="7" right="7" bottom="7"/></extension>
            </extensions>
           </borderless>
          </paper-source>
         </paper-sources>
        </printer>
        <printer manufacturer="EPSON" model="A"><color-workflow-type mac="second"/></printer>
        <printer-alias manufacturer="EPSON" model="B" base-model="A">
         <note/><xi:include xml:base="x/" href="late.xml"/>
        </printer-alias>
        <printer-alias manufacturer="EPSON" model="C" base-model="A"/>
        <printer model="no manufacturer"/>)"),
                             QStringLiteral("rules")));

    // The same model again: the one read last wins.
    const QVariantMap printer = reader.parsedPrinters().value(QStringLiteral("A")).toMap();
    EXPECT_EQ(printer.value(QStringLiteral("color-workflow-type")).toString(), QStringLiteral("second"));
    // Four things are counted by this single entry: the two elements for A share one key, the
    // aliases are not filed among the printers, and the printer without a manufacturer is not
    // recorded.
    EXPECT_EQ(reader.parsedPrinters().size(), 1);

    // An include that is not the alias's first child belongs to the printer read last.
    EXPECT_FALSE(reader.parsedPrinterAliases().value(QStringLiteral("B")).toMap().contains(QStringLiteral("xi:include")));
    // The include written inside alias B ends up in A, whose second element was the last printer
    // read before it.
    EXPECT_EQ(printer.value(QStringLiteral("xi:include")).toMap().value(QStringLiteral("href")).toString(),
              QStringLiteral("late.xml"));
    // B is recorded although its include went elsewhere, and C although it has no include at all.
    EXPECT_EQ(reader.parsedPrinterAliases().size(), 2);

    // A fresh reader is needed here. The one above has already read margins of 1 and 7, and those
    // would carry over; in this one, 7 can come from nowhere but the first extension.
    MVXManagePrintingParsingDelegate first;
    ASSERT_TRUE(first.parse(definition(R"(
        <printer manufacturer="EPSON" model="A">
         <paper-sources><paper-source name="roll" type="roll" manual="no"><borderless><extensions>
          <extension name="late"><note/><margins left="7" top="7" right="7" bottom="7"/></extension>
          <extension name="nameless-margins"/>
          <extension/>
         </extensions></borderless></paper-source></paper-sources>
        </printer>)"),
                            QStringLiteral("extensions")));
    // A missing key on the way gives an empty map or list, and the size check after it then fails.
    // first() is the exception: it needs at least one paper source.
    const QVariantList extensions = first.parsedPrinters()
                                        .value(QStringLiteral("A"))
                                        .toMap()
                                        .value(QStringLiteral("paper-sources"))
                                        .toList()
                                        .first()
                                        .toMap()
                                        .value(QStringLiteral("borderless"))
                                        .toMap()
                                        .value(QStringLiteral("extensions"))
                                        .toList();
    // Margins after another child still reach the extension at its end; an
    // extension without margins takes those read last; one without a name is skipped.
    ASSERT_EQ(extensions.size(), 2);
    // The margins of this extension come after a note element, so they are not its first child and
    // still count.
    EXPECT_FLOAT_EQ(extensions.at(0).toMap().value("margins").toMap().value("left").toFloat(), 7.0f);
    // The second extension has a name and no margins of its own; its 7 is the value left over from
    // the extension before it. The third has no name and is the one missing from the count of two.
    EXPECT_FLOAT_EQ(extensions.at(1).toMap().value("margins").toMap().value("top").toFloat(), 7.0f);
}

TEST(MVXManagePrintingParsingDelegate, ParseErrorKeepsThePrintersBeforeIt)
{
    // The log is captured before the parse, as both lines counted below are written while it runs.
    LogCapture log;
    MVXManagePrintingParsingDelegate reader;
    EXPECT_FALSE(reader.parse(PrinterDefinitionFixtures::brokenDefinition(), QStringLiteral("broken")));
    // parse() returns false, yet the printer that was complete before the error stays available. A
    // caller cannot take false to mean that nothing was read.
    EXPECT_EQ(reader.parsedPrinters().keys(), QStringList{QStringLiteral("Stylus Photo R3000")});
    EXPECT_EQ(log.count(QStringLiteral("Error parsing Printer-XML: Error code")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Error occurred during XML processing")), 1);

    // The next file is read as usual.
    EXPECT_TRUE(reader.parse(PrinterDefinitionFixtures::canonDefinition(), QStringLiteral("canon")));
    // An error in one file does not stick to the reader: it can be used again without being reset.
    EXPECT_TRUE(reader.parsedPrinters().contains(QStringLiteral("PRO-1000 series")));
}

// A document type declaration would have Qt expand its entities, inside
// the file or outside; an element with very many attributes takes Qt time
// that grows with their square. Such documents are refused whole.
TEST(MVXManagePrintingParsingDelegate, RefusesDocumentTypesAndCrowdedElements)
{
    // The entity reference sits inside the descriptive name. If the declarations below were
    // expanded, printer A would be recorded with the replaced text, and the check for an empty
    // result would notice it.
    const QByteArray printer = R"(<printer manufacturer="EPSON" model="A"><paper-sources>
  <paper-source name="s" type="sheet"><descriptive-name>x&secret;y</descriptive-name></paper-source>
 </paper-sources></printer>)";
    // The text is a QByteArray and not a char pointer because the cases are joined from pieces at
    // run time; the struct has to own the result.
    struct Case
    {
        const char *name;
        QByteArray xml;
    };
    // The first entity points to a file on disk, the second holds its replacement text in the
    // document itself. Both are refused for the declaration, wherever the text would come from.
    // The third case has no declaration and tests the limit on attributes.
    const Case cases[] = {
        {"outsideEntity",
         "<!DOCTYPE printer-data [ <!ENTITY secret SYSTEM \"file:///etc/hostname\"> ]><printer-data><printers>" +
             printer + "</printers></printer-data>"},
        {"insideEntity", "<!DOCTYPE printer-data [ <!ENTITY secret \"expanded\"> ]><printer-data><printers>" +
                             printer + "</printers></printer-data>"},
        {"crowdedElement", "<printer-data><printers>" + crowdedElement("printer", 1001) + "</printers></printer-data>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture and a new reader for each case let the count of log lines start at zero
        // and keep printers of one case out of the next.
        LogCapture log;
        MVXManagePrintingParsingDelegate reader;
        EXPECT_FALSE(reader.parse(c.xml, QStringLiteral("hostile")));
        // Unlike a syntax error further on in a file, which leaves the printers before it in
        // place, a refusal gives no printers at all.
        EXPECT_TRUE(reader.parsedPrinters().isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("Error parsing Printer-XML")), 1);
    }
}

TEST(MVXManagePrintingParsingDelegate, RecordsIncludesWithoutFollowingThem)
{
    MVXManagePrintingParsingDelegate reader;
    // The XML declaration must be the very first thing in a document, so the raw string starts
    // right behind its parenthesis; a line break ahead of it would be a parse error. For the same
    // reason this text brings its own root elements instead of using definition(), which would put
    // them in front.
    EXPECT_TRUE(reader.parse(R"(<?xml version="1.0"?>
<printer-data><printers>
 <printer manufacturer="EPSON" model="A">
  <xi:include xml:base="/" href="../../../../etc/hostname"/>
 </printer>
</printers></printer-data>)",
                             QStringLiteral("include")));
    // The parse succeeds although the include points far outside the definition's folder. Its href
    // arrives with all its ../ steps, neither shortened nor resolved, so the reader gives no
    // promise about where the path leads.
    const QVariantMap printer = reader.parsedPrinters().value(QStringLiteral("A")).toMap();
    // The include is kept as text for whoever resolves it inside its support folder.
    EXPECT_EQ(printer.value("xi:include").toMap().value("href").toString(), QStringLiteral("../../../../etc/hostname"));
}
