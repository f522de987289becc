#include "MVXLargeBitmap.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Huge pages are 2 MB: a buffer aligned to them is backed by them whole.
constexpr size_t kHugePage = size_t(2) << 20;
// Below this the fault count is small and the rounding would waste memory.
constexpr size_t kLargeBytes = size_t(8) << 20;

// A bitmap's pages are made ready in slices of this size.
constexpr size_t kReadySlice = size_t(4) << 20;

// A large bitmap's memory, and the threads that make its pages ready.
struct Buffer
{
    void *memory = nullptr;
    size_t bytes = 0;
    std::atomic<size_t> nextSlice = 0;
    std::atomic<bool> gone = false;
    std::vector<std::thread> readying;
};

void freeBuffer(void *info)
{
    auto *buffer = static_cast<Buffer *>(info);
    buffer->gone = true;
    for (std::thread &thread : buffer->readying)
        thread.join();
    std::free(buffer->memory);
    delete buffer;
}

// The kernel clears fresh memory at the first write to each page, on the
// writing thread, at a cost near that of decoding the picture. Threads of
// their own (one fewer than the pool has: the decode is the last) fault the
// pages in slice by slice from the top, ahead of the rows the decode writes,
// so that the clearing runs on the other cores meanwhile. Faulting in keeps
// the bytes as they are, so the decode may write anywhere at the same time.
// Not the pool's threads: a bitmap freed early waits for these, and the
// pool's may be waiting for the thread that frees it.
void readyAhead(Buffer &buffer)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const int threads = QThreadPool::globalInstance()->maxThreadCount() - 1;
    uchar *const memory = static_cast<uchar *>(buffer.memory);
    const auto ready = [&buffer, memory] {
        for (size_t start = buffer.nextSlice.fetch_add(kReadySlice); start < buffer.bytes && !buffer.gone;
             start = buffer.nextSlice.fetch_add(kReadySlice)) {
            // Advice: a kernel without it leaves the faults to the decode.
            (void)madvise(memory + start, std::min(kReadySlice, buffer.bytes - start), MADV_POPULATE_WRITE);
        }
    };
    try {
        for (int thread = 0; thread < threads; ++thread)
            buffer.readying.emplace_back(ready);
    } catch (const std::system_error &) {
        // Fewer threads: the decode faults in the rest itself.
    }
#else
    (void)buffer;
#endif
}

} // namespace

QImage MVXLargeBitmap::make(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // QImage's own stride: rows 32-bit aligned.
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytes < qint64(kLargeBytes) || bytesPerLine > std::numeric_limits<qsizetype>::max() / size.height())
        return QImage(size, format);
    auto buffer = std::make_unique<Buffer>();
    buffer->bytes = (size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&buffer->memory, kHugePage, buffer->bytes) != 0)
        return {};
#ifdef __linux__
    // Advice only: without transparent huge pages the buffer is paged as any other.
    (void)madvise(buffer->memory, buffer->bytes, MADV_HUGEPAGE);
#endif
    readyAhead(*buffer);
    uchar *const memory = static_cast<uchar *>(buffer->memory);
    return QImage(memory, size.width(), size.height(), qsizetype(bytesPerLine), format, freeBuffer,
                  buffer.release());
}
