#include "MVXJpegDecoder.h"

#include <QColorSpace>
#include <QIODevice>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

// Errors leave libjpeg by a jump back to the step that called it (libjpeg's
// own handler would end the process).
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (corrupt data it can step over) are not reported: the picture
// decodes as far as it can, as QImageReader's does.
void ignoreMessage(j_common_ptr) {}

// The compressed data, read from the device in chunks.
struct DeviceSource
{
    jpeg_source_mgr manager;
    QIODevice *device;
    JOCTET chunk[kReadChunk];
};

void startSource(j_decompress_ptr) {}

boolean fillSource(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<DeviceSource *>(info->src);
    qint64 read = source->device->read(reinterpret_cast<char *>(source->chunk), kReadChunk);
    if (read <= 0) {
        // The data ends early: an end-of-image marker ends the picture, the
        // rest of it grey.
        WARNMS(info, JWRN_JPEG_EOF);
        source->chunk[0] = 0xFF;
        source->chunk[1] = JPEG_EOI;
        read = 2;
    }
    source->manager.next_input_byte = source->chunk;
    source->manager.bytes_in_buffer = size_t(read);
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count)
{
    auto *source = reinterpret_cast<DeviceSource *>(info->src);
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        (void)fillSource(info);
    }
    if (count > 0) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
    }
}

void endSource(j_decompress_ptr) {}

// One decompression and what it reads from; freed whatever way the decode ends.
class Decompression
{
public:
    explicit Decompression(QIODevice &device)
    {
        _info.err = jpeg_std_error(&_errors.manager);
        _errors.manager.error_exit = leaveOnError;
        _errors.manager.output_message = ignoreMessage;
        _source.manager = {nullptr, 0, startSource, fillSource, skipSource, jpeg_resync_to_restart, endSource};
        _source.device = &device;
        _created = run([this] {
            jpeg_create_decompress(&_info);
            _info.src = &_source.manager;
        });
    }
    ~Decompression()
    {
        if (_created)
            jpeg_destroy_decompress(&_info);
    }
    Decompression(const Decompression &) = delete;
    Decompression &operator=(const Decompression &) = delete;

    // Runs `step`, which calls libjpeg and holds nothing that needs
    // destroying; false when libjpeg failed in it.
    template<typename Step>
    bool run(const Step &step)
    {
        if (setjmp(_errors.jump) != 0)
            return false;
        step();
        return true;
    }

    bool created() const { return _created; }
    jpeg_decompress_struct &info() { return _info; }
    platform::Error error() const
    {
        return {QStringLiteral("folvio.image.jpeg"), 1, QString::fromLocal8Bit(_errors.message)};
    }

private:
    jpeg_decompress_struct _info{};
    JpegErrors _errors{};
    DeviceSource _source{};
    bool _created = false;
};

bool makesRGB(const jpeg_decompress_struct &info)
{
    return info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
}

QByteArray iccProfile(jpeg_decompress_struct &info)
{
    JOCTET *data = nullptr;
    unsigned int length = 0;
    if (!jpeg_read_icc_profile(&info, &data, &length) || !data)
        return {};
    QByteArray profile(reinterpret_cast<const char *>(data), qsizetype(length));
    std::free(data);
    return profile;
}

} // namespace

std::optional<platform::Result<QImage>> MVXJpegDecoder::decodeRGB888(QIODevice &device, qint64 maxPixels)
{
    // On the heap: the source holds its read chunk.
    auto decompression = std::make_unique<Decompression>(device);
    if (!decompression->created())
        return platform::Result<QImage>(decompression->error());
    jpeg_decompress_struct &info = decompression->info();
    if (!decompression->run([&] {
            jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
            (void)jpeg_read_header(&info, TRUE);
        }))
        return std::nullopt; // not a JPEG, or none libjpeg reads: the general decoder says why
    if (!makesRGB(info) || qint64(info.image_width) * qint64(info.image_height) > maxPixels)
        return std::nullopt;

    QByteArray profile;
    if (!decompression->run([&] { profile = iccProfile(info); }))
        profile.clear();
    if (!decompression->run([&] {
            info.out_color_space = JCS_RGB;
            info.dct_method = JDCT_ISLOW;
            info.do_fancy_upsampling = TRUE;
            (void)jpeg_start_decompress(&info);
        }))
        return platform::Result<QImage>(decompression->error());

    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image.isNull())
        return platform::Result<QImage>(platform::Error{
            QStringLiteral("folvio.image.jpeg"), 2,
            QStringLiteral("no memory for %1 x %2 pixels").arg(info.output_width).arg(info.output_height)});
    uchar *const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const bool decoded = decompression->run([&] {
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = bits + qsizetype(info.output_scanline) * bytesPerLine;
            (void)jpeg_read_scanlines(&info, &row, 1);
        }
        (void)jpeg_finish_decompress(&info);
    });
    if (!decoded)
        return platform::Result<QImage>(decompression->error());
    if (!profile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(profile));
    return platform::Result<QImage>(std::move(image));
}
