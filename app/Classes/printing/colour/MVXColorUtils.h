#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The ICC profiles installed on the machine and the profiles the application
// itself needs. Installed profiles are the ICC files (*.icc, *.icm) in the
// profile folders, searched in order and through their sub-folders, each folder
// in path order; files that are not readable ICC profiles are skipped. Nothing
// is cached: every call reads the folders again. Any thread, except where noted.
class MVXColorUtils
{
public:
    // One installed profile.
    struct ProfileInfo
    {
        QByteArray profileClass; // ICC device class, e.g. "mntr"
        QByteArray colorSpace;   // ICC colour-space signature, e.g. "RGB ", "GRAY"
        QByteArray md5Digest;    // ICC profile ID, computed from the file's bytes
        QString description;     // the profile's name (its file name when it has none)
        QUrl url;                // the profile's file
    };

    // One entry of a profile menu; the caller makes the actions and gives them
    // the url as data.
    struct ProfileMenuItem
    {
        QString title;
        QUrl url; // empty for the extra item and the separator
        bool checked = false;
        bool isSeparator = false;
    };

    // Profiles larger than this are not read.
    static constexpr qint64 kMaxProfileBytes = 64 * 1024 * 1024;

    // The display-class profiles of a colour model ("RGB", "Gray"; any other
    // name, or none, lists every colour space), each profile once by digest (the
    // first one found wins), in search order.
    static QList<ProfileInfo> installedProfilesForColorModel(const QString &colorModel);

    // The path stored as the user's default profile of the model (the Gray key
    // for "Gray", the RGB key for any other model) when that profile is
    // installed; empty otherwise. GUI thread (reads the preferences).
    static QString defaultProfilePathForColorModel(const QString &colorModel);

    // The first profile whose file path equals `path` as text; none for an empty path.
    static std::optional<ProfileInfo> searchProfilesForPath(const QList<ProfileInfo> &profiles, const QString &path);
    // The first profile with exactly that description; none for an empty one.
    static std::optional<ProfileInfo> searchProfilesForDescription(const QList<ProfileInfo> &profiles,
                                                                   const QString &description);

    // The installed display-class profile (any colour space) whose file URL is
    // the file URL of `path`, the path being cleaned first ("a//b" is "a/b").
    static std::optional<ProfileInfo> profileForPath(const QString &path);
    // The description of profileForPath(); empty when there is none.
    static QString nameForPath(const QString &path);
    static QString pathForProfile(const ProfileInfo &profile);

    // One item per installed profile of the model (title its description,
    // checked when its URL is the file URL of `selectedPath`); then, when there
    // is at least one and `extraTitle` is not empty, a separator and an item
    // titled `extraTitle`, checked when no path is selected.
    static QList<ProfileMenuItem> profileMenuForColorModel(const QString &colorModel, const QString &selectedPath,
                                                           const QString &extraTitle);

    // The folders searched for installed profiles: /usr/share/color/icc,
    // $XDG_DATA_HOME/icc and ~/.color/icc unless replaced. An empty list puts
    // the standard ones back (tests replace them).
    static QStringList profileSearchFolders();
    static void setProfileSearchFolders(const QStringList &folders);

    // Reads an ICC profile from a path that came from outside (a document, the
    // preferences): regular files only (a FIFO or device is never opened for
    // reading), at most kMaxProfileBytes, and it must carry an ICC header.
    // Errors are of domain "folvio.colour" with a ProfileError code.
    enum ProfileError { CannotOpen = 1, NotRegularFile, TooLarge, NotAProfile, ReadFailed };
    static platform::Result<QByteArray> readProfileFile(const QString &path);

    // The display's profile for soft proofs: the file named by the preference
    // MVXPreferencesDisplayProfile when it is a readable RGB profile, else sRGB.
    // GUI thread (reads the preferences).
    static QByteArray displayProfileData();

    // Profiles built with Little CMS once per process and kept: sRGB, the
    // grey of sRGB (its tone curve, D50 white), and eciRGB v2 (D50,
    // primaries 0.67/0.33, 0.21/0.71, 0.14/0.08, L* curve).
    static QByteArray sRGBProfileData();
    static QByteArray sGrayProfileData();
    static QByteArray eciRGBv2ProfileData();
};

inline const QString MVXPreferencesDefaultRGBProfile = QStringLiteral("MVXPreferencesDefaultRGBProfile");
inline const QString MVXPreferencesDefaultGrayProfile = QStringLiteral("MVXPreferencesDefaultGrayProfile");
inline const QString MVXPreferencesDisplayProfile = QStringLiteral("MVXPreferencesDisplayProfile");
