// Buffered output of a GARO instance: every byte of the stream passes here.

#include "GAROLibHandle.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Collects outgoing bytes in the handle's buffer and passes them to the user's write function in
// chunks. Writers end up in GAROLib_Low_Write, which fills the buffer and calls handOver when it
// overflows, while GAROLib_Low_Flush sends the rest marked as last. A status other than GAROLIB_OK
// is kept in writeFailure, and from then on both functions return it without sending more.
int32_t handOver(GAROLib_Handle_t_ *garo, const uint8_t *bytes, uint64_t length, int32_t last)
{
    const int32_t status = garo->writeFunction(garo->userContext, bytes, length, last);
    if (status != GAROLIB_OK)
        garo->writeFailure = status;
    return status;
}

} // namespace

namespace garo {

int32_t preconditionFailed(const char *function, const char *parameter)
{
    std::fprintf(stderr, "GAROLib: %s: invalid parameter not satisfying: %s\n", function, parameter);
    return GAROLIB_ERR_PRECONDITION;
}

int32_t writeBytes(GAROLib_Handle_t_ *garo, const void *bytes, size_t length)
{
    return GAROLib_Low_Write(garo, static_cast<const uint8_t *>(bytes), length, 0);
}

// The format leaves out the escape byte, which is added here and explains the + 1 in the final
// length: "*b%dM" with 2 formats 4 characters and writes 5 bytes.
int32_t writeEscape(GAROLib_Handle_t_ *garo, const char *format, ...)
{
    // The longest command is two 11-digit numbers and a few letters.
    char command[64];
    command[0] = '\x1b';
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(command + 1, sizeof command - 1, format, arguments);
    va_end(arguments);
    // One of the 63 bytes left is for the terminator, so 62 characters fit; a longer command is
    // refused whole.
    if (length < 0 || size_t(length) >= sizeof command - 1)
        return preconditionFailed(__func__, "format");
    return writeBytes(garo, command, size_t(length) + 1);
}

} // namespace garo

int32_t GAROLib_Low_Write(GAROLib_Handle_t_ *inoutGAROLib, const uint8_t *bytes, uint64_t length, int32_t last)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    if (length > 0)
        GAROLIB_REQUIRE(bytes, "bytes");
    GAROLib_Handle_t_ *const garo = inoutGAROLib;
    // Bytes after a refused chunk would follow a hole in the stream.
    if (garo->writeFailure != GAROLIB_OK)
        return garo->writeFailure;

    const uint64_t capacity = garo->outputBuffer.size();
    // An empty buffer means unbuffered output: each call goes straight through, even one of zero
    // length.
    if (capacity == 0)
        return handOver(garo, bytes, length, last);

    uint8_t *const buffer = garo->outputBuffer.data();
    // With capacity 8, fill 5 and 19 new bytes, 3 complete the buffer, 8 go directly from the
    // caller's memory and 8 stay buffered.
    if (length > capacity - garo->outputFill) {
        if (garo->outputFill > 0) {
            const uint64_t topUp = capacity - garo->outputFill;
            std::memcpy(buffer + garo->outputFill, bytes, topUp);
            if (const int32_t status = handOver(garo, buffer, capacity, 0))
                return status;
            garo->outputFill = 0;
            bytes += topUp;
            length -= topUp;
        }
        // The strict comparison always holds back at least one byte, so a final write still has
        // data to carry the last mark.
        while (length > capacity) {
            if (const int32_t status = handOver(garo, bytes, capacity, 0))
                return status;
            bytes += capacity;
            length -= capacity;
        }
    }
    // bytes may be null when length is 0, so memcpy is skipped then.
    if (length > 0)
        std::memcpy(buffer + garo->outputFill, bytes, length);
    garo->outputFill += length;

    if (last)
        return GAROLib_Low_Flush(garo);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_WriteString(GAROLib_Handle_t_ *inoutGAROLib, const char *string, int32_t last)
{
    GAROLIB_REQUIRE(string, "string");
    return GAROLib_Low_Write(inoutGAROLib, reinterpret_cast<const uint8_t *>(string), std::strlen(string),
                             last);
}

int32_t GAROLib_Low_Flush(GAROLib_Handle_t_ *inoutGAROLib)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLib_Handle_t_ *const garo = inoutGAROLib;
    if (garo->writeFailure != GAROLIB_OK)
        return garo->writeFailure;
    // With nothing pending the write function is not called, so it gets no last mark from this
    // call.
    if (garo->outputFill == 0)
        return GAROLIB_OK;
    if (const int32_t status = handOver(garo, garo->outputBuffer.data(), garo->outputFill, 1))
        return status;
    garo->outputFill = 0;
    return GAROLIB_OK;
}
