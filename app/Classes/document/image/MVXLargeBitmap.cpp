#include "MVXLargeBitmap.h"

#include <cstdlib>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Huge pages are 2 MB: a buffer aligned to them is backed by them whole.
constexpr size_t kHugePage = size_t(2) << 20;
// Below this the fault count is small and the rounding would waste memory.
constexpr size_t kLargeBytes = size_t(8) << 20;

void freeBuffer(void *buffer)
{
    std::free(buffer);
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
    const size_t rounded = (size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    void *buffer = nullptr;
    if (posix_memalign(&buffer, kHugePage, rounded) != 0)
        return {};
#ifdef __linux__
    // Advice only: without transparent huge pages the buffer is paged as any other.
    (void)madvise(buffer, rounded, MADV_HUGEPAGE);
#endif
    return QImage(static_cast<uchar *>(buffer), size.width(), size.height(), qsizetype(bytesPerLine), format,
                  freeBuffer, buffer);
}
