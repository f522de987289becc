/*
 * Lays packets end to end in the caller's buffer and keeps one running total, which is both the
 * next write position and the size reported at the end. Attributes are built as payloads and sent
 * through the same packet path, so the capacity test sits in one place. Call finish last, because
 * it reports the total reached so far.
 */
#include "CPCAPacketWriter.h"

#include "CPCARecord.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t attributeWithZeros = 0x001D;

} // namespace

CPCAPacketWriter::CPCAPacketWriter(uint8_t *buffer, uint32_t capacity) : _buffer(buffer), _capacity(capacity) {}

void CPCAPacketWriter::packet(uint16_t operation, std::span<const uint8_t> payload)
{
    const uint64_t length = cpca::packetHeaderBytes + payload.size();
    // The total grows even when nothing is copied, so after one miss this test fails for the later
    // packets too.
    if (_buffer != nullptr && _size + length <= _capacity) {
        uint8_t *const out = _buffer + _size;
        cpca::putPacketHeader(out, operation, uint16_t(payload.size()), 0);
        if (!payload.empty())
            std::memcpy(out + cpca::packetHeaderBytes, payload.data(), payload.size());
    }
    _size += length;
}

void CPCAPacketWriter::packet(uint16_t operation, std::initializer_list<uint8_t> payload)
{
    packet(operation, std::span<const uint8_t>(payload.begin(), payload.size()));
}

void CPCAPacketWriter::attribute(uint16_t operation, uint16_t attribute, std::span<const uint8_t> value)
{
    std::vector<uint8_t> payload;
    if (operation == attributeWithZeros)
        payload.assign(4, 0);
    payload.push_back(uint8_t(attribute >> 8));
    payload.push_back(uint8_t(attribute));
    payload.insert(payload.end(), value.begin(), value.end());
    packet(operation, payload);
}

void CPCAPacketWriter::attribute(uint16_t operation, uint16_t attribute, std::initializer_list<uint8_t> value)
{
    // The parameter hides the method of the same name, hence this->.
    this->attribute(operation, attribute, std::span<const uint8_t>(value.begin(), value.size()));
}

uint16_t CPCAPacketWriter::finish(uint32_t *length) const
{
    *length = uint32_t(_size);
    return _buffer != nullptr && _size <= _capacity ? CPCA_OK : CPCA_ERR_BUFFER_TOO_SMALL;
}
