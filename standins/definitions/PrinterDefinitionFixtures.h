#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Printer-definition files for tests and for the stand-in printer files the
// build makes, with invented values wherever a value means something only to
// a printer or its plug-in.
class PrinterDefinitionFixtures
{
public:
    // "printer-Epson_SC-P800.xml": the printer "SC-P800 Series" (include as
    // first child, sheet, manual and roll sources, a roll without cutter that
    // has no default of its own, borderless extensions, three ink sets, two
    // halftone modules, options, ink-set data, capabilities, the four mode
    // lists and a SpectroProofer with two measurements) and its alias "SC-PX3V".
    static QByteArray epsonDefinition();
    // The same file with a third halftone module, the one this platform
    // prints with: its plug-in "SC-P800_htm.so" (which a test installs in
    // the support folder's "Plugins"), its module names and a resource for
    // the ink set PK.
    static QByteArray epsonPrintingDefinition();
    // The printing definition as a stand-in printer file brings it, for the
    // printer `model` and its `aliases`: its halftone module names the
    // plug-in `plugin`, and it includes no media file (the printer file's
    // standard media package brings the media).
    static QByteArray epsonStandinDefinition(const QByteArray &model, const QByteArrayList &aliases,
                                             const QByteArray &plugin);
    // An older copy of the same file: the same printer with colour workflow "cmyk".
    static QByteArray epsonOldDefinition();
    // "printer-Epson_SC-P5000_Vio.xml": the printer "SC-P5000 Series Vio".
    static QByteArray epsonVioletDefinition();
    // "printer-Canon_1000_500.xml": "PRO-1000 series" with Canon paper-source ids.
    static QByteArray canonDefinition();
    // "printer-Epson_R3000.xml": "Stylus Photo R3000", then "PX-5V" broken by
    // a tag that never closes.
    static QByteArray brokenDefinition();

    // Writes the SC-P800, violet, Canon and broken definitions into
    // `supportFolder`'s "PrinterDefinitions" under their file names.
    static void writeAll(const QString &supportFolder);
};
