#pragma once

#include <QStandardPaths>
#include <QString>
#include <QVariant>

namespace platform {
class UserDefaults;
}

// MVXPreferencesFolvioICDownloadPath: the folder images dropped as links are
// downloaded into (a path). Read through MVXPreferencesUtils::imageDownloadFolder.
inline const QString MVXPreferencesFolvioICDownloadPath = QStringLiteral("MVXPreferencesFolvioICDownloadPath");

// Lookups of the user defaults with a fallback, and the user's standard
// folders. GUI thread for the lookups (they read the defaults); the folder
// operations on any thread.
class MVXPreferencesUtils
{
public:
    MVXPreferencesUtils() = delete;

    // The value stored or registered under `key`, else `fallback`.
    static QVariant valueForKeyDefaultValue(const platform::UserDefaults &defaults, const QString &key,
                                            const QVariant &fallback);
    // The user's first folder of `kind` with `name` appended; the bare name
    // when the user has no folder of that kind.
    static QString userPathAppendedBy(QStandardPaths::StandardLocation kind, const QString &name);
    // The user's Pictures folder with `name` appended.
    static QString userImagesPathAppend(const QString &name);
    // valueForKeyDefaultValue with userImagesPathAppend(name) as the fallback.
    static QVariant valueForKeyDefaultWithUserImagesPath(const platform::UserDefaults &defaults, const QString &key,
                                                         const QString &name);

    // The folder images are downloaded into, created when missing.
    struct DownloadFolder
    {
        QString path;
        // The stored folder that was passed over because it is not a
        // writable folder (the settings file can be edited by hand); empty
        // when the stored one is used or none is stored.
        QString refusedPath;
    };
    // The stored MVXPreferencesFolvioICDownloadPath when it is an absolute
    // path that is (or can be made) a writable folder; else the localized
    // "Folvio IC Temporary Storage" in the Pictures folder.
    static DownloadFolder imageDownloadFolder(const platform::UserDefaults &defaults);
    // The fallback download folder: "Folvio IC Temporary Storage" (localized) in the Pictures folder.
    static QString defaultImageDownloadFolder();
    // `path` is absolute and, once made when missing, a writable folder.
    static bool isWritableFolder(const QString &path);
};
