/*
 * Converts dictionary values and geometry into the plug-in's C records, and packs some records
 * into byte arrays that can travel inside a dictionary. Dictionary numbers pass through number(),
 * which settles fractions and missing keys; computed values and geometry pass through truncated().
 * The packing functions copy a record's memory as it is, and the ...FromData functions reverse
 * that after checking the size. Such bytes follow the layout of the running build, so those
 * holding a pointer field differ between 32-bit and 64-bit processes.
 */
#include "MVXEpsonRecords.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"

#include <cmath>
#include <cstring>

namespace {

template<typename Record>
QByteArray bytesOf(const Record &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

template<typename Record>
std::optional<Record> recordOf(const QByteArray &data)
{
    // The size must match exactly, 12 bytes for a cut command and 28 for trim info. The record's
    // kind is not examined.
    if (data.size() != qsizetype(sizeof(Record)))
        return std::nullopt;
    Record record;
    // Copying avoids reading the record through a pointer that may not be aligned for it.
    std::memcpy(&record, data.constData(), sizeof record);
    return record;
}

// Truncates toward zero and narrows to 32 bits as the C records do; a value
// that has no integer (NaN, infinities, beyond 64 bits) reads as 0.
std::int32_t truncated(double value)
{
    // The limit lies just below 2^63, about 9.223e18, so the cast to 64 bits below is always
    // defined.
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        return 0;
    // Going through 64 bits keeps the low 32 bits of a large value: 4294967301.0, which is 2^32 +
    // 5, gives 5. A direct cast from double to 32 bits would be undefined there.
    return static_cast<std::int32_t>(static_cast<qint64>(std::trunc(value)));
}

} // namespace

// Reads a number of whatever type the dictionary holds. A missing key or a value without a number
// gives 0, so callers that must tell absent from zero test contains() first.
qint64 MVXEpsonRecords::number(const QVariantMap &dict, const QString &key)
{
    const QVariant value = dict.value(key);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Truncates explicitly because QVariant's own conversion rounds: 2.7 gives 2 here, not 3.
        return static_cast<qint64>(std::trunc(value.toDouble()));
    case QMetaType::ULongLong:
        // Values from 2^63 up turn negative but keep their bits, so uint32() still gets the right
        // low half.
        return static_cast<qint64>(value.toULongLong());
    default:
        return value.toLongLong();
    }
}

std::int32_t MVXEpsonRecords::int32(const QVariantMap &dict, const QString &key)
{
    // Keeps the low 32 bits; out-of-range values wrap and are not clamped.
    return static_cast<std::int32_t>(number(dict, key));
}

std::uint32_t MVXEpsonRecords::uint32(const QVariantMap &dict, const QString &key)
{
    // A negative number wraps, so -1 sets every bit.
    return static_cast<std::uint32_t>(number(dict, key));
}

std::int32_t MVXEpsonRecords::trimLeftMarginFromMillimetres(double millimetres)
{
    // Converts to 1/360 inch: 10 mm gives 3600 / 25.4 = 141.73, stored as 141. The product is
    // rounded to float before the division in double, and changing either precision can shift
    // results next to a whole number.
    const float scaled = static_cast<float>(millimetres) * 360.0f;
    return truncated(static_cast<double>(scaled) / 25.4);
}

std::int32_t MVXEpsonRecords::densityAdjustmentFromValue(double value)
{
    // An exponential scale around 1024: 0 gives 1024, 50 gives 8 * 1024 = 8192 and -50 gives 1024
    // / 8 = 128. A value so large that the power overflows to infinity ends as 0.
    const float factor = std::pow(8.0f, static_cast<float>(value) / 50.0f);
    return truncated(factor * 1024.0f);
}

tagHTSTRUCT3 MVXEpsonRecords::halftoneStructFromDict(const QVariantMap &colorInfo)
{
    // Zeroed first, so the reserved fields and pointers that are not set below reach the plug-in
    // as 0 and null.
    tagHTSTRUCT3 record{};
    record.kind = 5;
    record.colorCorrection = int32(colorInfo, MVXEpsonColorCorrection);
    record.halftoneType = int32(colorInfo, MVXEpsonHalftoneType);
    record.brightness = int32(colorInfo, MVXEpsonBrightness);
    record.contrast = int32(colorInfo, MVXEpsonContrast);
    record.saturation = int32(colorInfo, MVXEpsonSaturation);
    record.rStrength = int32(colorInfo, MVXEpsonRStrength);
    record.gStrength = int32(colorInfo, MVXEpsonGStrength);
    record.bStrength = int32(colorInfo, MVXEpsonBStrength);
    record.gamma = int32(colorInfo, MVXEpsonGamma);
    record.osCMM = int32(colorInfo, MVXEpsonOsCMM);
    record.pageOption = uint32(colorInfo, MVXEpsonPageOption);
    record.remainingPages = int32(colorInfo, MVXEpsonRemainingPages);
    return record;
}

// Builds the media options so that each value present also sets its bit in flags, which lets a
// stored 0 be told from an absent value. Feeding offset and overprint count alone give 0x2 | 0x800
// = 0x802.
tagMEDIAOPT MVXEpsonRecords::mediaOptStructFromDict(const QVariantMap &mediaOptions)
{
    tagMEDIAOPT record{};
    record.kind = 3;
    // Sets the field from the value under `key` when there is one, with its flag.
    const auto take = [&](const QString &key, std::uint32_t flag, auto &field) {
        if (!mediaOptions.contains(key))
            return;
        // decltype(field) is a reference type, so the reference is stripped before the cast. The
        // cast wraps to the field's width: 70000 in an unsigned 16-bit field becomes 4464.
        field = static_cast<std::remove_reference_t<decltype(field)>>(number(mediaOptions, key));
        record.flags |= flag;
    };
    // Density does not go through take() because its value is computed and not copied.
    if (mediaOptions.contains(MVXEpsonDensityAdjustment)) {
        record.densityAdjustment = densityAdjustmentFromValue(mediaOptions.value(MVXEpsonDensityAdjustment).toDouble());
        record.flags |= MVXEpsonMediaOptionDensityAdjustment;
    }
    take(MVXEpsonFeedingOffset, MVXEpsonMediaOptionFeedingOffset, record.feedingOffset);
    take(MVXEpsonPathDelayTime, MVXEpsonMediaOptionPathDelayTime, record.pathDelayTime);
    take(MVXEpsonPaperThickness, MVXEpsonMediaOptionPaperThickness, record.paperThickness);
    take(MVXEpsonVacuumIntensity, MVXEpsonMediaOptionVacuumIntensity, record.vacuumIntensity);
    take(MVXEpsonCuttingAdjustment, MVXEpsonMediaOptionCuttingAdjustment, record.cuttingAdjustment);
    take(MVXEpsonPageDelayTime, MVXEpsonMediaOptionPageDelayTime, record.pageDelayTime);
    take(MVXEpsonPlatenGapMode, MVXEpsonMediaOptionPlatenGapMode, record.platenGapMode);
    take(MVXEpsonFeedRollerType, MVXEpsonMediaOptionFeedRollerType, record.feedRollerType);
    take(MVXEpsonAutoDuplexDelayTime, MVXEpsonMediaOptionAutoDuplexDelayTime, record.autoDuplexDelayTime);
    take(MVXEpsonRollTensionMode, MVXEpsonMediaOptionRollTensionMode, record.rollTensionMode);
    take(MVXEpsonNumOverprint, MVXEpsonMediaOptionNumOverprint, record.numOverprint);
    return record;
}

QByteArray MVXEpsonRecords::cutCommandAndTopAndBottom(std::int32_t option, qint64 top, qint64 bottom)
{
    // The initialisers follow the field order of tagCUTCMD, starting with its kind. The casts are
    // required because braces reject narrowing; option keeps its low 16 bits, the positions their
    // low 32.
    const tagCUTCMD record{1, static_cast<std::uint16_t>(option), static_cast<std::int32_t>(top),
                           static_cast<std::int32_t>(bottom)};
    return bytesOf(record);
}

QByteArray MVXEpsonRecords::trimInfoWithBaseAreaAndBaseAreaExAndLayoutOffset(QSizeF baseArea, QSizeF baseAreaEx,
                                                                             QPointF layoutOffset)
{
    // Positional as well: reordering the fields of tagTRIMINFO would silently swap these values,
    // as most have the same type.
    const tagTRIMINFO record{1,
                             truncated(baseArea.width()),
                             truncated(baseArea.height()),
                             truncated(baseAreaEx.width()),
                             truncated(baseAreaEx.height()),
                             truncated(layoutOffset.x()),
                             truncated(layoutOffset.y())};
    return bytesOf(record);
}

// Writes each group as its command bytes, a 16-bit parameter count with the low byte first, and
// one byte per parameter. The parameters 1 and 300 follow the command as 02 00 01 2C, since 300
// keeps only its low byte.
QByteArray MVXEpsonRecords::remoteCommandsAndParameters(const QList<MVXEpsonRemoteCommandGroup> &commands)
{
    QByteArray bytes;
    for (const MVXEpsonRemoteCommandGroup &group : commands) {
        bytes.append(group.command);
        const auto count = static_cast<std::uint16_t>(group.parameters.size());
        bytes.append(char(count & 0xFF));
        bytes.append(char(count >> 8));
        for (const int parameter : group.parameters)
            bytes.append(char(parameter & 0xFF));
    }
    // The pointer stays null because an address would mean nothing once the array is copied. The
    // commands follow the record directly and count holds their length: 7 command bytes make 23 in
    // a 64-bit build, 16 of them the record.
    const tagRCMDSTRUCT record{nullptr, static_cast<std::uint32_t>(bytes.size())};
    return bytesOf(record) + bytes;
}

std::optional<tagCUTCMD> MVXEpsonRecords::cutCommandFromData(const QByteArray &data)
{
    return recordOf<tagCUTCMD>(data);
}

std::optional<tagTRIMINFO> MVXEpsonRecords::trimInfoFromData(const QByteArray &data)
{
    return recordOf<tagTRIMINFO>(data);
}

// Takes the command bytes back out of what remoteCommandsAndParameters packed. The caller has to
// set up a new tagRCMDSTRUCT, since the packed pointer is null.
std::optional<QByteArray> MVXEpsonRecords::remoteCommandBytesFromData(const QByteArray &data)
{
    if (data.size() < qsizetype(sizeof(tagRCMDSTRUCT)))
        return std::nullopt;
    tagRCMDSTRUCT record;
    std::memcpy(&record, data.constData(), sizeof record);
    const QByteArray bytes = data.mid(sizeof record);
    // A cut-off or padded array is refused. A count of 0 with nothing behind it is valid and gives
    // an empty array, which is different from nullopt.
    if (bytes.size() != qsizetype(record.count))
        return std::nullopt;
    return bytes;
}

_RECT MVXEpsonRecords::rectFromRect(const QRectF &rect)
{
    // Right and bottom are truncated after the addition, not built from a truncated size: x 0.6
    // and width 1.6 give left 0 and right 2, although the width alone would truncate to 1.
    return _RECT{truncated(rect.x()), truncated(rect.y()), truncated(rect.x() + rect.width()),
                 truncated(rect.y() + rect.height())};
}
