#pragma once

// Reads CPCA job data back for tests: packets with their heads checked, the
// job-start item list, attribute packets, and the data packets' payloads
// joined back into the printer-language stream.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace garotest {

struct CpcaPacket
{
    uint16_t operation = 0;
    uint8_t flag = 0; // 0x02 on data packets that more data follows
    std::vector<uint8_t> payload;
};

struct CpcaItem
{
    uint16_t id = 0;
    std::vector<uint8_t> value;
};

struct CpcaAttribute
{
    uint16_t operation = 0;
    uint16_t id = 0;
    std::vector<uint8_t> value; // for 0x001D attribute 0x4006: 01, sub-ID, value
};

struct CpcaJob
{
    std::vector<CpcaPacket> packets;
    std::vector<CpcaItem> jobStartItems;     // items of the 0x006B packet
    std::vector<CpcaAttribute> attributes;   // attribute packets in order (0x0012, 0x0015, 0x0018, 0x001D)
    std::vector<uint8_t> data;               // data payloads joined, without their 01 byte
    size_t dataPackets = 0;
    std::optional<uint32_t> jobOctets;       // trailer attribute 0x07D6
    std::string error;                       // empty when everything decoded and checked out

    bool ok() const { return error.empty(); }
    const CpcaItem *item(uint16_t id) const;
    const CpcaAttribute *attribute(uint16_t operation, uint16_t id) const;
    std::vector<uint16_t> operations() const;
};

class CpcaDecoder
{
public:
    // Any sequence of packets: a header, a trailer, data packets or a whole job.
    // A whole job (ending with the 0x0013 packet) must announce its own length in
    // JobOctets when it sends one, and only its last data packet may go without
    // the continuation flag.
    static CpcaJob decode(std::span<const uint8_t> bytes);
};

} // namespace garotest
