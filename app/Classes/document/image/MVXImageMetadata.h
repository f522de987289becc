#pragma once

#include <QString>
#include <QVariantMap>

class QIODevice;

// What a bitmap file states besides its pixels, in the keys of
// MVXImageProperties.h:
// - the resolution: DPIWidth/DPIHeight from the Exif/TIFF resolution (in
//   inches or centimetres) or else from a JPEG's JFIF density; a PNG's pHYs
//   chunk as "{PNG}" XPixelsPerMeter/YPixelsPerMeter;
// - the Exif and TIFF tags that hold one number or a text, by their exiv2 tag
//   names in "{Exif}" and "{TIFF}" (XResolution, Make, DateTimeOriginal, ...);
// - the embedded ICC profile's name (ProfileName) and colour model (ColorModel:
//   RGB, Gray, CMYK or Lab) when it names one.
// What the file does not state is left out. A damaged file gives what could
// be read before the damage; nothing here throws.
class MVXImageMetadata
{
public:
    // Reads the header of the file on `device` (random access; its position
    // afterwards is unspecified) and, when `exivPath` is not empty, the Exif,
    // TIFF and ICC data of the file at that path with exiv2. The tags describe
    // the file's first frame.
    static QVariantMap read(QIODevice &device, const QString &exivPath);
};
