/*
 * Turns one run's MVXEpsonPrintSettings into the dictionaries handed to the halftone client.
 * printInfo builds the entries that stay the same through the run. addSheetEntries or
 * addRollSegmentEntries then writes sizes, extended options and cut entries into that same map, so
 * printInfo has to come first. Both also return a height in rows, which the caller uses as the
 * limit for sending bands. The functions hold no state; the settings must already be checked,
 * since widths and resolutions go into the arithmetic as they are.
 */
#include "MVXEpsonPrintInfo.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonLog.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"
#include "printing/epson/MVXEpsonPrintSettings.h"

#include <QStringList>

#include <cmath>

namespace {

// The borderless and cut bits belong to the extended options, while bidirectionalPrint and
// printHeadCalibration belong to the micro-weave value. They must not be mixed: 0x100 in the
// extended options would be bit 8, logged as "FV".
constexpr quint64 borderlessOptions = 0x410;
constexpr quint64 cutWithCutter = 0x20;
constexpr quint64 cutWithoutCutter = 0x40;
constexpr quint64 bidirectionalPrint = 0x4;
constexpr quint64 printHeadCalibration = 0x100;
constexpr double cutAllowanceMm = 3.0;

// The index is the bit number, so the order is fixed: 0x20 is bit 5 and reads "AC". The codes
// serve the log text only.
const char *const extendedOptionCodes[32] = {"BR", "PK", "CP", "PC", "EP", "AC", "CL", "FH", "FV", "BS", "TB",
                                             "SP", "DP", "US", "TJ", "BJ", "T4", "ST", "CB", "TO", "SL", "SI",
                                             "AD", "NJ", "FA", "PL", "BL", "NP", "FD", "NL", "NC", "DM"};

// The input resolution truncated to whole dots per inch.
int resolutionH(const MVXEpsonPrintSettings &s)
{
    return static_cast<int>(s.inputResolution.width());
}

int resolutionV(const MVXEpsonPrintSettings &s)
{
    return static_cast<int>(s.inputResolution.height());
}

// Splits a signed margin into its two meanings: for -20, positive(m) is 0 (nothing taken off the
// paper) and positive(-m) is 20 (dots beyond the edge).
qint64 positive(qint64 value)
{
    return value > 0 ? value : 0;
}

void insertPresent(QVariantMap &map, const QString &key, const QVariant &value)
{
    if (value.isValid() && !value.isNull())
        map.insert(key, value);
}

// A missing key reads as 0, so combining it with other flags by OR changes nothing.
quint64 unsignedOption(const QVariantMap &options, const QString &key)
{
    return options.value(key).toULongLong();
}

// The media's "bidirectional-print" overrides the quality's bit in both directions, and without
// that option the bit stays as the quality set it. Flags 0x5 with the option false become 0x1, and
// with the calibration check 0x101.
quint64 microWeave(const MVXEpsonPrintSettings &s)
{
    quint64 flags = s.microWeaveFlags;
    const QVariant bidirectional = s.mediaOptions.value(QStringLiteral("bidirectional-print"));
    if (bidirectional.isValid())
        flags = bidirectional.toBool() ? flags | bidirectionalPrint : flags & ~bidirectionalPrint;
    if (s.printHeadCalibrationCheck)
        flags |= printHeadCalibration;
    return flags;
}

// The job ID is whatever the settings hold at this moment, 0 until one has been set, so the ID
// must be in the settings before the print info is built.
QVariantMap jobData(const MVXEpsonPrintSettings &s)
{
    QVariantMap job{{MVXEpsonOwnerName, s.user},
                    {MVXEpsonDocumentName, s.document},
                    {MVXEpsonHostName, s.host},
                    {MVXEpsonHostNameType, 0},
                    {MVXEpsonJobID, static_cast<int>(s.jobID)},
                    {MVXEpsonVenderInfo, s.product},
                    {MVXEpsonOSVerInfo, s.osVersion}};
    // "ink-set-data" is a map keyed by ink set name. An unknown name or an empty list gives no
    // entry at all rather than an empty one.
    const QVariant inkSet = s.halftoneOptions.value(QStringLiteral("ink-set-data")).toMap().value(s.inkSetName);
    if (!inkSet.toList().isEmpty())
        job.insert(MVXEpsonInkSetData, inkSet);
    return job;
}

// Storing and logging happen together, so the log shows exactly the value put into the dictionary.
void setExtendedOptions(QVariantMap &info, quint64 options)
{
    info.insert(MVXEpsonExtendedOptions, qulonglong(options));
    qCInfo(lcEpson, "extended opts: %s", qPrintable(MVXEpsonPrintInfo::stringForExtendedOptions(options)));
}

} // namespace

// The cast drops the fraction: at 360 dots per inch 3 / 25.4 * 360 = 42.5 gives 42.
qint64 MVXEpsonPrintInfo::cutAllowanceDots(int resolution)
{
    return static_cast<qint64>(cutAllowanceMm / 25.4 * resolution);
}

QVariantMap MVXEpsonPrintInfo::printInfo(const MVXEpsonPrintSettings &s)
{
    QVariantMap info;
    info.insert(MVXEpsonInputFormat, 7);
    insertPresent(info, MVXEpsonOutputFormat, s.halftoneOptions.value(QStringLiteral("print-color-format")));
    info.insert(MVXEpsonSourceResH, resolutionH(s));
    info.insert(MVXEpsonSourceResV, resolutionV(s));
    info.insert(MVXEpsonPrintResH, qulonglong(s.printResolutionH));
    info.insert(MVXEpsonPrintResV, qulonglong(s.printResolutionV));
    // Signed on purpose: a left margin of 50 dots at 360 dots per inch becomes 50 - 42 = 8, but
    // one below 42 goes negative.
    info.insert(MVXEpsonLeftMargin, qlonglong(s.margins.left - cutAllowanceDots(resolutionH(s))));
    info.insert(MVXEpsonTopMargin, qlonglong(s.normalTopMargin));
    insertPresent(info, MVXEpsonMediaType, s.mediaTypeNumber);
    info.insert(MVXEpsonMediaSource, qulonglong(s.paperSourceNumber));
    info.insert(MVXEpsonColorDepth, qulonglong(s.bitsPerColor));
    info.insert(MVXEpsonMicroWeave, qulonglong(microWeave(s)));
    // Must follow the general margin entries, because the second insert replaces the left margin
    // written above. The trim margin changes sign: -3 mm, beyond the paper's edge, is passed as 3.
    if (s.borderless) {
        info.insert(MVXEpsonTrimLeftMargin, -s.borderlessLeftMarginMm);
        info.insert(MVXEpsonLeftMargin, 0);
    }
    QVariantMap mediaOptions;
    // Goes in before the media's options, whose "n-times-overprint" is stored under the same key
    // and therefore wins: 2 passes and a media value of 4 give 4.
    if (s.numPrintPasses > 0)
        mediaOptions.insert(MVXEpsonNumOverprint, qulonglong(s.numPrintPasses));
    addOptionsToDictionary(s.mediaOptions, mediaOptions);
    if (!mediaOptions.isEmpty())
        info.insert(MVXEpsonMediaOptions, mediaOptions);
    info.insert(MVXEpsonJobData, jobData(s));
    return info;
}

// With a definition value of 0x1 and a borderless value of 0x8, a borderless sheet gets 0x419 and
// a borderless roll 0x411.
quint64 MVXEpsonPrintInfo::extendedOptions(const MVXEpsonPrintSettings &s)
{
    quint64 options = unsignedOption(s.halftoneOptions, QStringLiteral("extended-options_value"));
    if (s.borderless) {
        if (!s.rollBased)
            options |= unsignedOption(s.halftoneOptions, QStringLiteral("borderless-extended-options_value"));
        options |= borderlessOptions;
    }
    return options;
}

QSize MVXEpsonPrintInfo::paperSizeDots(const MVXEpsonPrintSettings &s)
{
    // A roll has no height of its own (its segments give theirs): 0 then.
    const double height = std::isfinite(s.pageSizeInches.height()) ? s.pageSizeInches.height() : 0.0;
    // The finite check above matters because llround has no defined result for an unbounded
    // height.
    return QSize(static_cast<int>(std::llround(s.pageSizeInches.width() * resolutionH(s))),
                 static_cast<int>(std::llround(height * resolutionV(s))));
}

// Positive margins shorten the printable height and negative ones lengthen it, so it equals the
// paper height minus both signed margins. For 4209 rows with margins of 42 and 60 it is 4107. With
// a normal top margin of 42 the returned limit is 4149.
qint64 MVXEpsonPrintInfo::addSheetEntries(QVariantMap &info, const MVXEpsonPrintSettings &s)
{
    const MVXDotMargins &m = s.margins;
    const QSize paper = paperSizeDots(s);
    const qint64 overhang = positive(-m.top) + positive(-m.bottom);
    const qint64 printWidth = paper.width() - m.left - m.right;
    const qint64 printable = paper.height() - positive(m.top) - positive(m.bottom) + overhang;
    // A borderless job states the bare paper height here; what reaches beyond the edges is
    // reported through the extended print area below.
    const qint64 printHeight = s.borderless ? paper.height() : printable;
    info.insert(MVXEpsonPaperWidth, qulonglong(paper.width()));
    info.insert(MVXEpsonPaperHeight, qulonglong(paper.height()));
    info.insert(MVXEpsonPrintWidth, qulonglong(printWidth));
    info.insert(MVXEpsonPrintHeight, qulonglong(printHeight));
    // Worked at 360 dots per inch, borderless, paper 4209 rows, margins -10 and -10, normal top
    // margin 42: overhang 20, cut 42, half 21. The extended area is 4229 high, the base area 4209
    // - 42 + 42 + 21 = 4230 and the larger one 4209 + 20 + 21 + 42 = 4292.
    if (overhang > 0) {
        const qint64 cut = cutAllowanceDots(resolutionV(s));
        const qint64 half = s.normalTopMargin / 2;
        info.insert(MVXEpsonExtendedPrintArea, QSizeF(printWidth, printHeight + overhang));
        info.insert(MVXEpsonTrimInfo, MVXEpsonRecords::trimInfoWithBaseAreaAndBaseAreaExAndLayoutOffset(
                                          QSizeF(printWidth, paper.height() - cut + s.normalTopMargin + half),
                                          QSizeF(printWidth, paper.height() + overhang + half + cut),
                                          QPointF(0, half)));
    }
    if (s.pageID)
        info.insert(MVXEpsonMediaSize, *s.pageID);
    setExtendedOptions(info, extendedOptions(s));
    return s.normalTopMargin + printable;
}

std::optional<qint64> MVXEpsonPrintInfo::addRollSegmentEntries(QVariantMap &info, const MVXEpsonPrintSettings &s,
                                                               const QSizeF &segmentPoints, bool cutFlag)
{
    // Checked before the first insert, so an empty segment leaves the dictionary untouched.
    if (segmentPoints.height() == 0)
        return std::nullopt;
    const QSize paper = paperSizeDots(s);
    const qint64 segmentWidth = std::llround(segmentPoints.width() / 72.0 * resolutionH(s));
    // Points are 1/72 inch: 720 points at 360 dots per inch are 3600 rows. With a top margin of 42
    // and a negative bottom margin the paper height entry becomes 3642, since only positive
    // margins add to it.
    const qint64 segmentHeight = std::llround(segmentPoints.height() / 72.0 * resolutionV(s));
    info.insert(MVXEpsonPaperWidth, qulonglong(paper.width()));
    info.insert(MVXEpsonPaperHeight,
                qulonglong(segmentHeight + positive(s.margins.top) + positive(s.margins.bottom)));
    info.insert(MVXEpsonPrintWidth, qulonglong(segmentWidth));
    info.insert(MVXEpsonPrintHeight, qulonglong(segmentHeight));
    // Starts from the run's options for each segment instead of the value already in the map, so
    // one segment's cut bit does not carry over to the next.
    quint64 options = extendedOptions(s);
    if (s.autoCut != 0)
        options |= cutFlag || !s.hasCutter ? cutWithoutCutter : cutWithCutter;
    // Setting 1 yields cut type 0 and thus no cut command: it is expressed by the option bit
    // alone. Settings 2 and 3 add a command of type 1 or 2 to that bit.
    const int cutType = s.autoCut == 2 ? 1 : s.autoCut == 3 ? 2 : 0;
    if (cutType != 0)
        info.insert(MVXEpsonCutCommand, MVXEpsonRecords::cutCommandAndTopAndBottom(cutType, 0, 0));
    setExtendedOptions(info, options);
    return segmentHeight;
}

QVariantMap MVXEpsonPrintInfo::colorInfo(const MVXEpsonPrintSettings &s)
{
    QVariantMap info{{MVXEpsonColorCorrection, 4}, {MVXEpsonHalftoneType, qulonglong(s.halftoneType)}};
    insertPresent(info, MVXEpsonGamma, s.halftoneOptions.value(QStringLiteral("default-gamma")));
    return info;
}

void MVXEpsonPrintInfo::addOptionsToDictionary(const QVariantMap &options, QVariantMap &destination)
{
    // The pairs hold references to the keys, so a new row needs a QString object that outlives the
    // table, not a temporary.
    const std::pair<const char *, const QString &> pairs[] = {
        {"duty", MVXEpsonDensityAdjustment},
        {"feeding-offset", MVXEpsonFeedingOffset},
        {"path-delay-time", MVXEpsonPathDelayTime},
        {"paper-thickness", MVXEpsonPaperThickness},
        {"vacuum-intensity", MVXEpsonVacuumIntensity},
        {"platen-gap-mode", MVXEpsonPlatenGapMode},
        {"roll-tension-mode", MVXEpsonRollTensionMode},
        {"n-times-overprint", MVXEpsonNumOverprint},
    };
    for (const auto &[name, key] : pairs) {
        const auto found = options.constFind(QLatin1String(name));
        if (found != options.constEnd())
            destination.insert(key, *found);
    }
}

QString MVXEpsonPrintInfo::stringForExtendedOptions(quint64 options)
{
    QStringList codes;
    for (int bit = 0; bit < 32; ++bit) {
        // The mask is a signed 32-bit value widened: bit 31's mask covers every
        // bit above it too.
        const auto mask = static_cast<quint64>(static_cast<qint64>(static_cast<qint32>(1u << bit)));
        // Bits are tested from low to high, which fixes the order of the codes; 0 gives an empty
        // string.
        if ((options & mask) != 0)
            codes.append(QLatin1String(extendedOptionCodes[bit]));
    }
    return codes.join(QStringLiteral(", "));
}
