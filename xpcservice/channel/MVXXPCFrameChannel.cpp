/*
 * Moves CBOR values over a stream socket, where one recv or send may carry only part of a frame.
 * Both directions therefore loop until the full count has passed. read() takes the header, checks
 * the length, then reads and decodes the body; the first step that fails decides which result the
 * caller gets.
 */
#include "MVXXPCFrameChannel.h"

#include "CborDecoder.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"

#include <sys/socket.h>

#include <cerrno>

bool MVXXPCFrameChannel::readExactly(std::uint8_t *into, std::size_t size, std::size_t &got)
{
    got = 0;
    while (got < size) {
        const ssize_t n = ::recv(_descriptor, into + got, size - got, 0);
        // A signal that interrupts the call moved no bytes, so the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed. The count in got lets read() tell a close before the first
        // header byte from one inside a frame.
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

MVXXPCFrameChannel::Read MVXXPCFrameChannel::read(CborValue &frame, std::string &error)
{
    std::uint8_t header[4];
    std::size_t got = 0;
    if (!readExactly(header, sizeof header, got))
        return got == 0 ? Read::Closed : Read::Broken;
    // The first byte weighs most: 0, 0, 1, 2 gives 258.
    const std::uint32_t length = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                                 (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
    // Checked before the buffer is allocated, so the peer's number alone can't demand more memory
    // than the cap.
    if (length > mvxxpc::maxFrameBytes) {
        error = "frame of " + std::to_string(length) + " bytes exceeds the cap";
        return Read::TooLarge;
    }
    std::vector<std::uint8_t> body(length);
    if (!readExactly(body.data(), body.size(), got))
        return Read::Broken;
    if (!CborDecoder::decode(body.data(), body.size(), frame, error))
        return Read::Malformed;
    return Read::Frame;
}

bool MVXXPCFrameChannel::write(const CborValue &frame)
{
    // Four bytes are held for the length, which is known only after encoding; header and body then
    // go out from one buffer.
    std::vector<std::uint8_t> bytes(4);
    frame.encode(bytes);
    const std::size_t length = bytes.size() - 4;
    // Refused before the first send, so the stream stays in step.
    if (length > mvxxpc::maxFrameBytes)
        return false;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(_descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}
