/*
 * Finds ICC profiles on disk, reads them with checks, and builds the standard sRGB, gray and
 * eciRGB v2 profiles in memory. A lookup by colour model or by path walks the search folders,
 * passes each candidate through readProfileFile() and Little CMS, and describes it in a
 * ProfileInfo. Nothing from such a scan is cached, so each lookup reads the folders again and sees
 * files added since. The state kept between calls is the list of search folders, guarded by a
 * mutex, and the three built profiles, each made once on first use.
 */
#include "MVXColorUtils.h"

#include "printing/colour/MVXLittleCMS.h"

#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

const QString kErrorDomain = QStringLiteral("folvio.colour");
// Smallest file size and declared size that readProfileFile() accepts. It keeps the fixed header
// offsets used here (36, 44, 64 and 84 to 99) inside the data.
constexpr qsizetype kHeaderBytes = 128;

platform::Error profileError(MVXColorUtils::ProfileError code, const QString &path, const QString &reason)
{
    return {kErrorDomain, code, QStringLiteral("%1: %2").arg(path, reason)};
}

// An empty result means no restriction: installedProfilesForColorModel() then takes profiles of
// every colour space. That holds for an empty model and also for a name other than the two below.
QByteArray signatureForColorModel(const QString &colorModel)
{
    if (colorModel == QLatin1String("RGB"))
        return QByteArrayLiteral("RGB ");
    if (colorModel == QLatin1String("Gray"))
        return QByteArrayLiteral("GRAY");
    return {};
}

// Cleaning the path makes different spellings give equal URLs: "/a//b/../c.icc" and "/a/c.icc"
// match. Symbolic links are not resolved.
QUrl fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

// The ICC profile ID: MD5 of the profile with its flags, rendering intent and
// ID fields zeroed, so that copies of one profile agree whatever those hold.
QByteArray profileDigest(const QByteArray &data)
{
    // Only the declared size is hashed, so bytes after the profile's end do not change the digest.
    // The data must have passed readProfileFile(), which makes sure that the declared size covers
    // the header and fits the data; the writes below rely on it.
    const quint32 declaredSize = qFromBigEndian<quint32>(data.constData());
    QByteArray profile = data.left(qsizetype(declaredSize));
    std::memset(profile.data() + 44, 0, 4);
    std::memset(profile.data() + 64, 0, 4);
    std::memset(profile.data() + 84, 0, 16);
    return QCryptographicHash::hash(profile, QCryptographicHash::Md5);
}

QString profileDescription(cmsHPROFILE profile)
{
    // Asked without a buffer, Little CMS returns the size it needs in bytes, not characters.
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (bytes < sizeof(wchar_t))
        return {};
    // One element more than asked for, all zero at first, so that the text is terminated when
    // fromWCharArray() looks for its end. With a 4-byte wchar_t, 40 bytes give 11 elements.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text.data(), cmsUInt32Number(text.size() * sizeof(wchar_t)));
    return QString::fromWCharArray(text.data()).trimmed();
}

std::optional<MVXColorUtils::ProfileInfo> profileInfoForFile(const QString &path)
{
    // Files that are not profiles are left out without a word: the folders
    // are shared with other programs.
    const auto data = MVXColorUtils::readProfileFile(path);
    if (!data)
        return std::nullopt;
    const MVXLittleCMS::Profile profile = MVXLittleCMS::openProfile(*data);
    if (!profile)
        return std::nullopt;
    MVXColorUtils::ProfileInfo info;
    info.profileClass = MVXLittleCMS::signatureText(cmsGetDeviceClass(profile.get()));
    info.colorSpace = MVXLittleCMS::signatureText(cmsGetColorSpace(profile.get()));
    info.md5Digest = profileDigest(*data);
    info.description = profileDescription(profile.get());
    // A profile without a readable description is listed under its file name less the last suffix:
    // "Office.v2.icc" becomes "Office.v2".
    if (info.description.isEmpty())
        info.description = QFileInfo(path).completeBaseName();
    info.url = fileUrl(path);
    return info;
}

// Candidate files of one folder and its sub-folders, in path order.
QStringList profileFilesIn(const QString &folder)
{
    QStringList files;
    // Name filters match without regard to case: "*.ICC" files are found too.
    QDirIterator it(folder, {QStringLiteral("*.icc"), QStringLiteral("*.icm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order. Sorting makes it repeatable which of several identical
    // profiles in a folder is kept.
    files.sort();
    return files;
}

// An empty list stands for the default folders of profileSearchFolders().
struct SearchFolders
{
    QMutex mutex; // guards folders
    QStringList folders;
};

SearchFolders &searchFolders()
{
    static SearchFolders instance;
    return instance;
}

// Takes over the handle and closes it on return, so callers must not use or close it afterwards.
QByteArray builtProfile(cmsHPROFILE profile)
{
    const MVXLittleCMS::Profile owned(profile);
    return MVXLittleCMS::saveProfile(owned.get());
}

// `profile` (owned) with `description`, as ICC data; empty without a profile.
QByteArray describedProfile(cmsHPROFILE profile, const char *description)
{
    if (!profile)
        return {};
    cmsMLU *text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    // The tag stores its own copy of the text, which is why the text can be freed right after.
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return builtProfile(profile);
}

QByteArray makeECIRGBv2()
{
    const cmsCIExyY white = {0.3457, 0.3585, 1.0}; // D50
    const cmsCIExyYTRIPLE primaries = {{0.67, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.14, 0.08, 1.0}};
    // The L* curve as an ICC parametric curve of X = L*/100:
    // Y = ((100X + 16) / 116)^3 above X = 0.08, Y = 100X / κ below (κ = 24389/27).
    const cmsFloat64Number lstar[5] = {3.0, 100.0 / 116.0, 16.0 / 116.0, 100.0 * 27.0 / 24389.0, 0.08};
    // Type 4 takes its parameters in the order g, a, b, c, d: (aX + b)^g from d upwards, cX below.
    // Both branches meet at X = 0.08: (24 / 116)^3 and 0.08 × 0.1107 are each about 0.00886, so
    // the curve has no step.
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, lstar);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = curve ? cmsCreateRGBProfile(&white, &primaries, curves) : nullptr;
    // The profile holds copies of the curve, so it is freed once although it was passed for three
    // channels. A null curve is accepted here.
    cmsFreeToneCurve(curve);
    return describedProfile(profile, "eciRGB v2");
}

QByteArray makeSGray()
{
    // sRGB's tone curve: Y = ((X + 0.055) / 1.055)^2.4 above X = 0.04045, X / 12.92 below.
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    // The same parameter order as for eciRGB v2. For X = 0.5 this gives (0.555 / 1.055)^2.4, about
    // 0.214.
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsHPROFILE profile = curve ? cmsCreateGrayProfile(cmsD50_xyY(), curve) : nullptr;
    cmsFreeToneCurve(curve);
    return describedProfile(profile, "sRGB Gray");
}

} // namespace

// Lists display profiles in the order of the search folders, then by path. Every candidate file is
// read and opened on each call, so the cost grows with the folders' contents.
QList<MVXColorUtils::ProfileInfo> MVXColorUtils::installedProfilesForColorModel(const QString &colorModel)
{
    const QByteArray colorSpace = signatureForColorModel(colorModel);
    QList<ProfileInfo> result;
    QSet<QByteArray> digests;
    for (const QString &folder : profileSearchFolders()) {
        for (const QString &path : profileFilesIn(folder)) {
            const auto info = profileInfoForFile(path);
            // Only the "mntr" (display) class passes, so printer and scanner profiles are left
            // out. Of files with equal digests the first one found stays; the path of a later copy
            // is therefore not in the list.
            if (!info || info->profileClass != "mntr" || (!colorSpace.isEmpty() && info->colorSpace != colorSpace) ||
                digests.contains(info->md5Digest))
                continue;
            digests.insert(info->md5Digest);
            result << *info;
        }
    }
    return result;
}

// The stored path counts only while its file is among the installed profiles of this model;
// otherwise the result is empty. Any model but "Gray" reads the RGB preference.
QString MVXColorUtils::defaultProfilePathForColorModel(const QString &colorModel)
{
    const QString &key =
        colorModel == QLatin1String("Gray") ? MVXPreferencesDefaultGrayProfile : MVXPreferencesDefaultRGBProfile;
    const QString path = platform::UserDefaults::standard().stringValue(key);
    const auto profile = searchProfilesForPath(installedProfilesForColorModel(colorModel), path);
    return profile ? pathForProfile(*profile) : QString();
}

// Compares the text of the paths as given, without the cleaning that profileForPath() does.
std::optional<MVXColorUtils::ProfileInfo> MVXColorUtils::searchProfilesForPath(const QList<ProfileInfo> &profiles,
                                                                              const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    for (const ProfileInfo &profile : profiles) {
        if (pathForProfile(profile) == path)
            return profile;
    }
    return std::nullopt;
}

// Descriptions need not be unique; the first exact match in list order wins.
std::optional<MVXColorUtils::ProfileInfo> MVXColorUtils::searchProfilesForDescription(
    const QList<ProfileInfo> &profiles, const QString &description)
{
    if (description.isEmpty())
        return std::nullopt;
    for (const ProfileInfo &profile : profiles) {
        if (profile.description == description)
            return profile;
    }
    return std::nullopt;
}

// Searches all colour models, but still only what installedProfilesForColorModel() lists: a path
// to a printer profile gives no result.
std::optional<MVXColorUtils::ProfileInfo> MVXColorUtils::profileForPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QUrl url = fileUrl(path);
    for (const ProfileInfo &profile : installedProfilesForColorModel(QString())) {
        if (profile.url == url)
            return profile;
    }
    return std::nullopt;
}

QString MVXColorUtils::nameForPath(const QString &path)
{
    const auto profile = profileForPath(path);
    return profile ? profile->description : QString();
}

QString MVXColorUtils::pathForProfile(const ProfileInfo &profile)
{
    return profile.url.toLocalFile();
}

QList<MVXColorUtils::ProfileMenuItem> MVXColorUtils::profileMenuForColorModel(const QString &colorModel,
                                                                             const QString &selectedPath,
                                                                             const QString &extraTitle)
{
    const QUrl selected = selectedPath.isEmpty() ? QUrl() : fileUrl(selectedPath);
    QList<ProfileMenuItem> menu;
    for (const ProfileInfo &profile : installedProfilesForColorModel(colorModel))
        menu << ProfileMenuItem{profile.description, profile.url, !selected.isEmpty() && profile.url == selected};
    // The divider and the extra entry appear only below at least one profile. The extra entry is
    // marked when no path is selected; a selected path that is not listed marks nothing.
    if (!menu.isEmpty() && !extraTitle.isEmpty()) {
        menu << ProfileMenuItem{{}, {}, false, true};
        menu << ProfileMenuItem{extraTitle, {}, selected.isEmpty()};
    }
    return menu;
}

QStringList MVXColorUtils::profileSearchFolders()
{
    SearchFolders &state = searchFolders();
    {
        const QMutexLocker lock(&state.mutex);
        // Hands out a copy, so the slow folder scan runs without holding the lock.
        if (!state.folders.isEmpty())
            return state.folders;
    }
    return {QStringLiteral("/usr/share/color/icc"),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/icc"),
            QDir::homePath() + QStringLiteral("/.color/icc")};
}

// Takes effect with the next lookup; an empty list brings back the defaults.
void MVXColorUtils::setProfileSearchFolders(const QStringList &folders)
{
    SearchFolders &state = searchFolders();
    const QMutexLocker lock(&state.mutex);
    state.folders = folders;
}

platform::Result<QByteArray> MVXColorUtils::readProfileFile(const QString &path)
{
    if (path.isEmpty())
        return profileError(CannotOpen, path, QStringLiteral("no path"));
    const platform::RegularFile regular(path);
    if (!regular.isOpen()) {
        const auto code = regular.failure() == platform::RegularFile::Failure::NotRegularFile ? NotRegularFile
                                                                                              : CannotOpen;
        return profileError(code, path, regular.reason());
    }
    // Checked before the buffer is allocated, so the size of a file cannot demand more memory than
    // the limit.
    if (regular.size() > kMaxProfileBytes)
        return profileError(TooLarge, path, QStringLiteral("larger than %1 bytes").arg(kMaxProfileBytes));
    if (regular.size() < kHeaderBytes)
        return profileError(NotAProfile, path, QStringLiteral("too short for an ICC profile"));

    const int fd = regular.fd();
    QByteArray data(qsizetype(regular.size()), Qt::Uninitialized);
    qsizetype done = 0;
    // read() may deliver less than asked for, so it is repeated until the buffer, allocated
    // uninitialized, is full. An interrupted call is retried; end of file before that point means
    // the file shrank after its size was taken.
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return profileError(ReadFailed, path, n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                                        : QStringLiteral("the file got shorter while read"));
        done += n;
    }

    // The first four bytes hold the profile's size, big-endian. Trailing bytes are allowed and
    // returned too: a 4096-byte file declaring 3144 passes, one declaring 5000 is refused.
    const quint32 declaredSize = qFromBigEndian<quint32>(data.constData());
    if (std::memcmp(data.constData() + 36, "acsp", 4) != 0 || declaredSize < kHeaderBytes ||
        declaredSize > quint64(data.size()))
        return profileError(NotAProfile, path, QStringLiteral("no ICC profile header"));
    return data;
}

// Reads the preference and the file anew on each call. Every failure falls back to sRGB with a log
// line, while an unset preference does so silently.
QByteArray MVXColorUtils::displayProfileData()
{
    const QString path = platform::UserDefaults::standard().stringValue(MVXPreferencesDisplayProfile);
    if (path.isEmpty())
        return sRGBProfileData();
    const auto data = readProfileFile(path);
    if (!data) {
        qCWarning(lcFolvio) << "display profile:" << data.error().toString() << "- using sRGB";
        return sRGBProfileData();
    }
    const MVXLittleCMS::Profile profile = MVXLittleCMS::openProfile(*data);
    // The header check in readProfileFile() says nothing about the colour space, so a gray or CMYK
    // profile is caught only here.
    if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) {
        qCWarning(lcFolvio) << "display profile:" << path << "is not an RGB ICC profile - using sRGB";
        return sRGBProfileData();
    }
    return *data;
}

QByteArray MVXColorUtils::sRGBProfileData()
{
    // call_once lets threads that ask at the same time wait for a single build; after that the
    // data is only read.
    static std::once_flag once;
    static QByteArray data;
    std::call_once(once, [] { data = builtProfile(cmsCreate_sRGBProfile()); });
    return data;
}

QByteArray MVXColorUtils::sGrayProfileData()
{
    static std::once_flag once;
    static QByteArray data;
    std::call_once(once, [] { data = makeSGray(); });
    return data;
}

// Built from constants on first use, so it needs no installed profile file.
QByteArray MVXColorUtils::eciRGBv2ProfileData()
{
    static std::once_flag once;
    static QByteArray data;
    std::call_once(once, [] { data = makeECIRGBv2(); });
    return data;
}
