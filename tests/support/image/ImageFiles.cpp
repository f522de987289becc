/*
 * Writes test images with whichever library gives the control each case needs: Qt for ordinary
 * files, libjpeg and libtiff for CMYK and paged TIFFs, exiv2 for ICC profiles, and hand-built
 * chunks for PNGs. The functions keep no shared state and pass results on through the file at the
 * path, so embedProfile, truncate and breakHuffmanTable need a file that is already there. Both
 * CMYK writers take their pixels from cmykRow, both TIFF writers their fields from setStripPage,
 * and PNG chunks go through writeChunk, which adds length and checksum.
 */
#include "ImageFiles.h"

#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <tiffio.h>
#include <zlib.h>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include <exiv2/exiv2.hpp>

namespace ImageFiles {

bool writeImage(const QString &path, QSize size, double dotsPerInch, const QColor &color,
                const QColorSpace &colorSpace)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    if (dotsPerInch > 0.0) {
        // Qt keeps density in dots per metre, and an inch is 0.0254 m: 300 dpi gives 11811.02,
        // rounded to 11811.
        image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    }
    if (colorSpace.isValid())
        image.setColorSpace(colorSpace);
    QImageWriter writer(path);
    return writer.write(image);
}

namespace {

// One row of the bands, 4 bytes a pixel, each sample inverted or not.
std::vector<unsigned char> cmykRow(int width, const QList<QColor> &bands, bool inverted)
{
    std::vector<unsigned char> row(std::size_t(width) * 4);
    for (int x = 0; x < width; ++x) {
        // Integer division picks the band. With width 10 and 3 bands, x = 3 gives 9 / 10 = 0 and x
        // = 4 gives 12 / 10 = 1, so the bands are 4, 3 and 3 pixels wide. As x stays below width,
        // the index stays below the number of bands; the list must not be empty.
        const QColor ink = bands[qsizetype(x) * bands.size() / width].toCmyk();
        const int samples[] = {ink.cyan(), ink.magenta(), ink.yellow(), ink.black()};
        for (int i = 0; i < 4; ++i)
            row[std::size_t(x) * 4 + std::size_t(i)] =
                static_cast<unsigned char>(inverted ? 255 - samples[i] : samples[i]);
    }
    return row;
}

bool writeCmykJpeg(const QString &path, QSize size, const QList<QColor> &bands, const QByteArray &profile)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    // Known good data: libjpeg's own handler (ending the test) stands for errors.
    jpeg_error_mgr errors{};
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so it has to be set before this call. For CMYK input
    // they also turn on the Adobe marker.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg accepts the profile only between jpeg_start_compress and the first scanline.
    if (!profile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET *>(profile.constData()),
                               unsigned(profile.size()));
    // The picture varies only from left to right, so this one row serves every scanline. Inverted,
    // full ink (255) is stored as 0.
    std::vector<unsigned char> row = cmykRow(size.width(), bands, true);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // fclose writes out what is still buffered, so a full disk may show only here.
    return std::fclose(file) == 0;
}

// The fields of a page of 8-bit samples, `samples` a pixel, in one strip.
void setStripPage(TIFF *tiff, QSize size, quint16 samples, quint16 photometric)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(size.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // As many rows per strip as the image has, which makes the whole page a single strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, quint32(size.height()));
}

bool writeCmykTiff(const QString &path, QSize size, const QList<QColor> &bands, const QByteArray &profile,
                   int bits)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    setStripPage(tiff, size, 4, PHOTOMETRIC_SEPARATED);
    // Replaces the 8 bits that setStripPage has just set; it must come before the first scanline
    // is written.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    if (!profile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, quint32(profile.size()), profile.constData());
    const std::vector<unsigned char> row = cmykRow(size.width(), bands, false);
    // 16-bit samples: each 8-bit level v as v × 257, which spans the same range.
    std::vector<quint16> wide(row.begin(), row.end());
    for (quint16 &sample : wide)
        sample = quint16(sample * 257);
    void *const data = bits == 16 ? static_cast<void *>(wide.data()) : const_cast<unsigned char *>(row.data());
    bool ok = true;
    for (int y = 0; y < size.height() && ok; ++y)
        ok = TIFFWriteScanline(tiff, data, quint32(y), 0) == 1;
    TIFFClose(tiff);
    return ok;
}

} // namespace

bool writeCmyk(const QString &path, QSize size, const QList<QColor> &bands, const QByteArray &profile, int tiffBits)
{
    // An empty list would leave cmykRow no band to index, so it is refused before either writer
    // creates a file.
    if (bands.isEmpty() || size.isEmpty())
        return false;
    // The match is exact and case-sensitive: any other ending gives a JPEG, for which tiffBits is
    // ignored.
    return path.endsWith(QLatin1String(".tif")) ? writeCmykTiff(path, size, bands, profile, tiffBits)
                                                : writeCmykJpeg(path, size, bands, profile);
}

bool writeTIFF(const QString &path, const QList<QSize> &pages, double resolution, bool perCentimetre)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    bool ok = true;
    for (int page = 0; page < pages.size() && ok; ++page) {
        const QSize size = pages[page];
        setStripPage(tiff, size, 1, PHOTOMETRIC_MINISBLACK);
        // Zero is written as a stated resolution; a negative value leaves the three tags out.
        if (resolution >= 0.0) {
            TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(resolution));
            TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(resolution));
            TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, perCentimetre ? RESUNIT_CENTIMETER : RESUNIT_INCH);
        }
        if (pages.size() > 1) {
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, quint16(page), quint16(pages.size()));
        }
        // Page 0 is black and page 2 has level 80; the level fits a byte up to page 6 (240).
        std::vector<unsigned char> row(std::size_t(size.width()), static_cast<unsigned char>(40 * page));
        for (int y = 0; y < size.height() && ok; ++y)
            ok = TIFFWriteScanline(tiff, row.data(), quint32(y), 0) == 1;
        // Ends this page and starts an empty directory, which is why the loop sets all fields
        // again for each page.
        ok = ok && TIFFWriteDirectory(tiff) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

namespace {

// One chunk: length, type, data, CRC of type and data.
bool writeChunk(QFile &file, const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    // The checksum starts at offset 4, past the length field. With 13 bytes of data it covers 17
    // bytes, and the finished chunk takes 25.
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData() + 4), uInt(chunk.size() - 4))),
                          crc.data());
    return file.write(chunk + crc) == chunk.size() + 4;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

} // namespace

namespace {

// A PNG's profile goes in an iCCP chunk after the header chunk, named and
// deflated; exiv2 would write it without a name, which libpng refuses.
bool embedPngProfile(const QString &path, const QByteArray &profile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray png = file.readAll();
    // Signature (8), the header chunk's length, type and CRC (12) and its data (13) make 33 bytes;
    // the new chunk is inserted there. The type IHDR sits at offset 12, after the signature and
    // the length.
    constexpr qsizetype kSignatureAndHeader = 8 + 12 + 13;
    if (png.size() < kSignatureAndHeader || png.mid(12, 4) != "IHDR")
        return false;
    // compressBound gives the worst-case size for the buffer; compress2 then puts the real size in
    // length, to which the buffer is cut.
    uLongf length = compressBound(uLong(profile.size()));
    QByteArray deflated(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef *>(deflated.data()), &length,
                  reinterpret_cast<const Bytef *>(profile.constData()), uLong(profile.size()), 9) != Z_OK)
        return false;
    deflated.truncate(qsizetype(length));
    // The file is emptied only now, with its content in memory and the profile deflated, so an
    // earlier failure leaves it as it was.
    file.resize(0);
    file.seek(0);
    return file.write(png.first(kSignatureAndHeader)) == kSignatureAndHeader
           && writeChunk(file, "iCCP", QByteArray("ICC profile\0\0", 13) + deflated)
           && file.write(png.mid(kSignatureAndHeader)) == png.size() - kSignatureAndHeader;
}

} // namespace

bool embedProfile(const QString &path, const QByteArray &profile)
{
    if (path.endsWith(QLatin1String(".png")))
        return embedPngProfile(path, profile);
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        // Reads what the file already holds first, so that writeMetadata keeps it beside the new
        // profile.
        image->readMetadata();
        Exiv2::DataBuf data(reinterpret_cast<const Exiv2::byte *>(profile.constData()), long(profile.size()));
        // False turns off exiv2's validity check, so malformed profile data can be embedded too.
        image->setIccProfile(data, false);
        image->writeMetadata();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool writePNG(const QString &path, quint32 width, quint32 height, int bitDepth, int channels,
              quint32 pixelsPerMetre)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // PNG colour types: 0 is gray, 2 is RGB and 6 is RGBA, which any channel count other than 1
    // and 3 gets.
    const char colorType = channels == 1 ? 0 : channels == 3 ? 2 : 6;
    QByteArray header = bigEndian32(width) + bigEndian32(height);
    header += char(bitDepth);
    header += colorType;
    header += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    bool ok = file.write("\x89PNG\r\n\x1a\n", 8) == 8 && writeChunk(file, "IHDR", header);
    // Density across, density down, then unit 1, the metre.
    if (ok && pixelsPerMetre > 0)
        ok = writeChunk(file, "pHYs", bigEndian32(pixelsPerMetre) + bigEndian32(pixelsPerMetre) + QByteArray(1, '\1'));

    // Each row: filter byte 0 and zero samples.
    const std::vector<Bytef> row(1 + std::size_t(width) * std::size_t(channels) * std::size_t(bitDepth) / 8, 0);
    // Zeroed fields select zlib's default allocators. They also let deflateEnd return harmlessly
    // when an earlier write failed and deflateInit never ran.
    z_stream stream = {};
    ok = ok && deflateInit(&stream, Z_BEST_SPEED) == Z_OK;
    std::vector<Bytef> out(1 << 16);
    // Runs height + 1 times: the extra pass feeds no input and only finishes the stream.
    for (quint32 y = 0; ok && y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = const_cast<Bytef *>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        int status = Z_OK;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const qsizetype produced = qsizetype(out.size() - stream.avail_out);
            // deflate holds output back, so many rows produce nothing yet; no empty IDAT chunk is
            // written for them.
            if (produced > 0)
                ok = writeChunk(file, "IDAT", QByteArray(reinterpret_cast<const char *>(out.data()), produced));
        } while (ok && (stream.avail_out == 0 || (last && status != Z_STREAM_END)));
    }
    deflateEnd(&stream);
    return ok && writeChunk(file, "IEND", {});
}

bool truncate(const QString &path, qint64 bytes)
{
    return QFile::resize(path, bytes);
}

bool breakHuffmanTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray jpeg = file.readAll();
    // The marker, its length, the table's class and number, then its 16 counts.
    const qsizetype counts = jpeg.indexOf("\xFF\xC4") + 5;
    // A missing marker gives -1 + 5 = 4, which the first test catches.
    if (counts < 5 || counts + 16 > jpeg.size())
        return false;
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        total += quint8(jpeg[counts + i]);
        jpeg[counts + i] = 0;
    }
    if (total < 3)
        return false;
    // One bit allows just two codes, so a count of three is impossible. The remaining codes move
    // to length 16, which keeps the total and thus the segment's length right: 12 codes become 3
    // and 9.
    jpeg[counts] = 3;
    jpeg[counts + 15] = char(total - 3);
    // The size has not changed, so writing from the start replaces the whole file.
    return file.seek(0) && file.write(jpeg) == jpeg.size();
}

bool makeFifo(const QString &path)
{
    // Fails when something already exists at the path.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace ImageFiles
