/*
 * Checks how the preference helpers choose between a stored value, a registered one and the
 * caller's default, and how the image download folder is settled. Each set of defaults lives in a
 * memory backend, so no real settings are touched and no case sees another's values. A temporary
 * Pictures folder supplies the expected fallback paths.
 */
#include "media/downloads/MVXPreferencesUtils.h"

#include "platform/UserDefaults.h"

#include "TemporaryPicturesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(MVXPreferencesUtils, ValuesFallBackAfterStoredAndRegistered)
{
    TemporaryPicturesFolder pictures;
    platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
    defaults.registerDefaults({{QStringLiteral("registered"), 2}});
    defaults.setValue(QStringLiteral("stored"), 1);
    EXPECT_EQ(MVXPreferencesUtils::valueForKeyDefaultValue(defaults, QStringLiteral("stored"), 9), QVariant(1));
    EXPECT_EQ(MVXPreferencesUtils::valueForKeyDefaultValue(defaults, QStringLiteral("registered"), 9), QVariant(2));
    EXPECT_EQ(MVXPreferencesUtils::valueForKeyDefaultValue(defaults, QStringLiteral("none"), 9), QVariant(9));
    // Here the default is a folder name, which is returned joined to the Pictures folder.
    EXPECT_EQ(MVXPreferencesUtils::valueForKeyDefaultWithUserImagesPath(defaults, QStringLiteral("none"),
                                                                        QStringLiteral("Prints")),
              QVariant(QDir(pictures.path()).filePath(QStringLiteral("Prints"))));
}

// The settings file can be edited by hand: a stored folder counts only when
// it is (or can be made) a writable folder; otherwise the Pictures folder's
// temporary storage is used and the refused path is handed back.
TEST(MVXPreferencesUtils, DownloadFolderIsAWritableFolderOrTheFallback)
{
    TemporaryPicturesFolder pictures;
    const QString fallback = QDir(pictures.path()).filePath(QStringLiteral("Folvio IC Temporary Storage"));
    QFile file(pictures.homePath(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir().mkpath(pictures.homePath(QStringLiteral("Downloads")));
    // An unset or empty setting leads to the fallback with nothing refused, as there is no path to
    // hand back. A regular file, a path below one and a relative path count as refused.
    const struct
    {
        const char *name;
        QVariant stored; // invalid: none
        QString used;
        bool refused;
    } cases[] = {
        {"none stored", {}, fallback, false},
        {"empty", QString(), fallback, false},
        {"a folder", pictures.homePath(QStringLiteral("Downloads")), pictures.homePath(QStringLiteral("Downloads")),
         false},
        {"a missing folder is made", pictures.homePath(QStringLiteral("New/Images")),
         pictures.homePath(QStringLiteral("New/Images")), false},
        {"a file", pictures.homePath(QStringLiteral("a file")), fallback, true},
        {"below a file", pictures.homePath(QStringLiteral("a file/Images")), fallback, true},
        {"relative", QStringLiteral("Images"), fallback, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
        if (c.stored.isValid())
            defaults.setValue(MVXPreferencesFolvioICDownloadPath, c.stored);
        const MVXPreferencesUtils::DownloadFolder folder = MVXPreferencesUtils::imageDownloadFolder(defaults);
        EXPECT_EQ(folder.path, c.used);
        // Holds for the fallback too, so the call must have made that folder when it was not
        // there.
        EXPECT_TRUE(QFileInfo(folder.path).isDir());
        EXPECT_EQ(folder.refusedPath, c.refused ? c.stored.toString() : QString());
        // With none stored both sides are invalid variants, which shows that the fallback is not
        // written into the settings.
        EXPECT_EQ(defaults.value(MVXPreferencesFolvioICDownloadPath), c.stored) << "the setting is left as it is";
    }
}
