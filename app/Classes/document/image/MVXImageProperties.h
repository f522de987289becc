#pragma once

#include <QString>

// Keys and values of an image's properties dictionary (a QVariantMap), shared by
// the bitmap reader and the PDF page source so that both kinds of source read
// alike. Sizes are doubles; the sub-dictionaries are QVariantMaps.

// Pixel size of the page; for a PDF page its size in points.
inline const QString kMVXImagePropertyPixelWidth = QStringLiteral("PixelWidth");
inline const QString kMVXImagePropertyPixelHeight = QStringLiteral("PixelHeight");
// Colour model, one of the values below.
inline const QString kMVXImagePropertyColorModel = QStringLiteral("ColorModel");
// Name (description) of the embedded or implied ICC profile.
inline const QString kMVXImagePropertyProfileName = QStringLiteral("ProfileName");
// Stated resolution in dots per inch.
inline const QString kMVXImagePropertyDPIWidth = QStringLiteral("DPIWidth");
inline const QString kMVXImagePropertyDPIHeight = QStringLiteral("DPIHeight");

// Sub-dictionaries of format-specific metadata and the keys read from them.
inline const QString kMVXImagePropertyExifDictionary = QStringLiteral("{Exif}");
inline const QString kMVXImagePropertyTIFFDictionary = QStringLiteral("{TIFF}");
inline const QString kMVXImagePropertyPNGDictionary = QStringLiteral("{PNG}");
inline const QString kMVXImagePropertyTIFFXResolution = QStringLiteral("XResolution");
inline const QString kMVXImagePropertyPNGXPixelsPerMeter = QStringLiteral("XPixelsPerMeter");

// Values of kMVXImagePropertyColorModel.
inline const QString kMVXImagePropertyColorModelRGB = QStringLiteral("RGB");
inline const QString kMVXImagePropertyColorModelGray = QStringLiteral("Gray");
