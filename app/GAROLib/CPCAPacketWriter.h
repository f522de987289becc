#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

// Appends the packets of a header or trailer to the caller's buffer while they
// fit and counts the bytes of all of them, so that a size query and a buffer
// that is too small both learn the size needed. Once a packet does not fit,
// none of the later ones is copied either: the buffer never holds a gap.
class CPCAPacketWriter
{
public:
    CPCAPacketWriter(uint8_t *buffer, uint32_t capacity);

    void packet(uint16_t operation, std::span<const uint8_t> payload);
    void packet(uint16_t operation, std::initializer_list<uint8_t> payload);
    // One attribute: operation 0x001D puts four zero bytes before the ID.
    void attribute(uint16_t operation, uint16_t attribute, std::span<const uint8_t> value);
    void attribute(uint16_t operation, uint16_t attribute, std::initializer_list<uint8_t> value);

    // Sets the length to the bytes of all packets; CPCA_OK when they were all
    // copied, CPCA_ERR_BUFFER_TOO_SMALL otherwise.
    uint16_t finish(uint32_t *length) const;

private:
    uint8_t *const _buffer;
    const uint32_t _capacity;
    uint64_t _size = 0;
};
