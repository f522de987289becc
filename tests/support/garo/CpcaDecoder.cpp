/*
 * Decodes a job's byte stream into packets and gathers from them the joined data, the attributes
 * and the job-start items. The reader goes through the packets in order, checking each head before
 * it trusts the length in it, and then interprets the payload by operation. Checks that concern
 * the job as a whole come last. The first failure is recorded in the job with its byte position,
 * and what was decoded up to then stays available to the caller.
 */
#include "CpcaDecoder.h"

namespace garotest {

namespace {

constexpr size_t packetHeaderBytes = 20;
constexpr uint16_t opJobStart = 0x006B;
constexpr uint16_t opData = 0x001A;
constexpr uint16_t opEnd = 0x0013;

// Big-endian, without a range check: callers make sure that at + 1 lies within the bytes. For
// example 01 2C gives 300.
uint16_t u16(std::span<const uint8_t> bytes, size_t at)
{
    return uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

uint32_t u32(std::span<const uint8_t> bytes, size_t at)
{
    return uint32_t(u16(bytes, at)) << 16 | u16(bytes, at + 2);
}

// Keeps a view of the bytes and a reference to the job, so both must outlive the reader.
class JobReader
{
public:
    JobReader(std::span<const uint8_t> bytes, CpcaJob &job) : _bytes(bytes), _job(job) {}

    void run()
    {
        size_t at = 0;
        while (at < _bytes.size() && _job.ok()) {
            if (_bytes.size() - at < packetHeaderBytes)
                return fail("packet head cut off", at);
            const std::span<const uint8_t> head = _bytes.subspan(at, packetHeaderBytes);
            if (head[0] != 0xCD || head[1] != 0xCA || head[2] != 0x10 || u16(head, 6) != 0x0001)
                return fail("not a packet head", at);
            for (size_t index = 10; index < packetHeaderBytes; ++index) {
                if (head[index] != 0)
                    return fail("non-zero byte in the packet head's tail", at + index);
            }
            const size_t length = u16(head, 8);
            // The head is known to fit by now, so the subtraction cannot wrap below zero.
            if (_bytes.size() - at - packetHeaderBytes < length)
                return fail("payload cut off", at);
            CpcaPacket packet{u16(head, 4), head[3],
                              std::vector<uint8_t>(_bytes.begin() + at + packetHeaderBytes,
                                                   _bytes.begin() + at + packetHeaderBytes + length)};
            // Moves on before the payload is interpreted, so take() reports the position just
            // after the packet. A payload of 5 bytes in a packet at 0 gives 25.
            at += packetHeaderBytes + length;
            take(packet, at);
            // Added even when take() has failed, so the offending packet is the last in the list.
            // Moving it is fine, as take() copied what it needed.
            _job.packets.push_back(std::move(packet));
        }
        if (_job.ok())
            checkWholeJob();
    }

private:
    void fail(const std::string &message, size_t at)
    {
        // Later failures do not replace the first one.
        if (_job.error.empty())
            _job.error = message + " at byte " + std::to_string(at);
    }

    void take(const CpcaPacket &packet, size_t end)
    {
        const std::vector<uint8_t> &payload = packet.payload;
        if (packet.operation == opData) {
            if (payload.empty() || payload[0] != 0x01)
                return fail("data packet without its 01 byte", end);
            if (packet.flag != 0x00 && packet.flag != 0x02)
                return fail("unknown continuation flag", end);
            if (_dataEnded)
                return fail("data packet after the one without continuation", end);
            // Flag 0x02 announces more data and 0x00 closes the series, after which a further data
            // packet is an error.
            _dataEnded = packet.flag == 0x00;
            // The leading 01 byte is left out, so the data of successive packets joins without
            // gaps.
            _job.data.insert(_job.data.end(), payload.begin() + 1, payload.end());
            ++_job.dataPackets;
            return;
        }
        if (packet.flag != 0)
            return fail("continuation flag on a packet that carries no data", end);
        switch (packet.operation) {
        case opJobStart:
            return jobStartList(payload, end);
        case 0x0012:
        case 0x0015:
        case 0x0018:
            if (payload.size() < 2)
                return fail("attribute packet without an ID", end);
            _job.attributes.push_back({packet.operation, u16(payload, 0), {payload.begin() + 2, payload.end()}});
            break;
        // Here the ID follows four zero bytes, so the value starts at byte 6 rather than 2. This
        // case returns at once and skips the JobOctets check below.
        case 0x001D:
            if (payload.size() < 6 || u32(payload, 0) != 0)
                return fail("0x001D attribute without its four zero bytes and ID", end);
            _job.attributes.push_back({packet.operation, u16(payload, 4), {payload.begin() + 6, payload.end()}});
            return;
        default:
            return;
        }
        // Only the cases that have just added an attribute and left the switch with break get
        // here, so the list is not empty.
        const CpcaAttribute &attribute = _job.attributes.back();
        if (attribute.operation == 0x0012 && attribute.id == 0x07D6) {
            if (attribute.value.size() != 4)
                return fail("JobOctets of " + std::to_string(attribute.value.size()) + " bytes", end);
            _job.jobOctets = u32(attribute.value, 0);
        }
    }

    void jobStartList(std::span<const uint8_t> payload, size_t end)
    {
        if (payload.size() < 2)
            return fail("job-start list without its count", end);
        const size_t count = u16(payload, 0);
        size_t at = 2;
        // Each item is an ID, a length and that many bytes. The payload 00 01 00 05 00 02 AA BB
        // holds one item with ID 5 and two value bytes, and `at` goes from 2 to 8, the payload's
        // end.
        for (size_t index = 0; index < count; ++index) {
            if (payload.size() - at < 4)
                return fail("job-start item head cut off", end);
            const size_t length = u16(payload, at + 2);
            if (payload.size() - at - 4 < length)
                return fail("job-start item value cut off", end);
            _job.jobStartItems.push_back(
                {u16(payload, at), {payload.begin() + at + 4, payload.begin() + at + 4 + length}});
            at += 4 + length;
        }
        // The count and the lengths together must account for the whole payload.
        if (at != payload.size())
            fail("bytes after the job-start items", end);
    }

    void checkWholeJob()
    {
        // A stream that does not run from job start to end is accepted as a fragment, without the
        // checks on totals.
        if (_job.packets.empty() || _job.packets.front().operation != opJobStart
            || _job.packets.back().operation != opEnd)
            return;
        // The announced size covers the entire stream, packet heads included.
        if (_job.jobOctets && *_job.jobOctets != _bytes.size())
            fail("JobOctets " + std::to_string(*_job.jobOctets) + " but the job has " + std::to_string(_bytes.size())
                     + " bytes",
                 _bytes.size());
        if (_job.dataPackets > 0 && !_dataEnded)
            fail("every data packet says more data follows", _bytes.size());
    }

    std::span<const uint8_t> _bytes;
    CpcaJob &_job;
    bool _dataEnded = false;
};

} // namespace

// Returns the first match, or nullptr. The pointer leads into this job's own list, so it is valid
// only while the job lives and the list is unchanged.
const CpcaItem *CpcaJob::item(uint16_t id) const
{
    for (const CpcaItem &candidate : jobStartItems) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

const CpcaAttribute *CpcaJob::attribute(uint16_t operation, uint16_t id) const
{
    for (const CpcaAttribute &candidate : attributes) {
        if (candidate.operation == operation && candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

std::vector<uint16_t> CpcaJob::operations() const
{
    std::vector<uint16_t> result;
    for (const CpcaPacket &packet : packets)
        result.push_back(packet.operation);
    return result;
}

CpcaJob CpcaDecoder::decode(std::span<const uint8_t> bytes)
{
    CpcaJob job;
    JobReader(bytes, job).run();
    return job;
}

} // namespace garotest
