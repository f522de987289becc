/*
 * Reads settings with fallbacks and settles which folder image downloads go to.
 * imageDownloadFolder() takes the stored path if it proves to be a writable folder, else one
 * inside the user's Pictures folder, and hands back the path it refused so that the caller can
 * report it.
 */
#include "media/downloads/MVXPreferencesUtils.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QVariant MVXPreferencesUtils::valueForKeyDefaultValue(const platform::UserDefaults &defaults, const QString &key,
                                                      const QVariant &fallback)
{
    const QVariant value = defaults.value(key);
    // Only a missing value gives the fallback; a stored empty string is valid and is returned as
    // it is.
    return value.isValid() ? value : fallback;
}

QString MVXPreferencesUtils::userPathAppendedBy(QStandardPaths::StandardLocation kind, const QString &name)
{
    const QStringList folders = QStandardPaths::standardLocations(kind);
    // Without a standard location the bare name is returned, which is a relative path.
    return folders.isEmpty() ? name : QDir(folders.first()).filePath(name);
}

QString MVXPreferencesUtils::userImagesPathAppend(const QString &name)
{
    return userPathAppendedBy(QStandardPaths::PicturesLocation, name);
}

QVariant MVXPreferencesUtils::valueForKeyDefaultWithUserImagesPath(const platform::UserDefaults &defaults,
                                                                   const QString &key, const QString &name)
{
    return valueForKeyDefaultValue(defaults, key, userImagesPathAppend(name));
}

QString MVXPreferencesUtils::defaultImageDownloadFolder()
{
    return userImagesPathAppend(QCoreApplication::translate("MVXPreferencesUtils", "Folvio IC Temporary Storage"));
}

bool MVXPreferencesUtils::isWritableFolder(const QString &path)
{
    // A relative path would depend on the current directory of the process.
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    // Creates a missing folder as a side effect; its result can be ignored because the checks
    // below look at what is there.
    QDir().mkpath(path);
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable();
}

MVXPreferencesUtils::DownloadFolder MVXPreferencesUtils::imageDownloadFolder(const platform::UserDefaults &defaults)
{
    const QString stored = valueForKeyDefaultValue(defaults, MVXPreferencesFolvioICDownloadPath, {}).toString();
    if (!stored.isEmpty() && isWritableFolder(stored))
        return {stored, {}};
    const QString fallback = defaultImageDownloadFolder();
    QDir().mkpath(fallback);
    // `stored` is empty here when nothing was set, so a non-empty refusedPath means that a chosen
    // folder was turned down.
    return {fallback, stored};
}
