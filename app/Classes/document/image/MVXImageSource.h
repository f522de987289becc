#pragma once

#include "document/image/MVXFrameRows.h"

#include "platform/Error.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// A bitmap file opened to read its frames (the pages of a multi-page TIFF, the
// frames of a GIF, the one image of a JPEG) and their properties, decoded with
// QImageReader.
//
// Frames are upright: a picture whose orientation tag (Exif or TIFF) asks to
// turn or mirror it is decoded, sized and measured the way it is shown, as
// every photo viewer does; the file itself is never rewritten.
//
// The file comes from outside: only a local regular file is opened (a FIFO, a
// device or a folder is refused without blocking), or a compiled-in resource
// (a qrc: URL). A frame stating more than kMaxBitmapPixels pixels is refused
// before anything is decoded, and QImageReader's allocation limit is raised to
// the bytes of such a frame (it is never switched off): a 24 MP photo, even at
// 16 bits a channel, decodes; a decompression bomb does not.
//
// A source belongs to the thread that uses it; any thread may make one.
class MVXImageSource final
{
public:
    // Errors, domain "folvio.image.file".
    enum SourceError { NotLocalFile = 1, CannotOpen, NotRegularFile, NotAnImage, NoSuchFrame, TooLarge, DecodeFailed };

    // 2^28 pixels, 1 GiB at 4 bytes a pixel.
    static constexpr qint64 kMaxBitmapPixels = qint64(1) << 28;
    // QImageReader's limit in MiB: a frame at the pixel limit, 4 bytes a pixel.
    static constexpr int kAllocationLimitMiB = int(kMaxBitmapPixels * 4 / (1024 * 1024));

    // Opens the file. A file that opens but holds no image QImageReader knows
    // is not an error: it has no frames.
    static platform::Result<std::unique_ptr<MVXImageSource>> sourceWithURL(const QUrl &url);
    ~MVXImageSource();
    MVXImageSource(const MVXImageSource &) = delete;
    MVXImageSource &operator=(const MVXImageSource &) = delete;

    // Number of frames; 0 when the file is not an image.
    int imageCount() const { return _imageCount; }

    // The properties of frame `index` (keys of MVXImageProperties.h): pixel
    // width and height (upright), colour model and what MVXImageMetadata
    // reads. Empty when there is no such frame or its size cannot be read.
    // The same as pagePropertiesAtIndex() with addMetadata().
    QVariantMap propertiesAtIndex(int index);
    // What the frame's header tells, without reading the file's metadata:
    // pixel width and height (upright) and the colour model of its pixels.
    // Empty when there is no such frame or its size cannot be read.
    QVariantMap pagePropertiesAtIndex(int index);
    // Completes properties made by pagePropertiesAtIndex() with what
    // MVXImageMetadata reads of the file; an embedded profile's colour model
    // takes the place of the pixels'. Empty properties stay empty.
    void addMetadata(QVariantMap &pageProperties);

    // Frame `index` decoded upright; with a valid `fitInto`, reduced to fit
    // into that size, keeping its aspect (never enlarged; JPEG decodes
    // reduced directly). A CMYK JPEG or TIFF page with its own profile comes
    // through that profile as compactImageAtIndex() puts it together.
    platform::Result<QImage> imageAtIndex(int index, QSize fitInto = QSize());
    // Frame `index` as imageAtIndex() decodes it, for print, in as little
    // memory as its pixels allow: the bitmap returned is the one copy of the
    // frame ever held. A colour JPEG, an 8-bit PNG or strip TIFF without
    // transparency comes as 3-byte pixels (Format_RGB888; grey PNG and TIFF
    // one byte), put together row by row as it decodes (MVXFrameRows),
    // reduced by area to fit while it decodes and turned upright as it goes;
    // whole, its pixels are the reader's. Every other frame comes as
    // imageAtIndex() gives it.
    platform::Result<QImage> compactImageAtIndex(int index, QSize fitInto = QSize());

    // Frame `index` opened to be put together row by row as
    // compactImageAtIndex() does (MVXUprightFrame): its rows, reading this
    // source's file (which must outlive them), the size to reduce them to and
    // how to stand them upright. Nothing when the frame is one it decodes
    // whole; an error when the frame cannot be decoded.
    struct CompactFrame
    {
        std::unique_ptr<MVXFrameRows> rows;
        QSize size;
        QImageIOHandler::Transformations transformation;
    };
    std::optional<platform::Result<CompactFrame>> compactFrameAtIndex(int index, QSize fitInto = QSize());
    // The error of a frame of this file that fails to decode for `reason`.
    platform::Error decodeFailed(const QString &reason) const;

private:
    MVXImageSource(std::unique_ptr<QFile> file, QString name, QString exivPath);
    platform::Result<QSize> frameSize(class QImageReader &reader, int index);
    bool isProfiledCmyk(int index);
    // The compact frame put together; nothing when the frame is decoded whole.
    std::optional<platform::Result<QImage>> assembledFrameAtIndex(int index, QSize fitInto);

    std::unique_ptr<QFile> _file;
    QString _exivPath; // the file as exiv2 opens it; empty for resources
    QString _name;     // for messages
    int _imageCount = 0;
    QByteArray _format; // the reader's name of the file's format; empty when it reads none
};
