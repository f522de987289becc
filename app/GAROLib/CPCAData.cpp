// Data packets: the printer-language bytes of the job, wrapped in packets of
// at most CPCA_MAX_DATA_PACKET bytes.

#include "CPCARecord.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t opData = 0x001A;
// The packet head and the byte 01 before the data.
constexpr uint32_t dataPacketOverhead = cpca::packetHeaderBytes + 1;

} // namespace

// Writes one packet per call and moves *data and *remaining past the bytes taken, so the caller
// repeats the call while it answers CPCA_MORE_DATA.
uint16_t CPCA_CreateDataM2(const attributesM2 *record, const uint8_t **data, uint32_t *remaining, uint8_t *packet,
                           uint32_t *capacity, int32_t last)
{
    if (record == nullptr)
        return CPCA_ERR_MISSING_ARGUMENT;
    if (!cpca::isOpenM2(*record))
        return CPCA_ERR_NOT_OPEN;
    if (capacity == nullptr)
        return CPCA_ERR_MISSING_ARGUMENT;
    // A capacity of 0 asks for the buffer size; this comes before the pointer checks, so data and
    // packet may be null then.
    if (*capacity == 0) {
        *capacity = CPCA_MAX_DATA_PACKET;
        return CPCA_ERR_BUFFER_TOO_SMALL;
    }
    if (data == nullptr || *data == nullptr || remaining == nullptr || packet == nullptr)
        return CPCA_ERR_MISSING_ARGUMENT;
    if (*capacity <= dataPacketOverhead) {
        *capacity = CPCA_MAX_DATA_PACKET;
        return CPCA_ERR_BUFFER_TOO_SMALL;
    }

    const uint32_t room = std::min<uint32_t>(*capacity, CPCA_MAX_DATA_PACKET) - dataPacketOverhead;
    const uint32_t taken = std::min(*remaining, room);
    // The flag is cleared only when `last` is set and the input fits. With 10 bytes left and room
    // for 4, packets take 4, 4 and 2 bytes, and the first two are flagged.
    const bool moreFollows = !last || *remaining > taken;
    // The length counts the 01 byte as well as the data.
    cpca::putPacketHeader(packet, opData, uint16_t(taken + 1), moreFollows ? cpca::continuationFlag : 0);
    packet[cpca::packetHeaderBytes] = 0x01;
    std::memcpy(packet + dataPacketOverhead, *data, taken);

    *capacity = taken + dataPacketOverhead;
    *data += taken;
    *remaining -= taken;
    return *remaining > 0 ? CPCA_MORE_DATA : CPCA_OK;
}
