#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {
class UserDefaults;
}

// The user defaults of the exports the plug-in makes for the bridge.
inline const QString MVXPreferencesLightroomFileFormat = QStringLiteral("MVXPreferencesLightroomFileFormat");
inline const QString MVXPreferencesLightroomColorProfile = QStringLiteral("MVXPreferencesLightroomColorProfile");
inline const QString MVXPreferencesLightroomJpgQuality = QStringLiteral("MVXPreferencesLightroomJpgQuality");
inline const QString MVXPreferencesLightroomBits = QStringLiteral("MVXPreferencesLightroomBits");
inline const QString MVXPreferencesLightroomCompression = QStringLiteral("MVXPreferencesLightroomCompression");

// How the plug-in exports an image, and the export order it reads for one.
struct MVXLightroomExportSettings
{
    // 0 original, 1 JPEG, 2 TIFF, 3 PSD.
    int fileFormat = 1;
    // 0 sRGB, 1 Adobe RGB, 2 ProPhoto RGB.
    int colorProfile = 0;
    // 0 to 1.
    float jpgQuality = 1.0f;
    // The stored number as text.
    QString bits = QStringLiteral("8");
    // 0 none, 1 ZIP, 2 LZW.
    int compression = 1;

    // The defaults registered at launch: JPEG, sRGB, quality 1, 8 bits, ZIP.
    static QVariantMap registeredDefaults();
    // GUI thread, like the defaults.
    static MVXLightroomExportSettings fromDefaults(const platform::UserDefaults &defaults);

    // The eight lines, separated by a line feed and without a final one,
    // that order the export of the image `identifier` into `folder`: the
    // identifier, the folder, format, colour space, JPEG quality in percent,
    // bits, TIFF compression and "dummy". A value out of range orders the
    // plug-in's fallback (ORIGINAL, AdobeRGB, compressionMethod_ZIP).
    QString orderFor(const QString &identifier, const QString &folder) const;
};
