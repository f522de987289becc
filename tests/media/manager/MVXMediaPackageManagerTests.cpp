/*
 * Exercises the media package manager against a folder tree on disk: the installed list, the
 * comparison with a server list, server addresses, and the installation of archives that were
 * dropped or downloaded. Most tests prepare package folders and packages.plist, call the manager,
 * then check both its answer and the files left behind. The installed list and the folders have to
 * agree, so many checks read the list file again. Questions to the user go to a presenter function
 * that the test sets. The last tests cover the property list format in which these lists are
 * stored.
 */
#include "media/manager/MVXMediaPackageManager.h"
#include "media/manager/MVXPropertyList.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/support/MVXDownloadServers.h"

#include "CrowdedXml.h"
#include "LogCapture.h"
#include "MediaFolders.h"
#include "QtPrinters.h"
#include "ZipWriter.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Kind = ZipEntry::Kind;

// Builds a package entry in the form used for both the installed and the server list. The zip and
// media paths and the name are derived from the identifier, so "Fine" gives "Fine paper",
// "Fine.zip" and "Fine/media.xml".
QVariantMap entry(const QString &id, const QVariant &version, const QVariantList &printers = {})
{
    return {{"id", id}, {"name", id + " paper"}, {"version", version}, {"compatiblePrinters", printers},
            {"zip", id + ".zip"}, {"media", id + "/media.xml"}};
}

QVariantMap printer(const QString &vendor, const QString &model)
{
    return {{"vendor", vendor}, {"model", model}};
}

// An Epson printer of the model `model` set up with the ink variant `inkType`.
MVXPrinter configured(const QString &model, int inkType)
{
    // The vendor is written in capitals while some server entries say "Epson" or "epson", so
    // matching has to ignore case.
    return MVXPrinter(model, "EPSON", "Default", "Studio", "192.0.2.7", inkType);
}

// Reduces entries to their identifiers in the order given, so comparisons also check the order of
// the result.
QStringList identifiers(const QList<PackagePlistEntry> &entries)
{
    QStringList ids;
    for (const auto &e : entries)
        ids.append(e.identifier());
    return ids;
}

// Holds the folder tree the manager works on and helpers that write its input and read back its
// list. Tests create their own manager, some before and some after the files are in place.
class PackageManagerTest : public ::testing::Test
{
protected:
    // The presenter is set statically and outlives a test, while the functions set here capture
    // local variables by reference. Clearing it keeps a later test from calling into variables
    // that no longer exist.
    ~PackageManagerTest() override { platform::AlertPresenter::setPresenter({}); }

    // Replaces the whole list file. It creates no package folders, so an entry without a matching
    // makePackage call describes a package that is gone from disk.
    void writeList(const QVariantList &packages, const QDateTime &date)
    {
        folders.write("Folvio/PrintMedia/packages.plist",
                      MVXPropertyList::write(QVariantMap{{"packages", packages}, {"last_update", date}}));
    }
    // Parses the file anew on each call, so it shows what the manager has saved and not what it
    // holds in memory. The file must exist and be a valid property list, because the result is
    // used unchecked.
    QVariantMap list() const
    {
        return MVXPropertyList::read(MediaFolders::read(QDir(folders.printMedia()).filePath("packages.plist")))
            ->toMap();
    }
    // Creates only the folder and its media.xml, without a list entry; together with writeList
    // this allows folder and list to disagree.
    void makePackage(const QString &id)
    {
        folders.write(QStringLiteral("Folvio/PrintMedia/%1.mediapkg/media.xml").arg(id), "<media-types/>");
    }
    // An archive of the package folder `folder` + `extension`.
    QString packageArchive(const QString &folder, const QByteArray &xml = "<media-types/>",
                           const QByteArray &extension = ".mediapkg")
    {
        // The file name depends on the folder alone, not on the extension or the XML. A second
        // call for "Paper" therefore rewrites drop/Paper.zip, and snapshots taken around such a
        // call have to leave that file out.
        const QString path = folders.path(QStringLiteral("drop/%1.zip").arg(folder));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeZip(path, {{folder.toUtf8() + extension + "/media.xml", xml},
                                    {folder.toUtf8() + extension + "/Profiles/p.icc", "ICC"}}));
        return path;
    }
    QVariantMap serverList(const QVariantList &packages) { return {{"packages", packages}}; }

    MediaFolders folders;
    // A fixed date in the past, so a test can tell whether the manager kept the date or set a new
    // one.
    const QDateTime lastUpdate = QDateTime(QDate(2020, 5, 4), QTime(3, 2, 1), Qt::UTC);
};

TEST_F(PackageManagerTest, InstalledListFollowsTheFolders)
{
    MVXMediaPackageManager manager;
    makePackage("Listed");
    makePackage("Unlisted");
    writeList({QVariantMap{{"id", "Listed"}, {"name", "Listed paper"}, {"version", 4}, {"extra", "kept"}},
               QVariantMap{{"id", "Gone"}, {"name", "Gone"}, {"version", 1}}},
              lastUpdate);

    const QVariantList installed = manager.installedMediaPackages();
    // "Gone" has no folder and is dropped. "Unlisted" has a folder but no entry, so it is added
    // with its identifier as name and version 1. "Listed" keeps even the key the manager does not
    // know.
    const QVariantList expected{QVariantMap{{"id", "Listed"}, {"name", "Listed paper"}, {"version", 4}, {"extra", "kept"}},
                                QVariantMap{{"id", "Unlisted"}, {"name", "Unlisted"}, {"version", 1}}};
    EXPECT_EQ(installed, expected);
    EXPECT_EQ(list()["packages"].toList(), expected);
    // Bringing the list into line with the folders rewrites the file but is not an update, so the
    // date stays.
    EXPECT_EQ(list()["last_update"].toDateTime(), lastUpdate);
    EXPECT_EQ(manager.localPackageForID("Unlisted")->value("version").toInt(), 1);
    EXPECT_FALSE(manager.localPackageForID("Gone"));
}

TEST_F(PackageManagerTest, WithoutAListNothingIsInstalled)
{
    makePackage("OnDisk");
    MVXMediaPackageManager manager;
    EXPECT_TRUE(manager.installedMediaPackages().isEmpty());
    // Asking for the installed packages must not create the list when there is none, even though a
    // package folder exists.
    EXPECT_FALSE(QFileInfo::exists(manager.packagesFileURL()));

    folders.write("Folvio/PrintMedia/packages.plist", "<html>not a list</html>");
    LogCapture log;
    // A second manager is used so that the answer for the unreadable list cannot come from
    // anything the first one holds.
    MVXMediaPackageManager again;
    EXPECT_TRUE(again.installedMediaPackages().isEmpty());
}

// The user's custom package (version 1, its folder without an entry) is
// never a server package: one named like it is neither an update nor
// offered for installation.
TEST_F(PackageManagerTest, UpdateableAndInstallablePackages)
{
    MVXMediaPackageManager manager;
    makePackage("Two");
    makePackage("Same");
    // This folder gets no list entry and so counts as version 1. The server offers the same
    // identifier as version 2, which would pass for an update if custom packages were not left
    // out.
    makePackage("Custom EPSON-SC-P800 Series");
    writeList({entry("Two", 2), entry("Same", 3)}, lastUpdate);
    // The ink variant is part of the model name in server entries: a violet SC-P800 is matched as
    // "SC-P800 Vio", a standard one as plain "SC-P800".
    const QVariantList vio{printer("Epson", "SC-P800 Vio")};
    manager.setServerData(MVXPropertyList::write(serverList(
        {entry("Two", 3, vio), entry("Same", 3, vio), entry("VioOnly", 1, vio),
         entry("Plain", 1, {printer("epson", "sc-p800")}), entry("NoVendor", 1, {QVariantMap{{"model", "SC-P800"}}}),
         entry("Later", 1, {printer("Canon", "PRO-1000"), printer("EPSON", "SC-P800")}),
         entry("Custom EPSON-SC-P800 Series", 2, {printer("EPSON", "SC-P800")}),
         entry("custom EPSON-SC-P800 Series_Vio", 1, vio)})));

    // "Two" goes from 2 to 3. "Same" is 3 on both sides, and an equal version is no update.
    EXPECT_EQ(identifiers(manager.updateablePackages()), (QStringList{"Two"}));

    struct Case
    {
        const char *name;
        MVXPrinter printer;
        QStringList installable;
    };
    // "Later" matches through its second printer, so the whole list of printers counts. "NoVendor"
    // names the right model but is never offered, and "Two" and "Same" are absent from the violet
    // case because they are already installed.
    const Case cases[] = {
        {"violet ink", configured("SC-P800", 2), {"VioOnly"}},
        {"standard ink", configured("SC-P800", 1), {"Plain", "Later"}},
        {"other model", configured("SC-P900", 1), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identifiers(manager.installablePackagesForPrinter(c.printer)), c.installable);
    }

    // An error page instead of the list leaves nothing to install or update.
    manager.setServerData("<html>503</html>");
    // The unreadable answer replaces the earlier list; keeping the old one would still offer "Two"
    // as an update.
    EXPECT_TRUE(manager.serverPackagesPlist().isEmpty());
    EXPECT_TRUE(manager.updateablePackages().isEmpty());
    EXPECT_TRUE(manager.installablePackagesForPrinter(configured("SC-P800", 1)).isEmpty());
}

TEST_F(PackageManagerTest, ServerPathsStayBelowTheBase)
{
    platform::UserDefaults::standard().setValue(MVXMediaPackageManager::MVXPreferencesMediaServer,
                                                "http://127.0.0.1:8123");
    EXPECT_EQ(MVXMediaPackageManager::serverPackagesURL().toString(),
              "http://127.0.0.1:8123/download/folvio/media/packages.plist");
    EXPECT_EQ(MVXMediaPackageManager::serverMediaURL("papers/Fine.zip").toString(),
              "http://127.0.0.1:8123/download/folvio/media/papers/Fine.zip");
    // Taken as a relative reference, two leading slashes would name another host. Here they are
    // dropped and the rest becomes an ordinary path below the base.
    EXPECT_EQ(MVXMediaPackageManager::serverMediaURL("//evil.example/x.zip").toString(),
              "http://127.0.0.1:8123/download/folvio/media/evil.example/x.zip");
    // "a/../../x" enters one folder and climbs two, so it ends above the base although it does not
    // start with dots. A full URL, a query and an empty path are refused too, each with an invalid
    // URL.
    for (const char *hostile : {"../../../etc/passwd", "http://evil.example/x.zip", "a/../../x", "x.zip?redirect=1", ""}) {
        SCOPED_TRACE(hostile);
        EXPECT_FALSE(MVXMediaPackageManager::serverMediaURL(hostile).isValid());
    }
    // Without a server set, the media packages the program brings.
    platform::UserDefaults::standard().remove(MVXMediaPackageManager::MVXPreferencesMediaServer);
    // The fallback is a local file with the same path below its base as on a server.
    EXPECT_EQ(MVXMediaPackageManager::serverPackagesURL(),
              QUrl::fromLocalFile(MVXDownloadServers::bundledFolder() + "/download/folvio/media/packages.plist"));
}

TEST_F(PackageManagerTest, DroppedArchiveInstallsAndAsksBeforeReplacing)
{
    MVXMediaPackageManager manager;
    const QString zip = packageArchive("Paper");
    int questions = 0;
    // The answer is an index into the alert's buttons: 0 is OK and 1 is Cancel, so the test starts
    // out declining.
    int answer = 1;
    platform::AlertPresenter::setPresenter([&](const platform::Alert &alert) {
        ++questions;
        EXPECT_EQ(alert.messageText, "The package Paper already exists. Do you want to overwrite it?");
        EXPECT_EQ(alert.buttons, (QStringList{"OK", "Cancel"}));
        return answer;
    });

    // The text file among the dropped files is passed over and does not turn the result into a
    // failure. Nothing named Paper is installed yet, so no question is asked.
    EXPECT_TRUE(manager.unzipFiles({zip, folders.write("drop/notes.txt", "x")}));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(manager.installedMediaPackages(),
              (QVariantList{QVariantMap{{"id", "Paper"}, {"name", "Paper"}, {"version", 1}}}));
    EXPECT_EQ(list()["packages"].toList(), manager.installedMediaPackages());
    EXPECT_EQ(MediaFolders::read(QDir(folders.printMedia()).filePath("Paper.mediapkg/Profiles/p.icc")), "ICC");

    // Must come before the next packageArchive call, which rewrites drop/Paper.zip with other XML.
    // That file is taken out of both snapshots; everything else has to be identical after Cancel.
    const auto before = MediaFolders::snapshot(folders.root());
    EXPECT_FALSE(manager.unzipFiles({packageArchive("Paper", "<media-types>new</media-types>")}));
    EXPECT_EQ(questions, 1);
    auto after = MediaFolders::snapshot(folders.root());
    after.remove("drop/Paper.zip");
    auto expected = before;
    expected.remove("drop/Paper.zip");
    EXPECT_EQ(after, expected);

    answer = 0;
    // Uses the archive already rewritten above, now with OK as the answer.
    EXPECT_TRUE(manager.unzipFiles({folders.path("drop/Paper.zip")}));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(MediaFolders::read(QDir(folders.printMedia()).filePath("Paper.mediapkg/media.xml")),
              "<media-types>new</media-types>");
    // Still one entry: replacing a package must not add a second one for the same identifier.
    EXPECT_EQ(manager.installedMediaPackages().size(), 1);
}

// An installed package is found whatever the case of its folder's name, as
// the archive's folder is: replacing it is asked for, and it goes.
TEST_F(PackageManagerTest, AskingBeforeReplacingIgnoresTheCaseOfThePackageFolder)
{
    MVXMediaPackageManager manager;
    int questions = 0;
    int answer = 1;
    platform::AlertPresenter::setPresenter([&](const platform::Alert &) {
        ++questions;
        return answer;
    });
    // Installs the package under an upper-case extension, the state that the replacements below
    // have to recognize.
    ASSERT_TRUE(manager.unzipFiles({packageArchive("Paper", "<media-types/>", ".MEDIAPKG")}));
    ASSERT_EQ(questions, 0);
    const auto installed = MediaFolders::snapshot(folders.printMedia());

    const struct
    {
        // Both rounds use the same package name; only the case of the extension differs, first
        // equal to the installed folder and then not.
        const char *folder;
        const char *extension;
    } replacements[] = {{"Paper", ".MEDIAPKG"}, {"Paper", ".mediapkg"}};
    for (const auto &r : replacements) {
        SCOPED_TRACE(r.extension);
        answer = 1;
        EXPECT_FALSE(manager.unzipFiles({packageArchive(r.folder, "<media-types>new</media-types>", r.extension)}));
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(MediaFolders::snapshot(folders.printMedia()), installed) << "cancelled: nothing replaced";
        // Reset so that each round, and the final replacement, can expect exactly one question.
        questions = 0;
    }

    answer = 0;
    ASSERT_TRUE(manager.unzipFiles({packageArchive("Paper", "<media-types>new</media-types>", ".mediapkg")}));
    EXPECT_EQ(questions, 1);
    // QDir name filters ignore case unless told otherwise, so a leftover Paper.MEDIAPKG would be
    // listed here too on a file system that keeps both names.
    EXPECT_EQ(QDir(folders.printMedia()).entryList({QStringLiteral("*.mediapkg")}, QDir::Dirs),
              QStringList{QStringLiteral("Paper.mediapkg")})
        << "the installed folder was replaced, not joined by a second one";
    EXPECT_EQ(MediaFolders::read(QDir(folders.printMedia()).filePath("Paper.mediapkg/media.xml")),
              "<media-types>new</media-types>");
}

TEST_F(PackageManagerTest, HostileArchivesInstallNothing)
{
    struct Case
    {
        const char *name;
        QList<ZipEntry> entries;
        // True unless a case says otherwise. The last case is refused only because its folder does
        // not match the entry "Fine"; dropped by itself it would install as "Other", so that half
        // of the check is skipped.
        bool hostileWhenDropped = true;  // else an honest archive of another package
    };
    const Case cases[] = {
        {"parent folder entries", {{"Fine.mediapkg/media.xml", "x"}, {"../../victim/keep.txt", "evil"}}},
        {"absolute path", {{"Fine.mediapkg/media.xml", "x"}, {"/tmp/folvio-escaped.txt", "evil"}}},
        {"symlink and a write through it",
         {{"Fine.mediapkg/media.xml", "x"}, {"Fine.mediapkg/out", "../../../victim", Kind::Symlink},
          {"Fine.mediapkg/out/keep.txt", "evil"}}},
        {"second top-level folder", {{"Fine.mediapkg/media.xml", "x"}, {"Other.mediapkg/media.xml", "x"}}},
        {"file beside the folder", {{"Fine.mediapkg/media.xml", "x"}, {"packages.plist", "evil"}}},
        {"a gigabyte expanding entry",
         {{"Fine.mediapkg/media.xml", "x"}, {"Fine.mediapkg/bomb", {}, Kind::File, qint64(1) << 30}}},
        {"media XML at the top", {{"media.xml", "x"}}},
        {"no media XML", {{"Fine.mediapkg/readme.txt", "x"}}},
        {"another package's folder", {{"Other.mediapkg/media.xml", "x"}}, false},
    };
    MVXMediaPackageManager manager;
    // Lowers the byte limit to 16 MiB so that the gigabyte entry is refused after little work.
    manager.setArchiveLimits({16 * 1024 * 1024, 100});
    makePackage("Kept");
    // "Kept" has both a folder and an entry. The list is read once before any snapshot is taken,
    // because reading it can write the file back.
    writeList({entry("Kept", 2)}, lastUpdate);
    (void)manager.installedMediaPackages();
    // The symlink case points here: from Fine.mediapkg, three levels up is the root of the tree. A
    // followed link would overwrite "mine", which the snapshot comparison would show.
    folders.write("victim/keep.txt", "mine");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = folders.path(QStringLiteral("hostile/%1.zip").arg(c.name));
        QDir().mkpath(QFileInfo(zip).path());
        ASSERT_TRUE(writeZip(zip, c.entries));
        // Taken once the archive is in place, so the archive appears on both sides and any other
        // difference comes from the manager.
        const auto before = MediaFolders::snapshot(folders.root());
        LogCapture log;
        // The same archive goes through both ways in: as the download for a server entry, then as
        // a dropped file.
        EXPECT_FALSE(manager.unzipMediaPackage(PackagePlistEntry(entry("Fine", 5)), zip).ok());
        if (c.hostileWhenDropped) {
            EXPECT_FALSE(manager.unzipFiles({zip}));
        }
        EXPECT_EQ(MediaFolders::snapshot(folders.root()), before);
        // This path lies outside the tree, where the snapshots cannot see it.
        EXPECT_FALSE(QFileInfo::exists("/tmp/folvio-escaped.txt"));
    }
    // A directory damaged after its first record reads as no archive, not
    // as a package of that one file.
    const QString damaged = packageArchive("Fine");
    // The archive holds media.xml as record 0 and the profile as record 1. Breaking record 1
    // leaves a readable media.xml, which alone would look like a complete package.
    ASSERT_TRUE(damageDirectoryEntry(damaged, 1));
    const auto before = MediaFolders::snapshot(folders.root());
    {
        LogCapture log;
        EXPECT_FALSE(manager.unzipMediaPackage(PackagePlistEntry(entry("Fine", 5)), damaged).ok());
        EXPECT_FALSE(manager.unzipFiles({damaged}));
    }
    EXPECT_EQ(MediaFolders::snapshot(folders.root()), before);
    EXPECT_EQ(manager.installedMediaPackages(), QVariantList{entry("Kept", 2)});

    // Not a zip at all (a server's error page) and an identifier that is a path.
    // The error is the package's and says what is wrong without naming the
    // archive's file, a temporary one when downloaded.
    const QString page = folders.write("hostile/page.zip", "<html>404 Not Found</html>");
    const auto refused = manager.unzipMediaPackage(PackagePlistEntry(entry("Fine", 1)), page);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().domain, MVXMediaPackageManager::PackageErrorDomain);
    EXPECT_EQ(refused.error().description, "it is not a zip archive");
    // packageArchive writes the Fine archive anew and undamaged, so these two refusals come from
    // the identifier: one leads out of the folder, the other is missing.
    EXPECT_FALSE(manager.unzipMediaPackage(PackagePlistEntry(entry("../Fine", 1)), packageArchive("Fine")).ok());
    EXPECT_FALSE(manager.unzipMediaPackage(PackagePlistEntry(QVariantMap()), packageArchive("Fine")).ok());
    EXPECT_EQ(manager.installedMediaPackages().size(), 1);
}

TEST_F(PackageManagerTest, ServerPackageInstallsUnderItsEntry)
{
    MVXMediaPackageManager manager;
    makePackage("Fine");
    writeList({entry("Fine", 2)}, lastUpdate);
    ASSERT_TRUE(manager.unzipMediaPackage(PackagePlistEntry(entry("Fine", 3)), packageArchive("Fine")).ok());
    // Only identifier, name and version are stored from the server entry; its printers and its zip
    // and media paths do not reach the installed list.
    const QVariantMap expected{{"id", "Fine"}, {"name", "Fine paper"}, {"version", 3}};
    EXPECT_EQ(manager.installedMediaPackages(), QVariantList{expected});
    EXPECT_EQ(list()["packages"].toList(), QVariantList{expected});
    // Installing a server package is a real update, so the date moves on from the fixed one,
    // unlike when the list merely follows the folders.
    EXPECT_NE(list()["last_update"].toDateTime(), lastUpdate);
    // The old folder was replaced as a whole; no temporary folder is left.
    EXPECT_EQ(QDir(folders.printMedia()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Fine.mediapkg", "packages.plist"}));
}

TEST(MVXPropertyListTest, ValuesRoundTripAndHostileListsAreRefused)
{
    // One value of each kind, nested where possible. The text contains characters that XML must
    // escape, and the bytes are given with their length because a zero byte would otherwise end
    // the literal.
    const QVariantMap value{{"text", "a <b> & c"},
                            {"number", qlonglong(-42)},
                            {"real", 2.5},
                            {"yes", true},
                            {"date", QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5), Qt::UTC)},
                            {"data", QByteArray("\x00\x01", 2)},
                            {"list", QVariantList{QVariantMap{{"id", "x"}}, qlonglong(1)}}};
    EXPECT_EQ(MVXPropertyList::read(MVXPropertyList::write(value)).value(), value);
    // The document type lists carry declares nothing to expand.
    EXPECT_EQ(MVXPropertyList::read("<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
                                    "<plist version=\"1.0\"><string>x</string></plist>")
                  .value(),
              "x");

    // The entities would expand to only 4 times 10 letters, far less than the 5000 accepted in the
    // next test, so it is the declaration that is refused and not the length.
    for (const QByteArray &hostile :
         {QByteArray("<html/>"), QByteArray("<plist><dict><string>no key</string></dict></plist>"),
          QByteArray("<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><plist><string>&b;</string></plist>"),
          QByteArray("<plist><dict><key>k</key>"), QByteArray("<plist><unknown/></plist>"),
          "<plist>" + crowdedElement("string", 1001) + "</plist>"}) {
        SCOPED_TRACE(hostile.left(60).toStdString());
        EXPECT_FALSE(MVXPropertyList::read(hostile).ok());
    }
    // The 200 arrays are properly closed and hold nothing wrong, so only their depth can be the
    // reason for refusal.
    QByteArray deep = "<plist>" + QByteArray("<array>").repeated(200) + QByteArray("</array>").repeated(200) + "</plist>";
    EXPECT_FALSE(MVXPropertyList::read(deep).ok());
}

// A value's element is still known by its name once its text has been read, also when the text
// ended at an element inside it.
TEST(MVXPropertyListTest, AnElementsNameOutlivesItsText)
{
    // Long text, first in a known element where it must arrive whole, then in an unknown one where
    // the name still has to be right afterwards.
    const QByteArray text(5000, 'x');
    EXPECT_EQ(MVXPropertyList::read("<plist><string>" + text + "</string></plist>").value(), QString(text));
    // The text of "day" ends at a child element, at a dictionary after some spaces, or at its own
    // end tag. The dictionary is invalid too, having a key without a value, yet the error has to
    // name "day".
    for (const QByteArray &unknown : {QByteArray("<plist><day><a/></day></plist>"),
                                      QByteArray("<plist><day>    <dict><key>k</key></dict></day></plist>"),
                                      "<plist><day>" + text + "</day></plist>"}) {
        SCOPED_TRACE(unknown.left(40).toStdString());
        const auto read = MVXPropertyList::read(unknown);
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().description.contains("unknown element day")) << qPrintable(read.error().description);
    }
    // Elements that hold plain values may not contain others. In the second case a usable 7
    // follows the child, and it must not rescue the value.
    for (const char *holding : {"<plist><string><a/></string></plist>", "<plist><integer> <a/>7</integer></plist>"}) {
        SCOPED_TRACE(holding);
        EXPECT_FALSE(MVXPropertyList::read(holding).ok());
    }
}

} // namespace
