#pragma once

#include "platform/Error.h"

#include <QString>

#include <cstdint>
#include <memory>

// The printer maker's raster compression library ("libcnwssgrc.so"), loaded
// with dlopen. It stays loaded while the object lives. Used by one thread at a
// time (the library keeps no state between calls).
class MVXRasterCompressor
{
public:
    // The library's one entry point: (destination, seed row or null, source row,
    // length in bytes) -> compressed length, or a negative status. It writes at
    // most destinationSize(length) bytes.
    using CompressFn = int (*)(std::uint8_t *, const std::uint8_t *, const std::uint8_t *, int);

    // Loads the library at `path` (a bare file name goes through the dynamic
    // linker's search). An error of the domain "folvio.ivec" says why it failed.
    static platform::Result<std::shared_ptr<MVXRasterCompressor>> open(const QString &path);

    ~MVXRasterCompressor();
    MVXRasterCompressor(const MVXRasterCompressor &) = delete;
    MVXRasterCompressor &operator=(const MVXRasterCompressor &) = delete;

    // Room the caller must give for a row of `length` bytes.
    static int destinationSize(int length) { return length < 16 ? 32 : 2 * length; }

    int compress(std::uint8_t *destination, const std::uint8_t *seed, const std::uint8_t *source, int length) const
    {
        return _compress(destination, seed, source, length);
    }

private:
    MVXRasterCompressor(void *handle, CompressFn compress) : _handle(handle), _compress(compress) {}

    void *_handle = nullptr;
    CompressFn _compress = nullptr;
};
