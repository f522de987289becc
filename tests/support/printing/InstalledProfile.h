#pragma once

#include "printing/colour/MVXColorUtils.h"

#include "TestProfiles.h"

#include <QDir>
#include <QString>

// An sRGB display profile written into `folder`, which is the only folder
// searched for installed profiles while this lives; the standard folders
// come back afterwards.
class InstalledProfile
{
public:
    explicit InstalledProfile(const QString &folder)
        : _path(QDir(folder).filePath(QStringLiteral("sRGB.icc"))), _written(TestProfiles::writeFile(_path, TestProfiles::sRGB()))
    {
        MVXColorUtils::setProfileSearchFolders({folder});
    }
    ~InstalledProfile() { MVXColorUtils::setProfileSearchFolders({}); }
    InstalledProfile(const InstalledProfile &) = delete;
    InstalledProfile &operator=(const InstalledProfile &) = delete;

    bool isWritten() const { return _written; }
    QString path() const { return _path; }

private:
    QString _path;
    bool _written;
};
