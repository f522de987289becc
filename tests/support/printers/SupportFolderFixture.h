#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Two support folders in a temporary directory, a user one and a system one,
// made the application's support folders for the fixture's lifetime through
// XDG_DATA_HOME and XDG_DATA_DIRS (both restored afterwards). Nothing outside
// the temporary directory is touched.
class SupportFolderFixture
{
public:
    SupportFolderFixture();
    ~SupportFolderFixture();
    SupportFolderFixture(const SupportFolderFixture &) = delete;
    SupportFolderFixture &operator=(const SupportFolderFixture &) = delete;

    bool isValid() const { return _root.isValid(); }
    // ".../user/Folvio" and ".../system/Folvio" (not created until written to).
    QString userFolder() const;
    QString systemFolder() const;

    // Writes `contents` to `relativePath` inside `folder`, making parent
    // folders; returns the file's path.
    static QString write(const QString &folder, const QString &relativePath, const QByteArray &contents);

private:
    QTemporaryDir _root;
    QByteArray _savedHome;
    QByteArray _savedDirs;
    bool _hadHome = false;
    bool _hadDirs = false;
};
