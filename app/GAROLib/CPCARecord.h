#pragma once

// What the CPCA encoder's operations share: the record's kind marks, the text
// measures and the packet layout. Not part of the public interface.

#include "CPCAJobData.h"

#include <cstddef>
#include <cstdint>

namespace cpca {

constexpr size_t packetHeaderBytes = 20;

// Byte 3 of a data packet's header: more data of the job follows.
constexpr uint8_t continuationFlag = 0x02;

// The 20-byte head of a packet: CD CA 10 <flag> <operation> 00 01 <payload length> and ten zeros.
void putPacketHeader(uint8_t *out, uint16_t operation, uint16_t payloadLength, uint8_t flag);

bool isOpenM2(const attributesM2 &record);
bool isM1(const attributesM2 &record);

// The checks shared by the header and trailer operations: 104 for a missing
// record or length or a missing buffer with a non-zero length, 105 for an M1
// record, 101 for a record that is not open.
uint16_t checkOutputCall(const attributesM2 *record, const uint8_t *buffer, const uint32_t *length);

// Bytes of a text field: with big-endian UTF-16 the 2-byte units before the first
// 00 00 unit, counted no further than `limit` bytes (an even number); otherwise the C string's
// length within the field.
size_t textLength(const char *field, size_t fieldBytes, uint16_t characterCode, size_t limit);

} // namespace cpca
