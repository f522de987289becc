#pragma once

#include "CborValue.h"

#include <cstdint>
#include <string>
#include <vector>

// Frames over a stream socket: a 32-bit big-endian length, then that many bytes
// holding one CBOR map (see MVXXPCProtocol.h). Plain C++ (the 32-bit service
// uses it). Does not own the descriptor; one thread.
class MVXXPCFrameChannel
{
public:
    enum class Read {
        Frame,    // `frame` holds one decoded value
        Closed,   // the peer closed between frames
        Broken,   // the peer closed mid-frame, or the socket failed
        TooLarge, // the length exceeds the cap: the stream cannot be trusted further
        Malformed // the frame's bytes are no value of the subset (`error` says why)
    };

    explicit MVXXPCFrameChannel(int descriptor) : _descriptor(descriptor) {}

    Read read(CborValue &frame, std::string &error);
    // False when the frame could not be written whole (no SIGPIPE is raised).
    bool write(const CborValue &frame);

private:
    bool readExactly(std::uint8_t *into, std::size_t size, std::size_t &got);

    int _descriptor;
};
