/*
 * Checks row by row how stored preferences become the text of an export order. Each row's values
 * go over the registered defaults in an in-memory store, fromDefaults() reads them, and orderFor()
 * joins the identifier, the folder and six setting lines with newlines.
 */
#include "window/lightroom/MVXLightroomExportSettings.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

TEST(MVXLightroomExportSettingsTest, TheOrderSaysWhatTheSettingsAsk)
{
    struct Row
    {
        const char *name;
        QVariantMap stored;
        QStringList lines3to8;
    };
    const QString zip = "compressionMethod_ZIP";
    const QStringList registered{"JPEG", "sRGB", "100", "8", zip, "dummy"};
    // A stored quality of 0.8 comes out as "80"; a stored compression of 5 gives the same lines as
    // nothing stored at all.
    const Row rows[] = {
        {"registeredDefaults", {}, registered},
        {"quality0_8", {{MVXPreferencesLightroomJpgQuality, 0.8}}, {"JPEG", "sRGB", "80", "8", zip, "dummy"}},
        {"format7", {{MVXPreferencesLightroomFileFormat, 7}}, {"ORIGINAL", "sRGB", "100", "8", zip, "dummy"}},
        {"colour9", {{MVXPreferencesLightroomColorProfile, 9}}, {"JPEG", "AdobeRGB", "100", "8", zip, "dummy"}},
        {"compression5", {{MVXPreferencesLightroomCompression, 5}}, registered},
        {"everyOtherChoice",
         {{MVXPreferencesLightroomFileFormat, 3},
          {MVXPreferencesLightroomColorProfile, 2},
          {MVXPreferencesLightroomBits, 16},
          {MVXPreferencesLightroomCompression, 2}},
         {"PSD", "ProPhotoRGB", "100", "16", "compressionMethod_LZW", "dummy"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new store for each row, so that one row's values cannot show up in the next.
        platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
        defaults.registerDefaults(MVXLightroomExportSettings::registeredDefaults());
        for (auto it = row.stored.begin(); it != row.stored.end(); ++it)
            defaults.setValue(it.key(), it.value());
        const QString order = MVXLightroomExportSettings::fromDefaults(defaults).orderFor("A1", "/tmp/dl");
        EXPECT_EQ(order, (QStringList{"A1", "/tmp/dl"} + row.lines3to8).join('\n'));
    }
}
