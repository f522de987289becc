// libFuzzer entry: bytes from outside as an image file's header and metadata
// (PNG chunks, JFIF, exiv2's Exif, TIFF and ICC through /proc/self/fd, as the
// image source hands them over), and as a stored file locator.
#include "document/image/MVXImageBookmark.h"
#include "document/image/MVXImageMetadata.h"

#include <QBuffer>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    MVXImageBookmark::fromData(bytes);

    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const int fd = ::memfd_create("image", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size)) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    MVXImageMetadata::read(device, QStringLiteral("/proc/self/fd/%1").arg(fd));
    ::close(fd);
    return 0;
}
