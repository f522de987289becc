/*
 * Builds printer-definition XML in memory and can write four such documents to a support folder.
 * Two templates supply the well-formed documents: one large printer description, varied by
 * workflow, names and an extra halftone module, and one small description with a single sheet
 * source, varied by four strings. The public functions pick the arguments and return the finished
 * bytes, while the malformed document is a literal of its own. No state changes between calls, so
 * they may come in any order. Inserted strings go into the XML unescaped, so they must already be
 * valid as attribute text.
 */
#include "PrinterDefinitionFixtures.h"

#include <QDir>
#include <QFile>

namespace {

// The names an Epson definition gives its printer and the printer's aliases,
// and whether each includes a media file of its own.
struct EpsonNames
{
    // Written twice over: as the printer's own model and as the base-model of its aliases, which
    // keeps the two equal.
    QByteArray model;
    // One printer-alias element results from each entry; an empty list adds nothing after the
    // printer.
    QByteArrayList aliases;
    // False drops the include from the printer and from its aliases alike.
    bool mediaIncludes = true;
};

// The third field is left out, so mediaIncludes keeps its default of true.
const EpsonNames kP800{"SC-P800 Series", {"SC-PX3V"}};

// The caller pastes the result in directly after an opening tag, which makes the include the first
// child of that printer or alias.
QByteArray mediaInclude(const EpsonNames &names, const QByteArray &model)
{
    // An empty array vanishes in the concatenation, so the element that follows becomes the first
    // child instead.
    if (!names.mediaIncludes)
        return {};
    // The file name takes the model up to its first space: "SC-P800 Series" gives
    // media-SC-P800.xml, while "SC-PX3V" has no space and gives media-SC-PX3V.xml. The literal
    // ends with a line break so that the next element starts on its own line.
    return R"(   <xi:include xml:base="media/" href="media-)" + model.split(' ').first() + R"(.xml"/>
)";
}

// The halftone module this platform prints with, through the plug-in `plugin`.
QByteArray printingModule(const QByteArray &plugin)
{
    // The epson prefix is declared on the root element of the template, so this fragment is well
    // formed with namespaces only when placed inside it.
    return R"(    <epson:htm color="rgb" platform="mac">
     <epson:htm-plugin path=")" + plugin + R"("/>
     <epson:ht-plugin path="ht.bin"/>
     <epson:mw-plugin path="mw.bin"/>
     <epson:resource-id value="128" ink-set="PK"/>
    </epson:htm>
)";
}

// The SC-P800 definition under `names`; `printingModule` goes first into its halftone configuration.
QByteArray epsonPrinter(const char *workflow, const QByteArray &printingModule = {}, const EpsonNames &names = kP800)
{
    // The alias elements are collected first because they are siblings of the printer: they go in
    // after its closing tag, still inside the printers element.
    QByteArray aliases;
    for (const QByteArray &alias : names.aliases) {
        aliases += R"(  <printer-alias manufacturer="EPSON" model=")" + alias + R"(" base-model=")" + names.model + R"(">
)" + mediaInclude(names, alias) + R"(  </printer-alias>
)";
    }
    // The parameter printingModule hides the function of that name here, so further down it stands
    // for finished bytes. Empty bytes leave the x86_64 and gray modules; otherwise the extra
    // module comes before both of them.
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<printer-data xmlns:epson="urn:x-folvio:epson" xmlns:xi="http://www.w3.org/2001/XInclude">
 <printers>
  <printer manufacturer="EPSON" model=")") + names.model + R"(">
)" + mediaInclude(names, names.model) + R"(   <color-workflow-type mac=")" + workflow + R"("/>
   <paper-sources>
    <paper-source name="sheet" type="sheet" manual="no">
     <descriptive-name>Sheet Feeder</descriptive-name>
     <default>
      <allowed-width min="8.9" max="43.2"/>
      <allowed-length min="12.7" max="111.8"/>
      <epson:paper-source-id value="1"/>
      <margins left="0.3" top="0.3" right="0.3" bottom="1.4"/>
     </default>
    </paper-source>
    <paper-source name="manual" type="sheet" manual="yes">
     <descriptive-name>Front Manual &amp; Fine Art</descriptive-name>
     <default>
      <allowed-width min="20.3" max="43.2"/>
      <allowed-length min="25.4" max="111.8"/>
      <epson:paper-source-id value="3"/>
      <margins left="0.3" top="2" right="0.3" bottom="2"/>
      <margins-extents left="0" top="0.5" right="0" bottom="0.5"/>
     </default>
    </paper-source>
    <paper-source name="roll" type="roll" manual="0" cutter="auto">
     <descriptive-name>Roll Paper</descriptive-name>
     <default>
      <allowed-width min="25.4" max="43.2"/>
      <allowed-length min="12.7" max="1500"/>
      <epson:paper-source-id value="8"/>
      <margins left="0.3" top="0" right="0.3" bottom="0"/>
     </default>
     <borderless>
      <allowed-length min="8.9" max="1500"/>
      <allowed-distinct-widths>
       <width value="25.4"/>
       <width value="43.2"/>
      </allowed-distinct-widths>
      <extensions>
       <extension name="standard">
        <margins left="-0.25" top="-0.5" right="-0.25" bottom="-0.5"/>
       </extension>
       <extension name="minimum"/>
      </extensions>
      <epson:borderless-extents left="0.5" top="0" right="0.5" bottom="0"/>
      <epson:paper-source-id value="9"/>
     </borderless>
    </paper-source>
    <paper-source name="roll-nocut" type="roll">
     <descriptive-name>Roll Paper (no cutter)</descriptive-name>
    </paper-source>
   </paper-sources>
   <ink-sets>
    <ink-set name="PK"><descriptive-name>Photo Black</descriptive-name></ink-set>
    <ink-set name="MK"><descriptive-name>Matte Black</descriptive-name></ink-set>
    <ink-set name="PK-MK"/>
   </ink-sets>
   <epson:htm-config>
)" + printingModule + R"(    <epson:extended-options value="0x1F"/>
    <epson:borderless-extended-options value="zz"/>
    <epson:print-color-format value="2"/>
    <epson:microweaving process-in-printer="true"/>
    <epson:default-gamma value="18"/>
    <epson:htm color="rgb" platform="x86_64">
     <epson:htm-plugin path="SC-P800/htm.so"/>
     <epson:mw-plugin path="SC-P800/mw.so"/>
     <epson:resource-id value="128" ink-set="PK"/>
     <epson:resource-id value="129" ink-set="MK"/>
     <epson:rsrc-file path="SC-P800/rsrc.bin" ink-set="PK"/>
    </epson:htm>
    <epson:htm color="gray">
     <epson:ht-plugin path="SC-P800/ht.so"/>
     <epson:cdg-plugin path="SC-P800/cdg.so"/>
     <epson:isv-tool path="SC-P800/isv"/>
    </epson:htm>
    <epson:ink-set-data ink-set="PK">0A 0B 1f</epson:ink-set-data>
    <epson:ink-set-data ink-set="MK">none</epson:ink-set-data>
   </epson:htm-config>
   <capabilities>
    <capability>Borderless</capability>
    <capability>borderless</capability>
    <capability>SpectroProofer</capability>
   </capabilities>
   <epson:platen-gap-modes>
    <epson:platen-gap-mode value="0">Auto</epson:platen-gap-mode>
    <epson:platen-gap-mode value="2">Wide</epson:platen-gap-mode>
   </epson:platen-gap-modes>
   <epson:roll-tension-modes>
    <epson:roll-tension-mode value="1">Normal</epson:roll-tension-mode>
   </epson:roll-tension-modes>
   <epson:cutting-adjustment-modes>
    <epson:cutting-adjustment-mode value="0">Standard</epson:cutting-adjustment-mode>
   </epson:cutting-adjustment-modes>
   <epson:feed-roller-types>
    <epson:feed-roller-type value="1"> Soft </epson:feed-roller-type>
   </epson:feed-roller-types>
   <epson:spectroproofer>
    <drying-block-height value="2.5"/>
    <measurement type="ILS30">
     <sheet-min-size width="21" height="29.7"/>
     <chart-layout>
      <margins left="1" top="2" right="1" bottom="3"/>
      <patch-size width="0.6" height="0.6"/>
      <area-max width="40" height="100"/>
      <suggested-max-height value="50"/>
      <paper-feed-sendor-strip left="1.5" width="2"/>
      <paper-feed-sensor-strip left="9" width="9"/>
     </chart-layout>
    </measurement>
    <measurement type="ILS20">
     <sheet-min-size width="25.4" height="25.4"/>
     <chart-layout>
      <patch-size width="0.8" height="0.8"/>
      <area-max width="40" height="80"/>
     </chart-layout>
    </measurement>
   </epson:spectroproofer>
  </printer>
)" + aliases + R"( </printers>
</printer-data>
)";
}

// A definition of one printer with one sheet source and one ink set; its
// prefixed elements have no namespace declaration, which the reader never needs.
QByteArray sheetPrinter(const char *manufacturer, const char *model, const char *idElement, const char *id)
{
    // The four-argument form of arg fills the places in one pass, so a percent sign and digit
    // inside an argument is not replaced again. Place %3 is the element's name, prefix included:
    // "canon:paper-source-id" with "260" gives <canon:paper-source-id value="260"/>. The
    // conversion to UTF-8 matches the encoding the XML declares.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<printer-data>
 <printers>
  <printer manufacturer="%1" model="%2">
   <color-workflow-type mac="rgb"/>
   <paper-sources>
    <paper-source name="sheet" type="sheet" manual="no">
     <descriptive-name>Sheet</descriptive-name>
     <default>
      <allowed-width min="10.2" max="43.2"/>
      <allowed-length min="12.7" max="111.8"/>
      <%3 value="%4"/>
      <margins left="0.3" top="0.3" right="0.3" bottom="0.5"/>
     </default>
    </paper-source>
   </paper-sources>
   <ink-sets>
    <ink-set name="Default"><descriptive-name>Standard</descriptive-name></ink-set>
   </ink-sets>
  </printer>
 </printers>
</printer-data>
)")
        .arg(QLatin1String(manufacturer), QLatin1String(model), QLatin1String(idElement), QLatin1String(id))
        .toUtf8();
}

} // namespace

QByteArray PrinterDefinitionFixtures::epsonDefinition()
{
    // Without a module argument the halftone configuration holds just the two modules of the
    // template.
    return epsonPrinter("rgb");
}

QByteArray PrinterDefinitionFixtures::epsonPrintingDefinition()
{
    return epsonPrinter("rgb", printingModule("SC-P800_htm.so"));
}

QByteArray PrinterDefinitionFixtures::epsonStandinDefinition(const QByteArray &model, const QByteArrayList &aliases,
                                                             const QByteArray &plugin)
{
    // The braces fill EpsonNames by position, so reordering its fields would change what this call
    // means. False switches off the media includes.
    return epsonPrinter("rgb", printingModule(plugin), {model, aliases, false});
}

QByteArray PrinterDefinitionFixtures::epsonOldDefinition()
{
    // The workflow attribute is the one difference from epsonDefinition, so both describe the same
    // model and alias.
    return epsonPrinter("cmyk");
}

QByteArray PrinterDefinitionFixtures::epsonVioletDefinition()
{
    return sheetPrinter("EPSON", "SC-P5000 Series Vio", "epson:paper-source-id", "1");
}

QByteArray PrinterDefinitionFixtures::canonDefinition()
{
    return sheetPrinter("CANON", "PRO-1000 series", "canon:paper-source-id", "260");
}

QByteArray PrinterDefinitionFixtures::brokenDefinition()
{
    // The workflow element of PX-5V lacks its closing slash on purpose, so the </printer> after it
    // does not match and XML parsing must fail there. R3000 lies complete before that point and
    // R2880 after it, which lets a streaming reader meet one good printer before the error and
    // never reach the last. Repairing the tag would defeat the fixture.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<printer-data>
 <printers>
  <printer manufacturer="EPSON" model="Stylus Photo R3000">
   <color-workflow-type mac="rgb"/>
  </printer>
  <printer manufacturer="EPSON" model="PX-5V">
   <color-workflow-type mac="rgb">
  </printer>
  <printer manufacturer="EPSON" model="Stylus Photo R2880"/>
 </printers>
</printer-data>
)";
}

// Files already there under these names are replaced, so a caller that wants another variant under
// the same name, such as epsonPrintingDefinition, must write it after this call.
void PrinterDefinitionFixtures::writeAll(const QString &supportFolder)
{
    const QDir folder(supportFolder + QStringLiteral("/PrinterDefinitions"));
    // Creates the folder along with any missing parents, and succeeds if it exists already.
    // Opening a file for writing does not create directories, so this has to come first.
    folder.mkpath(QStringLiteral("."));
    const std::pair<const char *, QByteArray> files[] = {
        {"printer-Epson_SC-P800.xml", epsonDefinition()},
        {"printer-Epson_SC-P5000_Vio.xml", epsonVioletDefinition()},
        {"printer-Canon_1000_500.xml", canonDefinition()},
        {"printer-Epson_R3000.xml", brokenDefinition()},
    };
    for (const auto &[name, contents] : files) {
        // The file object lives for one pass of the loop, and its destructor flushes and closes it
        // before the next file is opened.
        QFile file(folder.filePath(QLatin1String(name)));
        // Truncating keeps the tail of a longer earlier file from surviving behind the new text. A
        // file that cannot be opened is passed over and the loop goes on with the rest.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(contents);
    }
}
