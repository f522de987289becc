/*
 * Checks the records that are built from print settings, byte for byte or field by field. Loose
 * input such as variant maps, sizes and parameter lists goes through the MVXEpsonRecords helpers
 * or the two record-holding classes, and the resulting plain structures are compared with
 * hand-worked values. The cut and remote command data objects made by the helpers are also fed
 * into the print structure, so their layout has to suit both the writing and the reading side.
 * Shared themes are truncation toward zero, narrowing to the field's width, and the difference
 * between an absent value and a zero one.
 */
#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonJobDataRecord.h"
#include "MVXEpsonHTM/MVXEpsonPrintStruct.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <vector>

namespace {

// QByteArray::fromHex skips characters that are not hex digits instead of failing, so a mistyped
// literal shows up only as a failed comparison.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Copies a counted text so that it can be compared as a whole, including any byte past an embedded
// zero. A null pointer gives a null array, which compares equal to an empty one, so a test that
// must tell null from empty has to check the pointer itself. The length must not be negative,
// since QByteArray would then measure up to the terminator and hide a wrong length.
QByteArray sized(const char *text, std::int32_t length)
{
    return text == nullptr ? QByteArray() : QByteArray(text, length);
}

} // namespace

TEST(MVXEpsonRecords, ConvertsMarginsAndDensities)
{
    struct Case
    {
        const char *name;
        std::int32_t actual;
        std::int32_t expected;
    };
    // The conversions run while the table is being built, before any trace is set; the trace only
    // labels the comparisons. The density values fit 1024 * 2^(3 * value / 50): 50 gives 1024 * 8
    // = 8192, -50 gives 1024 / 8 = 128, and 25 gives 1024 * 2^1.5, about 2896. The margins scale
    // by about 14.17 per millimetre and drop the fraction, so 10 gives 141.
    const Case cases[] = {
        {"trim10mm", MVXEpsonRecords::trimLeftMarginFromMillimetres(10), 141},
        {"trim1mm", MVXEpsonRecords::trimLeftMarginFromMillimetres(1), 14},
        {"trim0", MVXEpsonRecords::trimLeftMarginFromMillimetres(0), 0},
        {"density0", MVXEpsonRecords::densityAdjustmentFromValue(0), 1024},
        {"density50", MVXEpsonRecords::densityAdjustmentFromValue(50), 8192},
        {"densityMinus50", MVXEpsonRecords::densityAdjustmentFromValue(-50), 128},
        {"density25", MVXEpsonRecords::densityAdjustmentFromValue(25), 2896},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(MVXEpsonRecords, DataObjectsHoldTheRecordsBytes)
{
    // Kind 1, option 2, top 100, bottom 4000, little-endian.
    EXPECT_EQ(MVXEpsonRecords::cutCommandAndTopAndBottom(2, 100, 4000), hex("0100020064000000a00f0000"));
    // The option is cut to 16 bits, the positions to 32.
    EXPECT_EQ(MVXEpsonRecords::cutCommandAndTopAndBottom(0x10002, 0x100000064, -1), hex("0100020064000000ffffffff"));

    const QByteArray trim = MVXEpsonRecords::trimInfoWithBaseAreaAndBaseAreaExAndLayoutOffset(
        QSizeF(100.9, 200.2), QSizeF(-3.7, 4), QPointF(5.5, 6));
    // Stops the test on a wrong size, before the bytes are read back as a record.
    ASSERT_EQ(trim.size(), 28);
    const std::optional<tagTRIMINFO> info = MVXEpsonRecords::trimInfoFromData(trim);
    ASSERT_TRUE(info);
    // The inputs tell truncation from other roundings: 100.9 becomes 100, not 101, and -3.7
    // becomes -3, where rounding down would give -4.
    EXPECT_EQ((std::vector<int>{info->kind, info->baseAreaWidth, info->baseAreaHeight, info->baseAreaExWidth,
                                info->baseAreaExHeight, info->layoutOffsetFirst, info->layoutOffsetSecond}),
              (std::vector<int>{1, 100, 200, -3, 4, 5, 6}));

    // Each command is its name, a two-byte parameter count with the low byte first, then one byte
    // per parameter: 41 42, 02 00, 01 ff. In the second list 0x1FF keeps only its low byte ff, and
    // the one-letter name with no parameters becomes 43 00 00, without padding.
    const QByteArray remote = MVXEpsonRecords::remoteCommandsAndParameters({{"AB", {1, 255}}});
    EXPECT_EQ(MVXEpsonRecords::remoteCommandBytesFromData(remote), hex("4142020001ff"));
    EXPECT_EQ(MVXEpsonRecords::remoteCommandBytesFromData(
                  MVXEpsonRecords::remoteCommandsAndParameters({{"AB", {1, 0x1FF}}, {"C", {}}})),
              hex("4142020001ff430000"));

    // Data objects that do not hold their record are refused.
    EXPECT_FALSE(MVXEpsonRecords::cutCommandFromData(QByteArray(11, 0)));
    EXPECT_FALSE(MVXEpsonRecords::trimInfoFromData(QByteArray()));
    // One byte short, the data no longer holds as many command bytes as it announces, so nothing
    // is returned rather than a shortened command.
    EXPECT_FALSE(MVXEpsonRecords::remoteCommandBytesFromData(remote.chopped(1)));
    EXPECT_FALSE(MVXEpsonRecords::remoteCommandBytesFromData(QByteArray(4, 0)));
}

TEST(MVXEpsonRecords, MediaOptionsSetAFlagPerValuePresent)
{
    const tagMEDIAOPT thickness = MVXEpsonRecords::mediaOptStructFromDict({{MVXEpsonPaperThickness, 3}});
    EXPECT_EQ(thickness.kind, 3);
    EXPECT_EQ(thickness.flags, 0x8u);
    EXPECT_EQ(thickness.paperThickness, 3);
    tagMEDIAOPT expected{};
    expected.kind = 3;
    expected.flags = 0x8;
    expected.paperThickness = 3;
    // The byte comparison covers the whole structure, so a field set by mistake fails here even if
    // no check names it.
    EXPECT_EQ(std::memcmp(&thickness, &expected, sizeof expected), 0) << "every other value stays 0";

    // All twelve keys are given, one flag bit each, hence 0xFFF. The thickness is 0 on purpose:
    // presence of the key sets the flag, not its value. The density goes through the same curve as
    // above, so 25 is stored as 2896.
    const tagMEDIAOPT all = MVXEpsonRecords::mediaOptStructFromDict({
        {MVXEpsonDensityAdjustment, 25},   {MVXEpsonFeedingOffset, -5},     {MVXEpsonPathDelayTime, 7},
        {MVXEpsonPaperThickness, 0},       {MVXEpsonVacuumIntensity, 100},  {MVXEpsonCuttingAdjustment, -2},
        {MVXEpsonPageDelayTime, 30},       {MVXEpsonPlatenGapMode, 2},      {MVXEpsonFeedRollerType, 1},
        {MVXEpsonAutoDuplexDelayTime, 4},  {MVXEpsonRollTensionMode, 3},    {MVXEpsonNumOverprint, 0x10002},
    });
    EXPECT_EQ(all.flags, 0xFFFu) << "a value of 0 is present too";
    EXPECT_EQ(all.densityAdjustment, 2896);
    EXPECT_EQ(all.feedingOffset, -5);
    EXPECT_EQ(all.cuttingAdjustment, -2);
    EXPECT_EQ(all.numOverprint, 2) << "16-bit fields take the low 16 bits";
}

TEST(MVXEpsonRecords, JobDataCutsTextsAtWholeCharacters)
{
    const QString owner70(70, QLatin1Char('o'));
    // 63 units, then a character outside the BMP (a surrogate pair) that does not fit in 64.
    const QString ownerPair = QString(63, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case
    {
        const char *name;
        QString owner;
        QByteArray expected;
    };
    // The limit of 64 counts UTF-16 units, while the stored length counts UTF-8 bytes. In the last
    // row 62 letters and a surrogate pair make exactly 64 units and stay whole, although they take
    // 62 + 4 = 66 bytes. With 63 letters the pair would end at unit 65, so it is dropped entirely
    // instead of being split.
    const Case cases[] = {
        {"umlaut", QString::fromUtf8("M\xC3\xBCller"), QByteArray("M\xC3\xBCller")},
        {"seventy", owner70, QByteArray(64, 'o')},
        {"pairAtTheCut", ownerPair, QByteArray(63, 'a')},
        {"pairInside", QString(62, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80"),
         QByteArray(62, 'a') + "\xF0\x9F\x98\x80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXEpsonJobDataRecord data({{MVXEpsonOwnerName, c.owner}});
        EXPECT_EQ(sized(data.record()->ownerName, data.record()->ownerNameLength), c.expected);
        EXPECT_EQ(data.record()->ownerNameLength, c.expected.size());
        // The terminator lies just past the counted bytes and is not part of the length.
        EXPECT_EQ(data.record()->ownerName[c.expected.size()], '\0');
    }

    // Each text is longer than its own limit, so the lengths below show the cuts: 130 to 126, 40
    // to 32, 50 to 40, and 10 for the last two. The object is named because the record's pointers
    // are read through it until the end of the test.
    const MVXEpsonJobDataRecord full({{MVXEpsonInkSetData, QVariantList{1, 2, 0x1FF}},
                                {MVXEpsonDocumentName, QString(130, QLatin1Char('d'))},
                                {MVXEpsonHostName, QString(40, QLatin1Char('h'))},
                                {MVXEpsonHostNameType, 2},
                                {MVXEpsonJobID, 0xFFFFFFFFll},
                                {MVXEpsonVenderInfo, QString(50, QLatin1Char('v'))},
                                {MVXEpsonOSVerInfo, QStringLiteral("Linux 6.1.0")},
                                {MVXEpsonMediaInfo, QStringLiteral("Premium Luster")}});
    const tagJOBDATA &record = *full.record();
    EXPECT_EQ(record.kind, 4);
    EXPECT_EQ(sized(reinterpret_cast<const char *>(record.inkSetData), record.inkSetDataLength), hex("0102ff"));
    EXPECT_EQ(record.documentNameLength, 126);
    EXPECT_EQ(record.hostNameLength, 32);
    EXPECT_EQ(record.vendorInfoLength, 40);
    EXPECT_EQ(sized(record.osVersionInfo, record.osVersionInfoLength), QByteArray("Linux 6.1."));
    EXPECT_EQ(sized(record.mediaInfo, record.mediaInfoLength), QByteArray("Premium Lu"));
    EXPECT_EQ(record.hostNameType, 2);
    EXPECT_EQ(record.jobID, 0xFFFFFFFFu);
    EXPECT_EQ(record.ownerName, nullptr) << "an absent text stays null";
    EXPECT_EQ(record.ownerNameLength, 0);
}

TEST(MVXEpsonRecords, PrintStructureFromPrintInfo)
{
    // Values above the signed 32-bit range are passed as 64-bit integers and must arrive unchanged
    // in unsigned fields. The trim info, head info and calibration data are left out so that their
    // pointers can be checked for null.
    const QVariantMap info{
        {MVXEpsonInputFormat, 1},     {MVXEpsonOutputFormat, 6},    {MVXEpsonSourceResH, 720},
        {MVXEpsonSourceResV, 360},    {MVXEpsonPrintResH, 2880},    {MVXEpsonPrintResV, 1440},
        {MVXEpsonPaperWidth, 5953},   {MVXEpsonPaperHeight, 8419},  {MVXEpsonPrintWidth, 5800},
        {MVXEpsonPrintHeight, 8200},  {MVXEpsonLeftMargin, 42},     {MVXEpsonTopMargin, 43},
        {MVXEpsonMediaType, 0x77},    {MVXEpsonColorDepth, 8},      {MVXEpsonNumCopies, 1},
        {MVXEpsonMicroWeave, 0xFFFFFFFFll}, {MVXEpsonExtendedOptions, 0x410}, {MVXEpsonMediaSource, 16},
        {MVXEpsonMediaSize, 3.9},     {MVXEpsonOutputTrayID, 2},    {MVXEpsonExtendedOptions2, 5},
        {MVXEpsonTrimLeftMargin, 10}, {MVXEpsonSBString, QStringLiteral("never read")},
        {MVXEpsonCutCommand, MVXEpsonRecords::cutCommandAndTopAndBottom(2, 100, 4000)},
        {MVXEpsonRemoteCommand, MVXEpsonRecords::remoteCommandsAndParameters({{"AB", {1, 255}}})},
        {MVXEpsonMediaOptions, QVariantMap{{MVXEpsonPaperThickness, 3}}},
        {MVXEpsonJobData, QVariantMap{{MVXEpsonOwnerName, QStringLiteral("Ann")}}},
    };
    MVXEpsonPrintStruct print(info);
    const _tagPRTSTRUCT3 &r = print.constRecord();
    EXPECT_EQ(r.kind, 11);
    EXPECT_EQ(r.reserved92, -1);
    EXPECT_EQ(r.outputFormat, 6);
    EXPECT_EQ(r.printResolution.first, 2880);
    EXPECT_EQ(r.printResolution.second, 1440);
    EXPECT_EQ(r.extendedPrintArea.first, 5800) << "without an extended area: a copy of the print size";
    EXPECT_EQ(r.extendedPrintArea.second, 8200);
    EXPECT_EQ(r.margins.first, 42);
    EXPECT_EQ(r.microWeave, 0xFFFFFFFFu);
    EXPECT_EQ(r.mediaSize, 3) << "fractions truncate toward zero";
    EXPECT_EQ(r.lutFormat, 6) << "without a LUT format: the output format";
    EXPECT_EQ(r.trimLeftMargin, 141);
    // The key was supplied, yet the pointer stays null: this setting is ignored.
    EXPECT_EQ(r.sbString, nullptr);
    EXPECT_EQ(r.headInfo, nullptr);
    EXPECT_EQ(r.calibrationData, nullptr);
    EXPECT_EQ(r.trimInfo, nullptr);
    EXPECT_EQ(r.outputTrayID, 2);
    EXPECT_EQ(r.extendedOptions2, 5u);
    // The fatal form is needed before each dereference; a null pointer then ends the test instead
    // of crashing the whole run.
    ASSERT_NE(r.remoteCommand, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r.remoteCommand->bytes), r.remoteCommand->count),
              hex("4142020001ff"));
    ASSERT_NE(r.cutCommand, nullptr);
    EXPECT_EQ(r.cutCommand->bottom, 4000);
    ASSERT_NE(r.mediaOptions, nullptr);
    EXPECT_EQ(r.mediaOptions->flags, 0x8u);
    ASSERT_NE(r.jobData, nullptr);
    EXPECT_EQ(sized(r.jobData->ownerName, r.jobData->ownerNameLength), QByteArray("Ann"));

    // The counterpart of the defaults above: an extended area that is present wins over the print
    // size, and a LUT format of 0 is kept, since only a missing key falls back to the output
    // format 6.
    MVXEpsonPrintStruct extended({{MVXEpsonPrintWidth, 10},
                                  {MVXEpsonOutputFormat, 6},
                                  {MVXEpsonLUTFormat, 0},
                                  {MVXEpsonExtendedPrintArea, QSizeF(120.8, 99.9)}});
    EXPECT_EQ(extended.constRecord().extendedPrintArea.first, 120);
    EXPECT_EQ(extended.constRecord().extendedPrintArea.second, 99);
    EXPECT_EQ(extended.constRecord().lutFormat, 0);
    EXPECT_EQ(extended.constRecord().mediaOptions, nullptr);
    EXPECT_EQ(extended.constRecord().jobData, nullptr);
    EXPECT_EQ(extended.constRecord().remoteCommand, nullptr);
    EXPECT_EQ(extended.constRecord().cutCommand, nullptr);
}

TEST(MVXEpsonRecords, HalftoneStructureAndRectangles)
{
    const tagHTSTRUCT3 h = MVXEpsonRecords::halftoneStructFromDict(
        {{MVXEpsonColorCorrection, 3}, {MVXEpsonGamma, 18}, {MVXEpsonPageOption, 0x80000000ll},
         {MVXEpsonRemainingPages, 2}});
    EXPECT_EQ(h.kind, 5);
    EXPECT_EQ(h.colorCorrection, 3);
    EXPECT_EQ(h.gamma, 18);
    EXPECT_EQ(h.pageOption, 0x80000000u);
    EXPECT_EQ(h.remainingPages, 2);
    EXPECT_EQ(h.brightness, 0);
    EXPECT_EQ(h.reservedText, nullptr);

    // The far edges are summed before the fraction is dropped: 1.9 + 100.5 = 102.4 gives 102,
    // whereas truncating first would give 1 + 100 = 101. Likewise 960 + 40.7 gives 1000.
    const _RECT r = MVXEpsonRecords::rectFromRect(QRectF(1.9, 960, 100.5, 40.7));
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{1, 960, 102, 1000}));
}
