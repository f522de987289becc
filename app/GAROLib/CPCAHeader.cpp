// The CPCA job header: the job-start packet (0x006B) with its item list, then
// one packet per attribute that the record sets. Attribute packets of
// operations 0x0012, 0x0015 and 0x0018 carry the attribute ID and the value;
// those of 0x001D four zero bytes before the ID.

#include "BigEndianBytes.h"
#include "CPCADate.h"
#include "CPCAPacketWriter.h"
#include "CPCARecord.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint16_t opJobStart = 0x006B;

// Texts are limited to 32 bytes (128 for the detail name). Big-endian UTF-16
// texts are measured in 2-byte units and no further than a little past the limit.
constexpr size_t maxNameBytes = 32;
constexpr size_t maxDetailNameBytes = 128;
constexpr size_t nameMeasureLimit = 36;
constexpr size_t detailNameMeasureLimit = 132;

// The first failing check decides the status. Later steps build on these checks: encodeJobTime
// takes the date fields as they are, and jobStartList writes the entry count unchecked.
uint16_t checkRecord(const attributesM2 &record)
{
    const uint16_t code = record.CharacterCode;
    if (cpca::textLength(record.JobName, sizeof record.JobName, code, nameMeasureLimit) > maxNameBytes)
        return CPCA_ERR_JOB_NAME;
    if (cpca::textLength(record.JobDetailName, sizeof record.JobDetailName, code, detailNameMeasureLimit)
        > maxDetailNameBytes)
        return CPCA_ERR_JOB_DETAIL_NAME;
    if (cpca::textLength(record.JobOwner, sizeof record.JobOwner, code, nameMeasureLimit) > maxNameBytes)
        return CPCA_ERR_JOB_OWNER;
    // The panel message has its own character code, CharacterCode2, which putAttributes also uses
    // when it writes the text.
    if (cpca::textLength(record.PanelMessage, sizeof record.PanelMessage, record.CharacterCode2, nameMeasureLimit)
        > maxNameBytes)
        return CPCA_ERR_PANEL_MESSAGE;
    if (record.SetJobImpressions != -1 && record.SetJobImpressions != 1 && record.SetJobImpressions != 2)
        return CPCA_ERR_JOB_IMPRESSIONS;
    if (const uint16_t status = cpca::checkJobTime(record.JobTimeOnClient))
        return status;
    // The item has room for one entry.
    if (record.COL.Mode != -1 && record.COL.Count > 1)
        return CPCA_ERR_COL_COUNT;
    return CPCA_OK;
}

template<size_t N>
bool hasText(const char (&field)[N], uint16_t characterCode)
{
    // In big-endian UTF-16 a Latin letter starts with a zero byte ("A" is 00 41), so the first
    // byte alone would make such a text look empty.
    return field[0] != 0 || (characterCode == CPCA_CHARACTER_CODE_UTF16BE && field[1] != 0);
}

// Character code, length byte and the text's bytes.
template<size_t N>
BigEndianBytes textItem(const char (&field)[N], uint16_t characterCode)
{
    // checkRecord has already refused texts over 32 or 128 bytes, which keeps the length within
    // its single byte.
    const size_t length = cpca::textLength(field, N, characterCode, N);
    BigEndianBytes item;
    item.u16(characterCode);
    item.u8(uint8_t(length));
    item.append(std::span(reinterpret_cast<const uint8_t *>(field), length));
    return item;
}

// Item count, then per item its ID, the value's length and the value.
class JobStartList
{
public:
    // The count is known only after the last item, so two zero bytes hold its place until bytes()
    // fills them in.
    JobStartList() { _list.u16(0); }

    void item(uint16_t id, std::span<const uint8_t> value)
    {
        _list.u16(id);
        _list.u16(uint16_t(value.size()));
        _list.append(value);
        ++_count;
    }
    // Lets short values be written in braces at the call; the bytes are copied before the
    // temporary list ends.
    void item(uint16_t id, std::initializer_list<uint8_t> value)
    {
        item(id, std::span<const uint8_t>(value.begin(), value.size()));
    }

    std::vector<uint8_t> bytes() const
    {
        // The count goes into a copy, so the list itself keeps its zero placeholder and could
        // still take items.
        std::vector<uint8_t> bytes = _list.bytes();
        bytes[0] = uint8_t(_count >> 8);
        bytes[1] = uint8_t(_count);
        return bytes;
    }

private:
    BigEndianBytes _list; // begins with room for the count
    uint16_t _count = 0;
};

// Fields at -1 and empty optional texts add no item, while the job name is added even when empty.
// The items keep the order of these statements.
std::vector<uint8_t> jobStartList(const attributesM2 &record, const uint8_t (&date)[8])
{
    JobStartList list;
    if (record.JobStartExecutionMode != -1)
        list.item(0x00F0, {uint8_t(record.JobStartExecutionMode)});
    if (record.COL.Mode != -1) {
        BigEndianBytes value;
        value.u8(uint8_t(record.COL.Mode));
        value.u16(record.COL.Count);
        // The value is 3 bytes without an entry and 3 + 10 = 13 with one. The record holds a
        // single handle, number and password, which is why checkRecord refuses a larger count.
        for (uint16_t entry = 0; entry < record.COL.Count; ++entry) {
            value.u32(record.COL.Handle);
            value.u16(record.COL.Number);
            value.u32(record.COL.Password);
        }
        list.item(0x0130, value.bytes());
    }
    list.item(0x0004, textItem(record.JobName, record.CharacterCode).bytes());
    if (hasText(record.JobDetailName, record.CharacterCode))
        list.item(0x0117, textItem(record.JobDetailName, record.CharacterCode).bytes());
    if (hasText(record.JobOwner, record.CharacterCode))
        list.item(0x0006, textItem(record.JobOwner, record.CharacterCode).bytes());
    if (record.JobStartMode != -1)
        list.item(0x000D, {uint8_t(record.JobStartMode)});
    // The ID goes out at the full size of its field, without looking for an end of text.
    if (record.SetClientJobID == 1)
        list.item(0x0118, std::span(reinterpret_cast<const uint8_t *>(record.ClientJobID), sizeof record.ClientJobID));
    // The caller fills the date under this same condition, so the zeros it starts with are not
    // sent.
    if (record.JobTimeOnClient.JobTime != -1)
        list.item(0x0009, date);
    return list.bytes();
}

// Keeps the lowest eight bits, so a field left at -1 goes out as FF where no test skips it.
uint8_t low(int32_t value)
{
    return uint8_t(value);
}

// A one-byte attribute from a field that is left out at -1.
void optionalByte(CPCAPacketWriter &out, uint16_t operation, uint16_t attribute, int16_t value)
{
    if (value != -1)
        out.attribute(operation, attribute, {low(value)});
}

void putMedium(CPCAPacketWriter &out, const attributesM2 &record)
{
    // Medium takes precedence over MdType.Type. When both are -1 the whole attribute is left out,
    // size and orientation included; otherwise the other MdType fields are sent as they stand, 13
    // bytes in all.
    const int16_t medium = record.Medium != -1 ? record.Medium : record.MdType.Type;
    if (medium == -1)
        return;
    BigEndianBytes value;
    value.u8(low(medium));
    value.u8(low(record.MdType.Color));
    value.u16(record.MdType.Size);
    value.u32(record.MdType.Width);
    value.u32(record.MdType.Height);
    value.u8(low(record.MdType.Orientation));
    out.attribute(0x0018, 0x07ED, value.bytes());
}

// Appends the packets after the job start in a fixed order: job settings, then the packets 0x0014,
// 0x0015 and 0x0017, then mostly 0x0018 attributes. Those three go out whatever the record holds,
// as do the panel message and document format.
void putAttributes(CPCAPacketWriter &out, const attributesM2 &record)
{
    // Unset is 0 here and for the machine and group IDs, but -1 for the creator ID and most other
    // fields. 300 copies go out as 01 2C.
    if (record.JobCopies != 0)
        out.attribute(0x0012, 0x07D7, {uint8_t(record.JobCopies >> 8), uint8_t(record.JobCopies)});
    if (record.JobCreatorID != -1) {
        BigEndianBytes value;
        value.u32(uint32_t(record.JobCreatorID));
        out.attribute(0x001D, 0x4011, value.bytes());
    }
    if (record.JobOutputMachineID != 0)
        out.attribute(0x001D, 0x4017, {low(record.JobOutputMachineID >> 8), low(record.JobOutputMachineID)});
    if (record.JobGroupID != 0)
        out.attribute(0x001D, 0x4018, {low(record.JobGroupID >> 8), low(record.JobGroupID)});
    optionalByte(out, 0x001D, 0x401D, record.LUTID);
    optionalByte(out, 0x001D, 0x4034, record.RecordJoblog);
    optionalByte(out, 0x001D, 0x4035, record.JobType);

    out.packet(0x0014, {0, 0, 0, 0});
    out.attribute(0x0015, 0x07D7, {0x00, 0x01});
    out.packet(0x0017, {0, 0, 0, 0});
    // There is no hasText test here, so an empty message still sends its character code and length
    // byte.
    out.attribute(0x0018, 0x085C, textItem(record.PanelMessage, record.CharacterCode2).bytes());
    // 123 is 0x7B, so both branches begin with the format's own byte; only what follows differs,
    // two zeros or 04 and the four letters.
    if (record.DocFormat == 123)
        out.attribute(0x0018, 0x002E, {0x7B, 0x00, 0x00});
    else
        out.attribute(0x0018, 0x002E, {low(record.DocFormat), 0x04, 'C', 'P', 'C', 'A'});
    out.attribute(0x0018, 0x07D7, {0x00, 0x01});
    optionalByte(out, 0x0018, 0x07FA, record.Quality);
    optionalByte(out, 0x0018, 0x08A9, record.MediumCuttingType);
    if (record.TrayAlias != -1)
        out.attribute(0x0018, 0x086E, {0x01, low(record.TrayAlias), 0x00, 0x00});
    putMedium(out, record);

    const bool noUniqueMediaType = std::all_of(std::begin(record.UniqueMediaType), std::end(record.UniqueMediaType),
                                               [](uint8_t byte) { return byte == 0; });
    // Exactly one of the two media type attributes is sent. An array of zeros counts as unset, and
    // MediumTypeEx then goes out without a test of its own.
    if (noUniqueMediaType)
        out.attribute(0x0018, 0x08A6,
                      {0x01, uint8_t(record.MediumTypeEx >> 8), uint8_t(record.MediumTypeEx)});
    else
        out.attribute(0x0018, 0x0983, record.UniqueMediaType);

    optionalByte(out, 0x0018, 0x0927, record.QualityOptimizedLevel);
    optionalByte(out, 0x0018, 0x0933, record.HeadOneWayPrint);
    optionalByte(out, 0x0018, 0x0969, record.BorderlessPrint);
    if (record.RollWidth != -1)
        out.attribute(0x0018, 0x096A, {low(record.RollWidth >> 8), low(record.RollWidth)});

    // These settings share one attribute ID and are told apart by the second byte: a
    // BandInkDryingTime of 5 gives 01 02 05. They go out in table order, not by subId, so moving a
    // row changes the output.
    const struct
    {
        int16_t value;
        uint8_t subId;
    } settings[] = {
        {record.PageInkDryingTime, 1}, {record.BandInkDryingTime, 2}, {record.RollMediaTopBlank, 3},
        {record.PrintingSuction, 7},   {record.CuttingSpeed, 9},      {record.OutwardSizeFirst, 4},
    };
    for (const auto &setting : settings) {
        if (setting.value != -1)
            out.attribute(0x001D, 0x4006, {0x01, setting.subId, low(setting.value)});
    }

    optionalByte(out, 0x001D, 0x400B, record.Calibration);
    optionalByte(out, 0x001D, 0x4014, record.SetPathMode);
    optionalByte(out, 0x0018, 0x07DF, record.Plex);
    optionalByte(out, 0x0018, 0x08FF, record.PlexImagePositionAdjustment);
}

} // namespace

// The call, the record and the date are all checked before the writer is made, so a refused record
// starts no packet.
uint16_t CPCA_CreateHeaderM2(const attributesM2 *record, uint8_t *buffer, uint32_t *length)
{
    if (const uint16_t status = cpca::checkOutputCall(record, buffer, length))
        return status;
    if (const uint16_t status = checkRecord(*record))
        return status;
    uint8_t date[8] = {};
    if (record->JobTimeOnClient.JobTime != -1) {
        if (const uint16_t status = cpca::encodeJobTime(record->JobTimeOnClient, date))
            return status;
    }
    // The item lists grow in vectors, which can throw; the exception becomes a status here.
    // Packets may already have been written by then, so the buffer is usable only after success.
    try {
        // The value in *length is read here as the buffer's size, before finish() is given the
        // same pointer.
        CPCAPacketWriter out(buffer, *length);
        out.packet(opJobStart, jobStartList(*record, date));
        putAttributes(out, *record);
        return out.finish(length);
    } catch (const std::bad_alloc &) {
        return CPCA_ERR_NO_MEMORY;
    }
}
