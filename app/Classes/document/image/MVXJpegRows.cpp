#include "MVXJpegRows.h"

#include "document/image/MVXCmykToRgb.h"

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

bool isCmyk(const jpeg_decompress_struct &info)
{
    return info.num_components == 4 && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
}

// Reads the header, keeping the markers that carry an ICC profile; false
// when libjpeg does not take the data.
bool readHeader(Decompression &decompression)
{
    jpeg_decompress_struct &info = decompression.info();
    return decompression.run([&] {
        jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
        (void)jpeg_read_header(&info, TRUE);
    });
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

// The decompression started, handing out its rows one at a time; CMYK
// rows go through `cmyk`.
class JpegRows final : public MVXFrameRows
{
public:
    JpegRows(std::unique_ptr<Decompression> decompression, QColorSpace colorSpace, std::optional<MVXCmykToRgb> cmyk)
        : _decompression(std::move(decompression)), _cmyk(std::move(cmyk))
    {
        const jpeg_decompress_struct &info = _decompression->info();
        setPixels(QSize(int(info.output_width), int(info.output_height)), QImage::Format_RGB888, std::move(colorSpace));
        if (_cmyk)
            _cmykRow.resize(qsizetype(info.output_width) * 4);
    }
    ~JpegRows() override
    {
        // Rows left unread: the decompression is dropped, not finished.
        (void)_decompression->run([this] { jpeg_abort_decompress(&_decompression->info()); });
    }

    platform::Result<void> readRow(uchar *row) override
    {
        jpeg_decompress_struct &info = _decompression->info();
        uchar *const decoded = _cmyk ? reinterpret_cast<uchar *>(_cmykRow.data()) : row;
        if (!_decompression->run([&] {
                JSAMPROW rows[1] = {decoded};
                (void)jpeg_read_scanlines(&info, rows, 1);
            }))
            return _decompression->error();
        if (_cmyk)
            _cmyk->convert(decoded, row, int(info.output_width));
        return {};
    }

private:
    std::unique_ptr<Decompression> _decompression;
    std::optional<MVXCmykToRgb> _cmyk;
    QByteArray _cmykRow;
};

// The n/8 (n from 1 to 8) that reduces `size` least to hold `atLeast`: 8 when nothing smaller does.
unsigned int scaleNumerator(QSize size, QSize atLeast)
{
    for (unsigned int n = 1; n < 8; ++n) {
        // libjpeg rounds scaled sizes up.
        const qint64 width = (qint64(size.width()) * n + 7) / 8;
        const qint64 height = (qint64(size.height()) * n + 7) / 8;
        if (width >= atLeast.width() && height >= atLeast.height())
            return n;
    }
    return 8;
}

} // namespace

std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> MVXJpegRows::open(QIODevice &device, QSize atLeast)
{
    using Opened = platform::Result<std::unique_ptr<MVXFrameRows>>;
    // On the heap: the source holds its read chunk.
    auto decompression = std::make_unique<Decompression>(device);
    if (!decompression->created())
        return Opened(decompression->error());
    jpeg_decompress_struct &info = decompression->info();
    if (!readHeader(*decompression))
        return std::nullopt; // not a JPEG, or none libjpeg reads: the general decoder says why
    const bool cmyk = isCmyk(info);
    if (!makesRGB(info) && !cmyk)
        return std::nullopt;

    QByteArray profile;
    if (!decompression->run([&] { profile = iccProfile(info); }))
        profile.clear();
    // QImageReader turns CMYK into RGB as though every ink were a pure
    // primary; only the picture's own profile says what its inks look like.
    // Samples written with an Adobe marker are inverted, as Photoshop writes
    // them (and every reader takes them).
    std::optional<MVXCmykToRgb> cmykToRgb =
        cmyk ? MVXCmykToRgb::fromProfile(profile, info.saw_Adobe_marker) : std::nullopt;
    if (cmyk && !cmykToRgb)
        return std::nullopt;
    const QSize stored(int(info.image_width), int(info.image_height));
    if (!decompression->run([&] {
            info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
            info.dct_method = JDCT_ISLOW;
            info.do_fancy_upsampling = TRUE;
            info.scale_num = atLeast.isValid() ? scaleNumerator(stored, atLeast) : 8;
            info.scale_denom = 8;
            (void)jpeg_start_decompress(&info);
        }))
        return Opened(decompression->error());
    QColorSpace colorSpace = cmyk ? MVXCmykToRgb::rgbSpace()
                             : profile.isEmpty() ? QColorSpace()
                                                 : QColorSpace::fromIccProfile(profile);
    return Opened(std::unique_ptr<MVXFrameRows>(
        new JpegRows(std::move(decompression), std::move(colorSpace), std::move(cmykToRgb))));
}

bool MVXJpegRows::isProfiledCmyk(QIODevice &device)
{
    const auto decompression = std::make_unique<Decompression>(device);
    if (!decompression->created())
        return false;
    jpeg_decompress_struct &info = decompression->info();
    QByteArray profile;
    if (!readHeader(*decompression) || !isCmyk(info) || !decompression->run([&] { profile = iccProfile(info); }))
        return false;
    return MVXCmykToRgb::takes(profile);
}
