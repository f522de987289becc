/*
 * Checks how a filled settings struct becomes the key/value dictionaries of an Epson print job.
 * The job tests start from settings(), change a few fields and compare the result with
 * commonEntries() or with single keys. The calls run in two steps: printInfo builds the entries
 * shared by sheets and rolls, then addSheetEntries or addRollSegmentEntries adds sizes and options
 * to that same map and returns a row count. On rolls the map lives on from segment to segment, so
 * a key written by one is still there for the next. Option copying and the option-name string are
 * tested on their own.
 */
#include "printing/epson/MVXEpsonPrintInfo.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"
#include "printing/epson/MVXEpsonPrintSettings.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// US Letter at 720 dpi (6120 × 7920 dots) on a sheet feeder with 42/43-dot margins.
MVXEpsonPrintSettings settings()
{
    MVXEpsonPrintSettings s;
    s.inputResolution = QSizeF(720, 720);
    s.printResolutionH = 1440;
    s.printResolutionV = 720;
    s.bitsPerColor = 2;
    s.numPrintPasses = 4;
    s.halftoneType = 3;
    s.microWeaveFlags = 1;
    s.mediaTypeNumber = 12;
    s.mediaOptions = {{QStringLiteral("paper-thickness"), 3}, {QStringLiteral("duty"), 25}};
    s.paperSourceNumber = 1;
    // The first and third values are the vertical margins, the second and fourth the horizontal
    // ones.
    s.margins = {42, 43, 42, 43};
    // Held apart from the margins because the borderless cases replace those, while the top margin
    // entry and the returned limit still use 42.
    s.normalTopMargin = 42;
    // Negative here, but the dictionary gets it with the sign turned, as a trim of 2.5.
    s.borderlessLeftMarginMm = -2.5;
    s.pageSizeInches = QSizeF(8.5, 11);
    s.pageID = 5;
    // The ink-set-data map is looked up by inkSetName: Photo yields the list 1, 2, while the empty
    // Matte list leaves the entry out of the job data.
    s.halftoneOptions = {{QStringLiteral("print-color-format"), 6},
                         {QStringLiteral("extended-options_value"), 0x1},
                         {QStringLiteral("borderless-extended-options_value"), 0x100000},
                         {QStringLiteral("default-gamma"), 18},
                         {QStringLiteral("ink-set-data"), QVariantMap{{QStringLiteral("Photo"), QVariantList{1, 2}},
                                                                      {QStringLiteral("Matte"), QVariantList{}}}}};
    s.inkSetName = QStringLiteral("Photo");
    s.jobID = 42;
    s.user = QStringLiteral("ann");
    s.document = QStringLiteral("Prints");
    s.host = QStringLiteral("studio");
    s.product = QStringLiteral("Folvio");
    s.osVersion = QStringLiteral("Debian 12");
    return s;
}

// Same keys, and under each the same value of the same type.
void expectSameEntries(const QVariantMap &actual, const QVariantMap &expected)
{
    // The key lists are compared first because the loop walks only the expected keys and would
    // miss an extra one.
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        const QVariant got = actual.value(it.key());
        // Qt 6 compares numeric variants by value, so int 5 equals qulonglong 5; this separate
        // check is what tells them apart.
        EXPECT_EQ(got.typeId(), it->typeId()) << got.typeName() << " for " << it->typeName();
        EXPECT_EQ(got, *it);
    }
}

// What printInfo must give for settings() before any paper size is added. The number types are
// part of the expectation: the media type 12 stays an int, while the print resolution is a
// qulonglong. The left margin comes to 43 - 85 = -42, so it needs a signed type.
QVariantMap commonEntries()
{
    return {{MVXEpsonInputFormat, 7},
            {MVXEpsonOutputFormat, 6},
            {MVXEpsonSourceResH, 720},
            {MVXEpsonSourceResV, 720},
            {MVXEpsonPrintResH, qulonglong(1440)},
            {MVXEpsonPrintResV, qulonglong(720)},
            {MVXEpsonLeftMargin, qlonglong(43 - 85)},
            {MVXEpsonTopMargin, qlonglong(42)},
            {MVXEpsonMediaType, 12},
            {MVXEpsonMediaSource, qulonglong(1)},
            {MVXEpsonColorDepth, qulonglong(2)},
            {MVXEpsonMicroWeave, qulonglong(1)},
            {MVXEpsonMediaOptions, QVariantMap{{MVXEpsonNumOverprint, qulonglong(4)},
                                               {MVXEpsonPaperThickness, 3},
                                               {MVXEpsonDensityAdjustment, 25}}},
            {MVXEpsonJobData, QVariantMap{{MVXEpsonOwnerName, QStringLiteral("ann")},
                                          {MVXEpsonDocumentName, QStringLiteral("Prints")},
                                          {MVXEpsonHostName, QStringLiteral("studio")},
                                          {MVXEpsonHostNameType, 0},
                                          {MVXEpsonJobID, 42},
                                          {MVXEpsonVenderInfo, QStringLiteral("Folvio")},
                                          {MVXEpsonOSVerInfo, QStringLiteral("Debian 12")},
                                          {MVXEpsonInkSetData, QVariantList{1, 2}}}}};
}

// Derived from commonEntries() so that the expectation differs from the shared job data by just
// this one key.
QVariantMap jobDataWithoutInkSet()
{
    QVariantMap jobData = commonEntries().value(MVXEpsonJobData).toMap();
    jobData.remove(MVXEpsonInkSetData);
    return jobData;
}

// `entries` added to (or replacing those of) `base`.
QVariantMap with(QVariantMap base, const QVariantMap &entries)
{
    // insert replaces the value of a key that exists, which lets a borderless case override the
    // shared left margin. The base map is a copy, so the caller's map stays as it was.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        base.insert(it.key(), *it);
    return base;
}

} // namespace

TEST(MVXEpsonPrintInfo, SheetJobsGetTheirSizesMarginsAndOptions)
{
    struct Case
    {
        const char *name;
        bool borderless;
        // Negative margins mean that the image runs past the paper edge.
        MVXDotMargins margins;
        QVariantMap expected;
        // Return value of addSheetEntries: the normal top margin plus the rows of the image. With
        // overhang that is 42 + 8000, counting the extended area and not the print height of 7920.
        qint64 limit;
    };
    // Borderless swaps the computed qlonglong left margin for a plain int 0, a change of type that
    // expectSameEntries notices.
    const QVariantMap borderless{{MVXEpsonLeftMargin, 0}, {MVXEpsonTrimLeftMargin, 2.5}};
    // Bordered print size is the paper less the margins: 6120 - 43 - 43 = 6034 and 7920 - 42 - 42
    // = 7836. With overhang the print width grows to 6120 + 40 + 40 = 6200 but the print height
    // stays 7920; the full 7920 + 30 + 50 = 8000 rows appear in the extended print area. Trim info
    // is expected only with overhang. The options 0x100411 are made of 0x1 from the definition,
    // 0x100000 from its borderless value and 0x410 added for borderless.
    const Case cases[] = {
        {"bordered", false, {42, 43, 42, 43},
         with(commonEntries(), {{MVXEpsonPaperWidth, qulonglong(6120)},
                                {MVXEpsonPaperHeight, qulonglong(7920)},
                                {MVXEpsonPrintWidth, qulonglong(6034)},
                                {MVXEpsonPrintHeight, qulonglong(7836)},
                                {MVXEpsonMediaSize, 5},
                                {MVXEpsonExtendedOptions, qulonglong(0x1)}}),
         42 + 7836},
        {"borderlessWithoutOverhang", true, {0, 0, 0, 0},
         with(with(commonEntries(), borderless), {{MVXEpsonPaperWidth, qulonglong(6120)},
                                                  {MVXEpsonPaperHeight, qulonglong(7920)},
                                                  {MVXEpsonPrintWidth, qulonglong(6120)},
                                                  {MVXEpsonPrintHeight, qulonglong(7920)},
                                                  {MVXEpsonMediaSize, 5},
                                                  {MVXEpsonExtendedOptions, qulonglong(0x100411)}}),
         42 + 7920},
        // Overhang 30 + 50 rows; cut allowance 85 rows, half the normal top margin 21.
        {"borderlessWithOverhang", true, {-30, -40, -50, -40},
         with(with(commonEntries(), borderless),
              {{MVXEpsonPaperWidth, qulonglong(6120)},
               {MVXEpsonPaperHeight, qulonglong(7920)},
               {MVXEpsonPrintWidth, qulonglong(6200)},
               {MVXEpsonPrintHeight, qulonglong(7920)},
               {MVXEpsonExtendedPrintArea, QSizeF(6200, 8000)},
               {MVXEpsonTrimInfo, MVXEpsonRecords::trimInfoWithBaseAreaAndBaseAreaExAndLayoutOffset(
                                      QSizeF(6200, 7920 - 85 + 42 + 21), QSizeF(6200, 7920 + 80 + 21 + 85),
                                      QPointF(0, 21))},
               {MVXEpsonMediaSize, 5},
               {MVXEpsonExtendedOptions, qulonglong(0x100411)}}),
         42 + 8000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before both calls, so the count below shows that the options are logged once
        // for the whole sequence.
        LogCapture log;
        MVXEpsonPrintSettings s = settings();
        s.borderless = c.borderless;
        s.margins = c.margins;
        QVariantMap info = MVXEpsonPrintInfo::printInfo(s);
        EXPECT_EQ(MVXEpsonPrintInfo::addSheetEntries(info, s), c.limit);
        expectSameEntries(info, c.expected);
        EXPECT_EQ(log.count(QStringLiteral("extended opts: ")), 1);
    }
}

TEST(MVXEpsonPrintInfo, RollSegmentsGetTheirCutOptions)
{
    struct Case
    {
        const char *name;
        // 0 adds no cut bits, 1 cuts without a cut command, and 2 and 3 also send a command whose
        // type is one less than the setting.
        int autoCut;
        bool hasCutter;
        // Passed in with the segment; when true, a cut is marked 0x40 even though the printer has
        // a cutter.
        bool cutFlag;
        bool borderless;
        quint64 extendedOptions;
        int cutType; // 0: no cut command
    };
    // The definition contributes 0x1. A cut adds either 0x20, when the cutter makes it, or 0x40,
    // giving 0x21 or 0x41. Borderless adds 0x410 on top: 0x21 + 0x410 = 0x431. A missing cutter
    // changes the bits but not the command, so cut type 2 is still sent without one.
    const Case cases[] = {
        {"noAutoCut", 0, true, false, false, 0x1, 0},
        {"cutWithCutter", 1, true, false, false, 0x21, 0},
        {"cutWithoutCutter", 1, false, false, false, 0x41, 0},
        {"cutTheCutterCannotMake", 1, true, true, false, 0x41, 0},
        {"cutType1", 2, true, false, false, 0x21, 1},
        {"cutType2", 3, true, false, false, 0x21, 2},
        {"cutType2WithoutCutter", 3, false, false, false, 0x41, 2},
        // On rolls the definition's borderless value is not added, 0x410 is.
        {"borderless", 1, true, false, true, 0x431, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXEpsonPrintSettings s = settings();
        s.rollBased = true;
        // The vertical margins lengthen the paper to 1440 + 10 + 15 = 1465 rows but leave the
        // printed rows at 1440; the side margins of 20 change neither width.
        s.margins = {10, 20, 15, 20};
        s.autoCut = c.autoCut;
        s.hasCutter = c.hasCutter;
        s.borderless = c.borderless;
        QVariantMap info = MVXEpsonPrintInfo::printInfo(s);
        // 612 × 144 points: 6120 × 1440 dots.
        EXPECT_EQ(MVXEpsonPrintInfo::addRollSegmentEntries(info, s, QSizeF(612, 144), c.cutFlag), 1440);
        EXPECT_EQ(info.value(MVXEpsonPaperWidth), qulonglong(6120));
        EXPECT_EQ(info.value(MVXEpsonPaperHeight), qulonglong(1440 + 10 + 15));
        EXPECT_EQ(info.value(MVXEpsonPrintWidth), qulonglong(6120));
        EXPECT_EQ(info.value(MVXEpsonPrintHeight), qulonglong(1440));
        EXPECT_EQ(info.value(MVXEpsonExtendedOptions).toULongLong(), c.extendedOptions);
        if (c.cutType != 0) {
            EXPECT_EQ(info.value(MVXEpsonCutCommand).toByteArray(),
                      MVXEpsonRecords::cutCommandAndTopAndBottom(c.cutType, 0, 0));
        } else {
            // The map is new for each case, so the key could only come from this call. A map
            // reused across segments may still hold an older command.
            EXPECT_FALSE(info.contains(MVXEpsonCutCommand));
        }
        // Media size and trim info are sheet entries; even the borderless roll gets neither.
        EXPECT_FALSE(info.contains(MVXEpsonMediaSize));
        EXPECT_FALSE(info.contains(MVXEpsonTrimInfo));
    }
}

TEST(MVXEpsonPrintInfo, SegmentsOverwriteTheirEntriesAndEmptyOnesPrintNothing)
{
    MVXEpsonPrintSettings s = settings();
    s.rollBased = true;
    s.autoCut = 2;
    s.hasCutter = true;
    QVariantMap info = MVXEpsonPrintInfo::printInfo(s);
    ASSERT_TRUE(MVXEpsonPrintInfo::addRollSegmentEntries(info, s, QSizeF(612, 144), false));
    const QVariantMap afterFirst = info;
    // No height means no rows: the call must return 0 and leave the map untouched.
    EXPECT_FALSE(MVXEpsonPrintInfo::addRollSegmentEntries(info, s, QSizeF(612, 0), false));
    EXPECT_EQ(info, afterFirst) << "a segment of no height changes nothing";
    // With setting 1 the next segment writes no cut command of its own, which lets the last check
    // see the one left by the first segment.
    s.autoCut = 1;
    // 36.1 / 72 × 720 = 361 rows; rounding to whole points first would give 360.
    ASSERT_EQ(MVXEpsonPrintInfo::addRollSegmentEntries(info, s, QSizeF(306, 36.1), true), 361);
    EXPECT_EQ(info.value(MVXEpsonPrintWidth), qulonglong(3060));
    // 0x41 and not 0x21, because the cut flag is true here although the printer has a cutter.
    EXPECT_EQ(info.value(MVXEpsonExtendedOptions), qulonglong(0x41));
    // One dictionary for the run: the earlier segment's cut command stays.
    EXPECT_EQ(info.value(MVXEpsonCutCommand).toByteArray(), MVXEpsonRecords::cutCommandAndTopAndBottom(1, 0, 0));
}

TEST(MVXEpsonPrintInfo, MicroWeaveMediaOptionsAndJobDataFollowTheSettings)
{
    struct Case
    {
        const char *name;
        std::function<void(MVXEpsonPrintSettings &)> change;
        QString key;
        QVariant expected; // invalid: the entry is absent
    };
    using S = MVXEpsonPrintSettings;
    // Micro weave is a set of bits: the bidirectional option sets or clears 0x4, so 0x1 becomes
    // 0x5 and 0x7 becomes 0x3, and the calibration check adds 0x100. The pass count serves as
    // overprint value until the media options name their own. Bidirectional print and unknown
    // names do not enter the media options, so with zero passes nothing is left to store and the
    // whole entry is absent.
    const Case cases[] = {
        {"bidirectionalOn", [](S &s) { s.mediaOptions[QStringLiteral("bidirectional-print")] = true; },
         MVXEpsonMicroWeave, qulonglong(0x5)},
        {"bidirectionalOff",
         [](S &s) {
             s.microWeaveFlags = 0x7;
             s.mediaOptions[QStringLiteral("bidirectional-print")] = false;
         },
         MVXEpsonMicroWeave, qulonglong(0x3)},
        {"calibrationModel", [](S &s) { s.printHeadCalibrationCheck = true; }, MVXEpsonMicroWeave,
         qulonglong(0x101)},
        {"overprintFromTheMediaReplacesThePasses",
         [](S &s) { s.mediaOptions = {{QStringLiteral("n-times-overprint"), 2}}; }, MVXEpsonMediaOptions,
         QVariantMap{{MVXEpsonNumOverprint, 2}}},
        {"noPassesNoOptions",
         [](S &s) {
             s.numPrintPasses = 0;
             s.mediaOptions = {{QStringLiteral("bidirectional-print"), true}, {QStringLiteral("unknown"), 1}};
         },
         MVXEpsonMediaOptions, QVariant()},
        {"emptyInkSet", [](S &s) { s.inkSetName = QStringLiteral("Matte"); }, MVXEpsonJobData,
         jobDataWithoutInkSet()},
        {"noOutputFormat", [](S &s) { s.halftoneOptions.remove(QStringLiteral("print-color-format")); },
         MVXEpsonOutputFormat, QVariant()},
        {"noMediaType", [](S &s) { s.mediaTypeNumber = QVariant(); }, MVXEpsonMediaType, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXEpsonPrintSettings s = settings();
        c.change(s);
        const QVariantMap info = MVXEpsonPrintInfo::printInfo(s);
        // value() gives an invalid variant for an absent key, so contains() is needed to tell that
        // apart from a key stored with an invalid value.
        EXPECT_EQ(info.contains(c.key), c.expected.isValid());
        EXPECT_EQ(info.value(c.key), c.expected);
    }
}

TEST(MVXEpsonPrintInfo, ColourInfo)
{
    MVXEpsonPrintSettings s = settings();
    expectSameEntries(MVXEpsonPrintInfo::colorInfo(s),
                      {{MVXEpsonColorCorrection, 4}, {MVXEpsonHalftoneType, qulonglong(3)}, {MVXEpsonGamma, 18}});
    // Without a default-gamma option the key is left out rather than filled with a fallback.
    s.halftoneOptions.clear();
    EXPECT_FALSE(MVXEpsonPrintInfo::colorInfo(s).contains(MVXEpsonGamma));
}

TEST(MVXEpsonPrintInfo, AddOptionsCopiesTheEightAdvancedSettingsUnchanged)
{
    // Both keys start with other values, so the copy has to replace them; the overprint count also
    // changes type, from qulonglong 4 to int 8.
    QVariantMap destination{{MVXEpsonNumOverprint, qulonglong(4)}, {MVXEpsonFeedingOffset, 9}};
    MVXEpsonPrintInfo::addOptionsToDictionary({{QStringLiteral("duty"), 1.5},
                                               {QStringLiteral("feeding-offset"), -2},
                                               {QStringLiteral("path-delay-time"), 3},
                                               {QStringLiteral("paper-thickness"), 4},
                                               {QStringLiteral("vacuum-intensity"), 5},
                                               {QStringLiteral("platen-gap-mode"), 6},
                                               {QStringLiteral("roll-tension-mode"), 7},
                                               {QStringLiteral("n-times-overprint"), 8},
                                               {QStringLiteral("bidirectional-print"), true}},
                                              destination);
    // bidirectional-print is passed in but expected nowhere, since it acts through the micro weave
    // bits instead.
    expectSameEntries(destination, {{MVXEpsonDensityAdjustment, 1.5},
                                    {MVXEpsonFeedingOffset, -2},
                                    {MVXEpsonPathDelayTime, 3},
                                    {MVXEpsonPaperThickness, 4},
                                    {MVXEpsonVacuumIntensity, 5},
                                    {MVXEpsonPlatenGapMode, 6},
                                    {MVXEpsonRollTensionMode, 7},
                                    {MVXEpsonNumOverprint, 8}});
    // An option absent from the source must not erase what the destination already holds.
    QVariantMap unchanged{{MVXEpsonNumOverprint, 4}};
    MVXEpsonPrintInfo::addOptionsToDictionary({}, unchanged);
    EXPECT_EQ(unchanged, (QVariantMap{{MVXEpsonNumOverprint, 4}}));
}

TEST(MVXEpsonPrintInfo, ExtendedOptionNames)
{
    struct Case
    {
        quint64 options;
        const char *expected;
    };
    // Names are listed from the lowest bit up: 0x410 has bits 4 and 10 set, which gives EP and TB.
    // The low 32 bits have one name apiece, DM being bit 31. A value with only bit 40 set reads DM
    // as well.
    const Case cases[] = {
        {0x410, "EP, TB"},
        {0x20, "AC"},
        {0x40, "CL"},
        {0, ""},
        {0x3, "BR, PK"},
        {0x80000000u, "DM"},
        {quint64(1) << 40, "DM"},
        {0xFFFFFFFFu, "BR, PK, CP, PC, EP, AC, CL, FH, FV, BS, TB, SP, DP, US, TJ, BJ, T4, ST, CB, TO, SL, SI, AD, NJ, "
                      "FA, PL, BL, NP, FD, NL, NC, DM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(MVXEpsonPrintInfo::stringForExtendedOptions(c.options), QLatin1String(c.expected));
    }
}
