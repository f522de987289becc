/*
 * Describes an Epson printer in plain dictionaries and builds from them the model, media, quality,
 * paper sources and page sizes that a print run needs. The constructor creates these objects
 * first, then installs the plug-in and writes the ICC profile into the support folder, at the path
 * the quality already holds. setup() points the plug-in's client to the same folder.
 * configuration() packs the shared objects and fixed job settings into the map that a run reads.
 */
#include "EpsonTestPrinter.h"

#include "printers/media/MVXPrintMediaEpson.h"
#include "printers/papersources/MVXPaperSourceEpson.h"
#include "printers/qualities/MVXPrintQualityEpson.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "TestProfiles.h"

#include <QUrl>

namespace {

// Both ink sets are listed, but resource-ids and ink-set-data have an entry for PK alone, the set
// that the header's default printer names by its descriptive name, Photo Black. The
// extended-options_value of 0x1 is what the encoder's sheet test reads back as extendedOptions.
QVariantMap modelDictionary(const QString &pluginName)
{
    return {{"manufacturer", "EPSON"},
            {"model", "SC-P800"},
            {"ink-sets", QVariantList{QVariantMap{{"name", "PK"}, {"descriptive-name", "Photo Black"}},
                                      QVariantMap{{"name", "MK"}, {"descriptive-name", "Matte Black"}}}},
            {"htm-config", QVariantList{QVariantMap{{"color", "rgb"},
                                                    {"platform", "mac"},
                                                    {"htm-plugin", pluginName},
                                                    {"ht-plugin", "ht.bin"},
                                                    {"mw-plugin", "mw.bin"},
                                                    {"cdg-plugin", "cdg.bin"},
                                                    {"isv-tool", "ISVTool.bundle"},
                                                    {"resource-ids", QVariantMap{{"PK", 7}}}}}},
            {"options", QVariantMap{{"print-color-format", 2},
                                    {"extended-options_value", 0x1u},
                                    {"borderless-extended-options_value", 0x100000u},
                                    {"default-gamma", 18},
                                    {"ink-set-data", QVariantMap{{"PK", QVariantList{10, 11, 31}}}}}}};
}

// Values are in centimetres, so 0.3 is a 3 mm margin. A negative value, as in the borderless
// entry, reaches beyond the paper's edge.
QVariantMap margins(double top, double left, double bottom, double right)
{
    return {{"top", top}, {"left", left}, {"bottom", bottom}, {"right", right}};
}

// Returns the base class pointer because configuration() stores the static type in its QVariant.
std::shared_ptr<MVXPaperSource> source(const QVariantMap &dictionary)
{
    return std::make_shared<MVXPaperSourceEpson>(dictionary);
}

// The entry is taken by value, so the region can be added without changing the caller's
// dictionary.
std::shared_ptr<MVXPageSize> pageSize(QVariantMap entry)
{
    entry.insert("region", "custom");
    return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(entry));
}

} // namespace

// The initializers depend on the order of the members in the class: support is declared before
// quality, so profilePath() already works while the quality is built. Page sizes are turned from
// points into millimetres, so 100 pt becomes 100 / 72 * 25.4, about 35.28 mm. The roll gets a
// width but no height. Inside the constructor, printer means the parameter, not the member.
EpsonTestPrinter::EpsonTestPrinter(const QString &pluginName, const MVXPrinter &printer)
    : model(modelDictionary(pluginName))
    , printer(std::make_shared<MVXPrinter>(printer))
    , media(std::make_shared<MVXPrintMediaEpson>(
          QVariantMap{{"media-type", "PGPP"},
                      {"descriptive-name", "Premium Glossy"},
                      {"media-type-id", 12},
                      {"media-options", QVariantMap{{"paper-thickness", 3}, {"bidirectional-print", false}}}}))
    , quality(std::make_shared<MVXPrintQualityEpson>(QVariantMap{
          {"name", "photo"},
          {"source-resolution",
           QVariantMap{{"source_resolution_horizontal", 360}, {"source_resolution_vertical", 360}}},
          {"print-resolution", QVariantMap{{"print_resolution_horizontal", 1440}, {"print_resolution_vertical", 720}}},
          {"microweave", QVariantMap{{"mw", "true"}, {"hs", "true"}}},
          {"bits-per-color", 2},
          {"num-print-passes", 4},
          {"halftone-type", 3},
          {"color-profiles", QVariantList{QVariantMap{{"ink-set", "PK"}, {"url", QUrl::fromLocalFile(profilePath())}},
                                          QVariantMap{{"ink-set", "MK"}, {"url", QUrl::fromLocalFile(profilePath())}}}}}))
    , sheet(source({{"name", "sheet"},
                    {"type", "sheet"},
                    {"default", QVariantMap{{"paper-source-id", 1}, {"margins", margins(0.3, 0.3, 0.7, 0.3)}}},
                    {"borderless",
                     QVariantMap{{"paper-source-id", 11},
                                 {"extensions",
                                  QVariantList{QVariantMap{{"name", "largest"},
                                                           {"margins", margins(-0.25, -0.3, -0.25, -0.3)}}}}}}}))
    , roll(source({{"name", "roll"},
                   {"type", "roll"},
                   {"cutter", "true"},
                   {"default", QVariantMap{{"paper-source-id", 16}, {"margins", margins(0, 0.3, 0, 0.3)}}}}))
    , rollWithoutCutter(source({{"name", "roll2"},
                                {"type", "roll"},
                                {"cutter", "false"},
                                {"default", QVariantMap{{"paper-source-id", 17}, {"margins", margins(0, 0.3, 0, 0.3)}}}}))
    , sheetSize(pageSize({{"name", "Test sheet"}, {"width", 100 / 72.0 * 25.4}, {"height", 50 / 72.0 * 25.4}, {"id", 5}}))
    , rollSize(pageSize({{"name", "Test roll"}, {"width", 100 / 72.0 * 25.4}}))
{
    // Up to here the model and the quality hold only a file name and a path. The name installed
    // must be the one given to modelDictionary(), or the model would refer to a plug-in that is
    // not in the folder.
    support.install(pluginName);
    TestProfiles::writeFile(profilePath(), TestProfiles::printer());
}

QString EpsonTestPrinter::profilePath() const
{
    // Only puts the path together and does not look for the file, which lets the constructor use
    // it before the profile is written.
    return support.path() + QStringLiteral("/printer.icc");
}

MVXEpsonHTMSetup EpsonTestPrinter::setup() const
{
    // The folder list gets this one entry, so each test printer brings its own copy of the
    // plug-in.
    MVXEpsonHTMSetup s;
    s.supportFolders = {support.path()};
    return s;
}

QVariantMap EpsonTestPrinter::configuration(const std::shared_ptr<MVXPaperSource> &source,
                                            const std::shared_ptr<MVXPageSize> &pageSize, int first, int count) const
{
    // The map shares ownership of the objects with this printer. Automatic cutting is 0 here, so a
    // test that wants cuts must overwrite that entry, as the roll run does with 2.
    return {{MVXPrintConfiguration::PrinterKey, QVariant::fromValue(printer)},
            {MVXPrintConfiguration::MediaKey, QVariant::fromValue(media)},
            {MVXPrintConfiguration::QualityKey, QVariant::fromValue(quality)},
            {MVXPrintConfiguration::PaperSourceKey, QVariant::fromValue(source)},
            {MVXPrintConfiguration::PageSizeKey, QVariant::fromValue(pageSize)},
            {MVXPrintConfiguration::FinestDetailsKey, false},
            {MVXPrintConfiguration::BorderlessKey, false},
            {MVXPrintConfiguration::CopiesKey, QVariant::fromValue(qint16(1))},
            {MVXPrintConfiguration::PageRangeKey, QVariant::fromValue(MVXPageRange{first, count})},
            {MVXPrintConfiguration::AutoCutKey, QVariant::fromValue(qint32(0))},
            {MVXPrintConfiguration::UserKey, QStringLiteral("Ann Example")},
            {MVXPrintConfiguration::DocumentKey, QStringLiteral("Prints")},
            {MVXPrintConfiguration::HostKey, QStringLiteral("studio")},
            {MVXPrintConfiguration::ProductKey, QStringLiteral("Folvio")},
            {MVXPrintConfiguration::OSVersionKey, QStringLiteral("Debian 12")}};
}
