/*
 * Reads the export choices from the user defaults and writes them as the text of an order. Number
 * choices become the plug-in's names through the lists below, where a name's position is its
 * stored value, so reordering a list would change what saved settings mean.
 */
#include "window/lightroom/MVXLightroomExportSettings.h"

#include "platform/UserDefaults.h"

#include <QStringList>

namespace {

// The plug-in's names of the choices, by setting value.
const QStringList kFileFormats{QStringLiteral("ORIGINAL"), QStringLiteral("JPEG"), QStringLiteral("TIFF"),
                               QStringLiteral("PSD")};
const QStringList kColorSpaces{QStringLiteral("sRGB"), QStringLiteral("AdobeRGB"), QStringLiteral("ProPhotoRGB")};
const QStringList kCompressions{QStringLiteral("compressionMethod_None"), QStringLiteral("compressionMethod_ZIP"),
                                QStringLiteral("compressionMethod_LZW")};

// Both ends are checked because the value comes from the settings: a file format of -1 or 4 gives
// entry 0, ORIGINAL. The fallback itself is not checked and must be a valid index.
QString choice(const QStringList &names, int value, qsizetype fallback)
{
    return names.at(value >= 0 && value < names.size() ? value : fallback);
}

} // namespace

QVariantMap MVXLightroomExportSettings::registeredDefaults()
{
    return {{MVXPreferencesLightroomFileFormat, 1},
            {MVXPreferencesLightroomJpgQuality, 1.0},
            {MVXPreferencesLightroomColorProfile, 0},
            {MVXPreferencesLightroomBits, 8},
            {MVXPreferencesLightroomCompression, 1}};
}

MVXLightroomExportSettings MVXLightroomExportSettings::fromDefaults(const platform::UserDefaults &defaults)
{
    // The values are matched to the members by position, so this order must follow their
    // declaration, with the colour profile before the quality.
    return {defaults.intValue(MVXPreferencesLightroomFileFormat),
            defaults.intValue(MVXPreferencesLightroomColorProfile),
            float(defaults.doubleValue(MVXPreferencesLightroomJpgQuality)),
            defaults.stringValue(MVXPreferencesLightroomBits),
            defaults.intValue(MVXPreferencesLightroomCompression)};
}

QString MVXLightroomExportSettings::orderFor(const QString &identifier, const QString &folder) const
{
    // The order of the lines is the format. The quality is rounded to a whole percentage, so 0.85
    // is written as 85.
    const QStringList lines{identifier,
                            folder,
                            choice(kFileFormats, fileFormat, 0),
                            choice(kColorSpaces, colorProfile, 1),
                            QString::asprintf("%.0f", double(jpgQuality * 100.0f)),
                            bits,
                            choice(kCompressions, compression, 1),
                            QStringLiteral("dummy")};
    return lines.join(u'\n');
}
