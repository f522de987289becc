/*
 * Exercises the colour profile helpers against real files in a temporary folder tree and against
 * profiles built in memory. The fixture writes the tree, points the search at it and puts the
 * shared search folders and preferences back after each test. The tests on it follow one profile
 * set through listing, preference lookup, path and description searches, menus and raw file
 * reading, down to the fallback for the display profile. The last test needs no folders and
 * measures a built profile through Little CMS instead. Expected lists depend on the file names and
 * folder order chosen in the fixture, so adding or renaming a file there can change results in
 * several tests.
 */
#include "printing/colour/MVXColorUtils.h"

#include "LogCapture.h"
#include "TestProfiles.h"

#include "platform/UserDefaults.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <sys/stat.h>

using Profile = MVXColorUtils::ProfileInfo;

namespace {

// Keeps the order and any repeats, so comparing the result with an expected list also checks
// sorting and the removal of copies.
QStringList descriptions(const QList<Profile> &profiles)
{
    QStringList result;
    for (const Profile &profile : profiles)
        result << profile.description;
    return result;
}

// Two profile folders: "system" with a sub-folder and "user". Besides the
// display profiles they hold a printer profile, copies that differ only in
// fields the profile ID ignores, and files that are not profiles.
class ColorUtilsTest : public ::testing::Test
{
protected:
    // The letter prefixes fix the expected order: a-srgb, b-wide and c-gray come from the system
    // folder, then user-rgb from the user folder. The other files must stay out of the listings,
    // either as copies of an earlier profile or as something that is not a display profile.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        system = root.path() + "/system";
        user = root.path() + "/user";
        ASSERT_TRUE(QDir().mkpath(system + "/vendor"));
        ASSERT_TRUE(QDir().mkpath(user));
        // A folder with a profile's extension, so a choice made by name alone would take it for a
        // file.
        ASSERT_TRUE(QDir().mkpath(system + "/g-folder.icc"));

        srgb = TestProfiles::relabelled(TestProfiles::sRGB(), "Test sRGB");
        // The header stores the intent as a big-endian number in bytes 64 to 67, so byte 67 is its
        // low byte. The resulting file is listed as a copy of a-srgb.icc although it is written
        // with a different intent.
        QByteArray otherIntent = srgb;
        otherIntent[67] = 2; // rendering intent: not part of the profile ID
        write(system + "/a-srgb.icc", srgb);
        write(system + "/b-wide.icc", TestProfiles::wideGamut());
        // The upper-case extension is deliberate: the gray profile is expected in the listings, so
        // it has to be accepted in this form too.
        write(system + "/c-gray.ICM", TestProfiles::gray());
        write(system + "/d-printer.icc", TestProfiles::printer());
        write(system + "/e-notes.icc", "plain text, not a profile, but long enough to fill a header of 128 bytes "
                                       "................................................................");
        // 300 bytes keep the whole 128-byte header and lose later data, so a check of the header
        // alone would not notice the cut.
        write(system + "/f-truncated.icc", srgb.left(300));
        // Opening a FIFO for reading normally blocks until a writer appears, so code that opens it
        // without checking the file type first could hang the test run.
        ASSERT_EQ(mkfifo(QFile::encodeName(system + "/h-fifo.icc").constData(), 0600), 0);
        write(system + "/vendor/z-srgb-copy.icc", srgb);
        write(user + "/srgb-other-intent.icc", otherIntent);
        write(user + "/user-rgb.icc", TestProfiles::relabelled(TestProfiles::wideGamut(), "User RGB"));
        write(user + "/wide-copy.icc", TestProfiles::wideGamut());
        // The system folder comes first, which decides both the listing order and which copy of a
        // profile represents the others.
        MVXColorUtils::setProfileSearchFolders({system, user});
    }

    // The search folders and preferences outlive the fixture object, so whatever a test left in
    // them would reach the next one. A test that stores a further key must have it removed here as
    // well.
    void TearDown() override
    {
        MVXColorUtils::setProfileSearchFolders({});
        auto &defaults = platform::UserDefaults::standard();
        for (const QString &key : {MVXPreferencesDefaultRGBProfile, MVXPreferencesDefaultGrayProfile,
                                   MVXPreferencesDisplayProfile})
            defaults.remove(key);
    }

    // ASSERT_TRUE returns from this helper only, so SetUp goes on to its next line after a failed
    // write. The failure is still fatal, and GoogleTest then skips the test body.
    static void write(const QString &path, const QByteArray &data) { ASSERT_TRUE(TestProfiles::writeFile(path, data)); }

    QTemporaryDir root;
    QString system;
    QString user;
    QByteArray srgb;
};

} // namespace

TEST_F(ColorUtilsTest, InstalledProfilesByColourModel)
{
    // "RGB" and "Gray" filter by colour space, while "CMYK" and an empty model both give the
    // unfiltered list. The printer profile is absent even there.
    const struct
    {
        QString model;
        QStringList descriptions;
    } cases[] = {
        {"RGB", {"Test sRGB", "Wide Test RGB", "User RGB"}},
        {"Gray", {"Test Gray"}},
        {"CMYK", {"Test sRGB", "Wide Test RGB", "Test Gray", "User RGB"}},
        {{}, {"Test sRGB", "Wide Test RGB", "Test Gray", "User RGB"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model.toStdString());
        EXPECT_EQ(descriptions(MVXColorUtils::installedProfilesForColorModel(c.model)), c.descriptions);
    }

    const QList<Profile> rgb = MVXColorUtils::installedProfilesForColorModel("RGB");
    // Stops here on a wrong count, because the lines below index the list.
    ASSERT_EQ(rgb.size(), 3);
    // The first copy found stands for all copies.
    EXPECT_EQ(MVXColorUtils::pathForProfile(rgb[0]), system + "/a-srgb.icc");
    EXPECT_EQ(MVXColorUtils::pathForProfile(rgb[1]), system + "/b-wide.icc");
    EXPECT_EQ(rgb[0].profileClass, "mntr");
    // ICC signatures are four characters long, so the colour space carries a trailing space.
    EXPECT_EQ(rgb[0].colorSpace, "RGB ");
    // The digest is the 16 raw bytes, not the 32 characters of its hex form.
    EXPECT_EQ(rgb[0].md5Digest.size(), 16);
    EXPECT_NE(rgb[0].md5Digest, rgb[1].md5Digest);
}

TEST_F(ColorUtilsTest, DefaultProfilePathMustBeInstalled)
{
    const QString wide = system + "/b-wide.icc";
    const QString gray = system + "/c-gray.ICM";
    // Each row stores one path under a key and asks for a model's default. An empty expected path
    // means the stored value was refused: it must match the text of a listed profile's path, and
    // for RGB the profile must be an RGB one.
    const struct
    {
        const char *name;
        QString model;
        QString key;
        QString stored;
        QString expected;
    } cases[] = {
        {"RGB", "RGB", MVXPreferencesDefaultRGBProfile, wide, wide},
        {"Gray", "Gray", MVXPreferencesDefaultGrayProfile, gray, gray},
        {"CMYK reads the RGB key, unfiltered", "CMYK", MVXPreferencesDefaultRGBProfile, gray, gray},
        {"gray profile as RGB default", "RGB", MVXPreferencesDefaultRGBProfile, gray, {}},
        {"nothing stored", "RGB", MVXPreferencesDefaultGrayProfile, wide, {}},
        {"path text differs", "RGB", MVXPreferencesDefaultRGBProfile, system + "//b-wide.icc", {}},
        {"printer profile", "RGB", MVXPreferencesDefaultRGBProfile, system + "/d-printer.icc", {}},
    };
    auto &defaults = platform::UserDefaults::standard();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(c.key, c.stored);
        EXPECT_EQ(MVXColorUtils::defaultProfilePathForColorModel(c.model), c.expected);
        // Without this, the "nothing stored" row would find the gray path left under the RGB key
        // by the row before it, and would pass for the wrong reason.
        defaults.remove(c.key);
    }

    defaults.setValue(MVXPreferencesDefaultRGBProfile, wide);
    // user/wide-copy.icc still holds the same bytes, so the profile stays available under another
    // path. The search folders are not set again, so the lookup has to take account of the removal
    // by itself.
    ASSERT_TRUE(QFile::remove(wide));
    // A copy of the profile elsewhere does not stand in for the removed file.
    EXPECT_EQ(MVXColorUtils::defaultProfilePathForColorModel("RGB"), QString());
}

TEST_F(ColorUtilsTest, LookupsByPathAndDescription)
{
    const QList<Profile> all = MVXColorUtils::installedProfilesForColorModel({});
    const QString doubled = system + "//b-wide.icc";

    // The file URL of a path with a doubled slash is the profile's; its text is not.
    ASSERT_TRUE(MVXColorUtils::profileForPath(doubled));
    EXPECT_EQ(MVXColorUtils::profileForPath(doubled)->description, "Wide Test RGB");
    // This search compares path text, unlike profileForPath above, which accepts the doubled
    // slash.
    EXPECT_FALSE(MVXColorUtils::searchProfilesForPath(all, doubled));
    ASSERT_TRUE(MVXColorUtils::searchProfilesForPath(all, system + "/b-wide.icc"));

    EXPECT_EQ(MVXColorUtils::nameForPath(system + "/a-srgb.icc"), "Test sRGB");
    // A later copy has no name of its own, since the list holds just the first path found, here
    // a-srgb.icc.
    EXPECT_EQ(MVXColorUtils::nameForPath(system + "/vendor/z-srgb-copy.icc"), QString());
    EXPECT_EQ(MVXColorUtils::nameForPath(system + "/d-printer.icc"), QString());
    EXPECT_EQ(MVXColorUtils::nameForPath({}), QString());

    ASSERT_TRUE(MVXColorUtils::searchProfilesForDescription(all, "User RGB"));
    EXPECT_EQ(MVXColorUtils::pathForProfile(*MVXColorUtils::searchProfilesForDescription(all, "User RGB")),
              user + "/user-rgb.icc");
    EXPECT_FALSE(MVXColorUtils::searchProfilesForDescription(all, "Test Printer"));
    EXPECT_FALSE(MVXColorUtils::searchProfilesForDescription(all, {}));
}

TEST_F(ColorUtilsTest, ProfileMenus)
{
    using Item = MVXColorUtils::ProfileMenuItem;
    const QString wide = system + "/b-wide.icc";
    // Each item as "title" with "*" when checked, "-" for the separator.
    auto shape = [](const QList<Item> &menu) {
        // Flattening the menu to strings lets one comparison cover order, titles, check marks and
        // the separator.
        QStringList result;
        for (const Item &item : menu)
            result << (item.isSeparator ? QStringLiteral("-") : item.title + (item.checked ? "*" : ""));
        return result;
    };
    // The separator and last item appear when an extra title is given. That item is checked only
    // if the selection is empty: an unknown path leaves the whole menu unchecked, so "None" has no
    // star. Selection goes by URL, so "/./b-wide.icc" still checks the wide profile.
    const struct
    {
        const char *name;
        QString model;
        QString selected;
        QString extra;
        QStringList expected;
    } cases[] = {
        {"nothing selected", "RGB", {}, "Always Ask", {"Test sRGB", "Wide Test RGB", "User RGB", "-", "Always Ask*"}},
        {"profile selected", "RGB", wide, "Always Ask", {"Test sRGB", "Wide Test RGB*", "User RGB", "-", "Always Ask"}},
        {"selected by URL", "RGB", system + "/./b-wide.icc", {}, {"Test sRGB", "Wide Test RGB*", "User RGB"}},
        {"unknown path selected", "RGB", root.path() + "/gone.icc", "None", {"Test sRGB", "Wide Test RGB", "User RGB", "-", "None"}},
        {"no extra title", "Gray", {}, {}, {"Test Gray"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(MVXColorUtils::profileMenuForColorModel(c.model, c.selected, c.extra)), c.expected);
    }

    const QList<Item> menu = MVXColorUtils::profileMenuForColorModel("RGB", {}, "Always Ask");
    EXPECT_EQ(menu[1].url, QUrl::fromLocalFile(wide));
    // The extra item stands for no profile, which a caller can tell from its empty URL.
    EXPECT_TRUE(menu.last().url.isEmpty());

    // No profile of the model: no menu, extra title or not.
    MVXColorUtils::setProfileSearchFolders({user});
    // The user folder holds RGB profiles only, so the gray list is empty.
    EXPECT_TRUE(MVXColorUtils::profileMenuForColorModel("Gray", {}, "Always Ask").isEmpty());
}

TEST_F(ColorUtilsTest, ReadingProfilePathsFromOutside)
{
    const QString sparse = root.path() + "/huge.icc";
    {
        // Resizing sets the length without writing the data, one byte above the limit. The inner
        // scope closes the file before it is read.
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(MVXColorUtils::kMaxProfileBytes + 1));
    }
    ASSERT_TRUE(QFile::link(system + "/a-srgb.icc", root.path() + "/link.icc"));
    // Success is written as 0, so this table could not expect an error whose code is 0. The device
    // row matters because /dev/zero never reaches an end, so reading until end of file would not
    // finish.
    const struct
    {
        const char *name;
        QString path;
        int error; // 0: read
    } cases[] = {
        {"profile", system + "/a-srgb.icc", 0},
        {"link to a profile", root.path() + "/link.icc", 0},
        {"missing", root.path() + "/missing.icc", MVXColorUtils::CannotOpen},
        {"empty path", {}, MVXColorUtils::CannotOpen},
        {"folder", system + "/g-folder.icc", MVXColorUtils::NotRegularFile},
        {"FIFO", system + "/h-fifo.icc", MVXColorUtils::NotRegularFile},
        {"device", "/dev/zero", MVXColorUtils::NotRegularFile},
        {"too large", sparse, MVXColorUtils::TooLarge},
        {"text", system + "/e-notes.icc", MVXColorUtils::NotAProfile},
        {"truncated", system + "/f-truncated.icc", MVXColorUtils::NotAProfile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = MVXColorUtils::readProfileFile(c.path);
        if (c.error == 0) {
            ASSERT_TRUE(data.ok()) << data.error().toString().toStdString();
            // The bytes must come back unchanged, also when the path is a link.
            EXPECT_EQ(*data, srgb);
        } else {
            ASSERT_FALSE(data.ok());
            EXPECT_EQ(data.error().domain, "folvio.colour");
            EXPECT_EQ(data.error().code, c.error) << data.error().toString().toStdString();
        }
    }
}

TEST_F(ColorUtilsTest, DisplayProfileIsAPreferenceWithSRGBAsDefault)
{
    auto &defaults = platform::UserDefaults::standard();
    EXPECT_EQ(MVXColorUtils::displayProfileData(), MVXColorUtils::sRGBProfileData());

    defaults.setValue(MVXPreferencesDisplayProfile, system + "/b-wide.icc");
    EXPECT_EQ(MVXColorUtils::displayProfileData(), TestProfiles::wideGamut());

    // Three different reasons to refuse a preference: a readable profile that is gray instead of
    // RGB, a file that is not regular, and a path with nothing there. All must give sRGB and one
    // log message.
    for (const QString &unusable : {system + "/c-gray.ICM", system + "/h-fifo.icc", root.path() + "/missing.icc"}) {
        SCOPED_TRACE(unusable.toStdString());
        defaults.setValue(MVXPreferencesDisplayProfile, unusable);
        // Declared inside the loop so that each path gets its own capture and the count of 1
        // applies to a single call.
        LogCapture log;
        EXPECT_EQ(MVXColorUtils::displayProfileData(), MVXColorUtils::sRGBProfileData());
        EXPECT_EQ(log.count("using sRGB"), 1);
    }
}

TEST(BuiltProfiles, ECIRGBv2HasItsPrimariesWhiteAndLStarCurve)
{
    const QByteArray eci = MVXColorUtils::eciRGBv2ProfileData();
    // Two calls must agree byte for byte. An ICC header has a creation date field, so stamping it
    // with the current time could break this.
    EXPECT_EQ(MVXColorUtils::eciRGBv2ProfileData(), eci);
    cmsHPROFILE profile = cmsOpenProfileFromMem(eci.constData(), cmsUInt32Number(eci.size()));
    ASSERT_NE(profile, nullptr);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Relative colorimetric results are relative to the D50 white of the connection space, which
    // is why white is expected at 0.3457, 0.3585.
    cmsHTRANSFORM toXYZ = cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);

    const struct
    {
        const char *name;
        double rgb[3];
        double x, y;
    } chromaticities[] = {
        {"red", {1, 0, 0}, 0.67, 0.33},
        {"green", {0, 1, 0}, 0.21, 0.71},
        {"blue", {0, 0, 1}, 0.14, 0.08},
        {"white", {1, 1, 1}, 0.3457, 0.3585},
    };
    for (const auto &c : chromaticities) {
        SCOPED_TRACE(c.name);
        cmsCIEXYZ colour;
        cmsDoTransform(toXYZ, c.rgb, &colour, 1);
        // Chromaticity is each component's share of the sum. D50 white, 0.9642, 1.0, 0.8249, sums
        // to 2.7891, giving x = 0.3457 and y = 0.3585.
        const double sum = colour.X + colour.Y + colour.Z;
        EXPECT_NEAR(colour.X / sum, c.x, 0.001);
        EXPECT_NEAR(colour.Y / sum, c.y, 0.001);
    }
    // The curve is L* itself: a gray level is its lightness, on both sides of
    // the linear toe below L* 8.
    for (const double level : {0.05, 0.5, 0.9}) {
        SCOPED_TRACE(level);
        const double gray[3] = {level, level, level};
        cmsCIELab colour;
        cmsDoTransform(toLab, gray, &colour, 1);
        // Level 0.05 must give L* 5 and 0.5 must give 50. A plain 2.2 gamma would give about 53.8
        // for 0.5, far outside the tolerance.
        EXPECT_NEAR(colour.L, 100.0 * level, 0.05);
    }
    // These handles have no owner that frees them. The checks after the profile is opened use
    // EXPECT, so a mismatch still reaches these calls.
    cmsDeleteTransform(toXYZ);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(xyz);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);

    // Qt reads both built profiles, so bitmaps can be tagged with them.
    const QColorSpace eciSpace = QColorSpace::fromIccProfile(eci);
    ASSERT_TRUE(eciSpace.isValid());
    EXPECT_EQ(eciSpace.description(), "eciRGB v2");
    EXPECT_TRUE(QColorSpace::fromIccProfile(MVXColorUtils::sRGBProfileData()).isValid());
}
