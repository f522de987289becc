// The CPCA job trailer.

#include "BigEndianBytes.h"
#include "CPCAPacketWriter.h"
#include "CPCARecord.h"

#include <new>

uint16_t CPCA_CreateTrailerM2(const attributesM2 *record, uint8_t *buffer, uint32_t *length)
{
    if (const uint16_t status = cpca::checkOutputCall(record, buffer, length))
        return status;
    // Tested before the writer exists, so a refused value leaves buffer and length untouched.
    if (record->SetJobImpressions != -1 && record->SetJobImpressions != 1 && record->SetJobImpressions != 2)
        return CPCA_ERR_JOB_IMPRESSIONS;

    try {
        // The length is read here as the capacity and overwritten only by finish, so running out
        // of memory in between leaves it unchanged.
        CPCAPacketWriter out(buffer, *length);
        out.packet(0x0019, {});
        out.packet(0x0016, {});
        const auto u32 = [](uint32_t value) {
            BigEndianBytes bytes;
            bytes.u32(value);
            return bytes;
        };
        if (record->SetJobImpressions == 2)
            out.attribute(0x0012, 0x0113, u32(record->JobImpressions2).bytes());
        if (record->JobOctets != 0)
            out.attribute(0x0012, 0x07D6, u32(record->JobOctets).bytes());
        // Without attributes the trailer takes 20 + 20 + 21 = 61 bytes; each four-byte attribute
        // adds 26, giving 113 with both.
        out.packet(0x0013, {0x00});
        return out.finish(length);
    } catch (const std::bad_alloc &) {
        return CPCA_ERR_NO_MEMORY;
    }
}
