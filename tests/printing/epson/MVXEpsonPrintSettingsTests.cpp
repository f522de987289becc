/*
 * Follows the printer objects of a print configuration through fromConfiguration into the settings
 * struct, and on through printInfo and the sheet or roll call into dictionary entries. One test
 * walks a table of usable configurations that vary paper source, borderless, finest details and
 * auto-cut. The other takes a complete configuration, spoils it in one place at a time and expects
 * an error that names the cause. Printer, media and paper sizes come from the EpsonTestPrinter
 * object.
 */
#include "printing/epson/MVXEpsonPrintSettings.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"
#include "printing/epson/MVXEpsonPrintInfo.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "EpsonTestPrinter.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

// The printer objects of a run as the Epson path reads them, and the entries
// of the plug-in's print info they lead to, configuration by configuration.
TEST(MVXEpsonPrintSettings, EveryConfigurationFromThePrinterObjects)
{
    EpsonTestPrinter epson;
    // Used as an index into the sources array in the loop, so both must keep the same order.
    enum Source { Sheet, Roll, RollWithoutCutter };
    // Sizes follow from resolution and margins. At 360 dpi the sheet is 500 × 250 dots and the
    // margins leave 500 - 42 - 42 = 416 by 250 - 42 - 99 = 109. Finest details doubles the paper
    // to 1000 × 500 and leaves 830 by 217. The negative borderless margins widen the image to 500
    // + 43 + 43 = 586 by 250 + 36 + 36 = 322, where 322 shows only in the extended print area.
    const struct
    {
        const char *name;
        Source source;
        bool borderless;
        bool finest;
        int autoCut;
        int resolution;
        quint64 sourceNumber;
        MVXDotMargins margins;
        // Type and value both count: a computed margin is a qlonglong, as in 42 - 42 = 0 at 360
        // dpi, while borderless stores a plain int 0.
        QVariant leftMargin;
        QVariantMap entries; // of the sheet job or of a 20 pt roll segment
        bool overhang;
        int cutType;
    } cases[] = {
        {"sheet", Sheet, false, false, 0, 360, 1, {42, 42, 99, 42}, qlonglong(0),
         {{MVXEpsonPaperWidth, qulonglong(500)}, {MVXEpsonPaperHeight, qulonglong(250)},
          {MVXEpsonPrintWidth, qulonglong(416)}, {MVXEpsonPrintHeight, qulonglong(109)},
          {MVXEpsonExtendedOptions, qulonglong(0x1)}, {MVXEpsonMediaSize, 5}},
         false, 0},
        {"finest sheet", Sheet, false, true, 0, 720, 1, {85, 85, 198, 85}, qlonglong(0),
         {{MVXEpsonPaperWidth, qulonglong(1000)}, {MVXEpsonPaperHeight, qulonglong(500)},
          {MVXEpsonPrintWidth, qulonglong(830)}, {MVXEpsonPrintHeight, qulonglong(217)}},
         false, 0},
        {"borderless sheet", Sheet, true, false, 0, 360, 11, {-36, -43, -36, -43}, 0,
         {{MVXEpsonPrintWidth, qulonglong(586)}, {MVXEpsonPrintHeight, qulonglong(250)},
          {MVXEpsonExtendedOptions, qulonglong(0x100411)}, {MVXEpsonTrimLeftMargin, 3.0},
          {MVXEpsonExtendedPrintArea, QSizeF(586, 322)}},
         true, 0},
        {"roll without cutting", Roll, false, false, 0, 360, 16, {0, 42, 0, 42}, qlonglong(0),
         {{MVXEpsonPaperWidth, qulonglong(500)}, {MVXEpsonPaperHeight, qulonglong(100)},
          {MVXEpsonPrintWidth, qulonglong(500)}, {MVXEpsonPrintHeight, qulonglong(100)},
          {MVXEpsonExtendedOptions, qulonglong(0x1)}},
         false, 0},
        {"roll, cutter, auto-cut 1", Roll, false, false, 1, 360, 16, {0, 42, 0, 42}, qlonglong(0),
         {{MVXEpsonExtendedOptions, qulonglong(0x21)}}, false, 0},
        {"roll, cutter, auto-cut 2", Roll, false, false, 2, 360, 16, {0, 42, 0, 42}, qlonglong(0),
         {{MVXEpsonExtendedOptions, qulonglong(0x21)}}, false, 1},
        {"roll, cutter, auto-cut 3", Roll, false, false, 3, 360, 16, {0, 42, 0, 42}, qlonglong(0),
         {{MVXEpsonExtendedOptions, qulonglong(0x21)}}, false, 2},
        {"roll, no cutter, auto-cut 1", RollWithoutCutter, false, false, 1, 360, 17, {0, 42, 0, 42}, qlonglong(0),
         {{MVXEpsonExtendedOptions, qulonglong(0x41)}}, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<MVXPaperSource> sources[] = {epson.sheet, epson.roll, epson.rollWithoutCutter};
        // The page size has to match the source, because a roll size on a sheet source is refused
        // for having no height.
        QVariantMap configuration =
            epson.configuration(sources[c.source], c.source == Sheet ? epson.sheetSize : epson.rollSize);
        configuration.insert(MVXPrintConfiguration::BorderlessKey, c.borderless);
        configuration.insert(MVXPrintConfiguration::FinestDetailsKey, c.finest);
        configuration.insert(MVXPrintConfiguration::AutoCutKey, c.autoCut);
        const auto settings = MVXEpsonPrintSettings::fromConfiguration(configuration, epson.model, false);
        // Stops the test on failure, since the lines below dereference the result.
        ASSERT_TRUE(settings.ok()) << qPrintable(settings.error().toString());
        EXPECT_EQ(settings->inputResolution, QSizeF(c.resolution, c.resolution));
        EXPECT_EQ(settings->paperSourceNumber, c.sourceNumber);
        EXPECT_EQ(settings->margins, c.margins);
        // The borderless sheet still reports the bordered sheet's 42 although its own margins are
        // negative; rolls report 0.
        EXPECT_EQ(settings->normalTopMargin, c.source != Sheet ? 0 : c.resolution == 720 ? 85 : 42);
        EXPECT_EQ(settings->inkSetName, QStringLiteral("PK"));

        QVariantMap info = MVXEpsonPrintInfo::printInfo(*settings);
        EXPECT_EQ(info.value(MVXEpsonLeftMargin), c.leftMargin);
        EXPECT_EQ(info.value(MVXEpsonLeftMargin).typeId(), c.leftMargin.typeId());
        EXPECT_EQ(info.value(MVXEpsonMediaType), 12);
        // Ink data is stored only for a set whose list is not empty, so this also shows that the
        // name PK found its entry.
        EXPECT_EQ(info.value(MVXEpsonJobData).toMap().value(MVXEpsonInkSetData), (QVariantList{10, 11, 31}));
        // The roll segment of 100 × 20 points is 500 × 100 dots at 360 dpi. Its vertical margins
        // are 0, so paper height and print height agree.
        if (c.source == Sheet)
            MVXEpsonPrintInfo::addSheetEntries(info, *settings);
        else
            MVXEpsonPrintInfo::addRollSegmentEntries(info, *settings, QSizeF(100, 20), false);
        // Checks just the keys a row lists; the dictionary may hold others.
        for (auto it = c.entries.cbegin(); it != c.entries.cend(); ++it) {
            SCOPED_TRACE(qPrintable(it.key()));
            EXPECT_EQ(info.value(it.key()), *it);
            EXPECT_EQ(info.value(it.key()).typeId(), it->typeId());
        }
        EXPECT_EQ(info.contains(MVXEpsonTrimInfo), c.overhang);
        // An absent key reads as an empty byte array, so one comparison serves rows with and
        // without a cut command.
        EXPECT_EQ(info.value(MVXEpsonCutCommand).toByteArray(),
                  c.cutType == 0 ? QByteArray() : MVXEpsonRecords::cutCommandAndTopAndBottom(c.cutType, 0, 0));
    }
}

TEST(MVXEpsonPrintSettings, IncompleteOrUnusableConfigurationsAreRefusedByName)
{
    EpsonTestPrinter epson;
    const QVariantMap complete = epson.configuration(epson.sheet, epson.sheetSize);
    // Works on a copy, so a case lacks just the one key and its error cannot come from another
    // gap.
    const auto without = [&](const QString &key) {
        QVariantMap configuration = complete;
        configuration.remove(key);
        return configuration;
    };
    QVariantMap otherQuality = complete;
    // The key is present but holds a plain MVXPrintQuality, so the refusal concerns the kind of
    // object and not a missing entry.
    otherQuality.insert(MVXPrintConfiguration::QualityKey, QVariant::fromValue(std::make_shared<MVXPrintQuality>()));
    QVariantMap rollOnSheets = complete;
    // A sheet job takes its print height from the page size, which a roll size cannot supply.
    rollOnSheets.insert(MVXPrintConfiguration::PageSizeKey, QVariant::fromValue(epson.rollSize));
    const struct
    {
        QVariantMap configuration;
        const char *error;
    } cases[] = {
        {without(QStringLiteral("Printer")), "the print configuration has no \"Printer\""},
        {without(MVXPrintConfiguration::MediaKey), "the print configuration has no \"PrinterMedia\""},
        {without(MVXPrintConfiguration::QualityKey), "the print configuration has no \"PrinterQuality\""},
        {without(MVXPrintConfiguration::PaperSourceKey), "the print configuration has no \"PrinterPaperSource\""},
        {without(MVXPrintConfiguration::PageSizeKey), "the print configuration has no \"PrinterPageSize\""},
        {otherQuality, "is not one of an Epson media"},
        {rollOnSheets, "has no height for the sheet paper source \"sheet\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        const auto settings = MVXEpsonPrintSettings::fromConfiguration(c.configuration, epson.model, false);
        ASSERT_FALSE(settings.ok());
        // Prefix and cause are checked apart because some of the table's texts are only a later
        // part of the message.
        EXPECT_TRUE(settings.error().description.startsWith(QStringLiteral("Epson halftone print path: ")));
        EXPECT_TRUE(settings.error().description.contains(QLatin1String(c.error)))
            << qPrintable(settings.error().description);
    }
}
