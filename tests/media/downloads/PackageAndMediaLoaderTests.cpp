/*
 * Drives the package loader and the media loader against a loopback server, with the results
 * gathered in the fixture. Downloads are added first; the test then runs the event loop until the
 * completion callback has counted up, and after that looks at errors, progress and results. The
 * package loader hands each archive to a real package manager for unzipping, while the media
 * loader gets a small grouping function and passes on media merged by vendor. Both are tried with
 * good answers, error answers and links that are no address.
 */
#include "media/downloads/MVXMediaLoader.h"
#include "media/downloads/MVXPackageLoader.h"
#include "media/manager/MVXMediaPackageManager.h"
#include "media/packages/MVXMediaPackage.h"

#include "LogCapture.h"
#include "LoopbackHttpServer.h"
#include "MediaFolders.h"
#include "QtPrinters.h"
#include "ZipWriter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Length = LoopbackHttpServer::Response::Length;

PackagePlistEntry entry(const QString &id)
{
    return PackagePlistEntry(QVariantMap{{"id", id}, {"name", id + " paper"}, {"version", 2}});
}

class LoaderTest : public ::testing::Test
{
protected:
    // Builds an archive whose top folder is the id with .mediapkg added, and returns its bytes for
    // a route to serve.
    QByteArray packageZip(const QString &id)
    {
        const QString path = folders.path(id + ".zip");
        // Incompressible-looking profile bytes make the archive large enough
        // to arrive in several blocks.
        QByteArray profile;
        // The largest product, 199999 * 7919 = 1583792081, still fits a 32-bit int; a count above
        // 271182 would overflow it.
        for (int i = 0; i < 200000; ++i)
            profile.append(char((i * 7919) >> 3));
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(writeZip(path, {{id.toUtf8() + ".mediapkg/media.xml", "<media-types/>"},
                                    {id.toUtf8() + ".mediapkg/Profiles/p.icc", profile}}));
        return MediaFolders::read(path);
    }
    QStringList installedIDs()
    {
        QStringList ids;
        for (const QVariant &installed : manager.installedMediaPackages())
            ids.append(installed.toMap()["id"].toString());
        return ids;
    }
    // The callbacks capture the fixture, so the loader must not outlive it. The optional window is
    // a progress object that shows the loader's work to the user.
    std::unique_ptr<MVXPackageLoader> packageLoader(MVXProgress *window = nullptr)
    {
        return std::make_unique<MVXPackageLoader>(
            [this](const PackagePlistEntry &e, const QString &zip) {
                // Counted before the attempt, so an archive that fails to unzip is included.
                ++unzipCalls;
                return manager.unzipMediaPackage(e, zip);
            },
            [this](const QString &message) { errors.append(message); }, [this] { ++completions; }, window);
    }

    MediaFolders folders;
    LoopbackHttpServer server;
    MVXMediaPackageManager manager;
    QStringList errors;
    int completions = 0;
    int unzipCalls = 0;
};

TEST_F(LoaderTest, ThreeArchivesInstallAndProgressEndsAtTheTotal)
{
    server.route("/a.zip", {200, packageZip("A"), {}, Length::Exact});
    server.route("/b.zip", {200, packageZip("B"), {}, Length::Missing});
    server.route("/c.zip", {200, packageZip("C"), {}, Length::Compressed});
    // Declared before the loader, which is given a pointer to it, and so destroyed after it.
    MVXProgress window;
    auto loader = packageLoader(&window);
    QList<qint64> completed;
    QObject::connect(&loader->downloadProgress(), &MVXProgress::changed, [&] {
        completed.append(loader->downloadProgress().completedUnitCount());
    });
    QStringList descriptions;
    QObject::connect(&window, &MVXProgress::changed, [&] { descriptions.append(window.localizedDescription()); });

    loader->addDownload(server.url("/a.zip"), entry("A"));
    loader->addDownload(server.url("/b.zip"), entry("B"));
    loader->addDownload(server.url("/c.zip"), entry("C"));
    // Each download adds 10000000 units whatever its size, so the total is known before a byte has
    // arrived, also for the archive sent without a length.
    EXPECT_EQ(loader->downloadProgress().totalUnitCount(), 30000000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }));

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(loader->downloadProgress().completedUnitCount(), 30000000);
    // Progress must never step back, though equal neighbours are allowed.
    EXPECT_TRUE(std::is_sorted(completed.begin(), completed.end()));
    EXPECT_LE(completed.value(completed.size() - 2), 30000000);
    EXPECT_TRUE(descriptions.contains("Loading media package \"A paper\""));
    // Sorted so that the result does not depend on which archive was installed first.
    QStringList ids = installedIDs();
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(loader->isFinished());
}

TEST_F(LoaderTest, FailedDownloadsAreReportedEachAndNotInstalled)
{
    // The error pages are valid archives of a package: only the status tells.
    server.route("/missing.zip", {404, packageZip("Missing"), {}, Length::Exact});
    server.route("/broken.zip", {500, packageZip("Broken"), {}, Length::Exact});
    server.route("/page.zip", {200, "<html>maintenance</html>", {}, Length::Exact});
    auto loader = packageLoader();
    LogCapture log;
    loader->addDownload(server.url("/missing.zip"), entry("Missing"));
    loader->addDownload(server.url("/broken.zip"), entry("Broken"));
    loader->addDownload(server.url("/page.zip"), entry("Page"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }));

    // Each names its package, the server and the cause, never the temporary file.
    ASSERT_EQ(errors.size(), 3);
    // Puts the messages in the order of the expected list: they share their opening words, so the
    // package names decide, Broken before Missing before Page.
    errors.sort();
    // The local name hides the fixture's server, hence this-> to reach it for the port.
    const QString server = QStringLiteral("127.0.0.1:%1").arg(this->server.url("/").port());
    const QStringList expected{
        "The media package \"Broken paper\" could not be downloaded from " + server + ": The server answered 500",
        "The media package \"Missing paper\" could not be downloaded from " + server +
            ": The server has no such file (404). The server does not offer it",
        "The media package \"Page paper\" from " + server + " could not be installed: it is not a zip archive.",
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Only the start is compared, because the message goes on to name the setting looked for
        // in the next check.
        EXPECT_TRUE(errors[i].startsWith(expected[i])) << errors[i].toStdString();
        EXPECT_TRUE(errors[i].contains("MVXPreferencesMediaServer")) << errors[i].toStdString();
        EXPECT_FALSE(errors[i].contains("package.zip")) << errors[i].toStdString();
        EXPECT_FALSE(errors[i].contains("try again", Qt::CaseInsensitive)) << errors[i].toStdString();
    }
    EXPECT_EQ(unzipCalls, 1);  // only the 200 answer, which is no archive
    EXPECT_TRUE(installedIDs().isEmpty());
    // A failed download fills its share of the units as well, so the progress does not stay short
    // of the end.
    EXPECT_EQ(loader->downloadProgress().completedUnitCount(), loader->downloadProgress().totalUnitCount());
}

TEST_F(LoaderTest, ALoaderWithoutAnyDownloadCompletesAtOnce)
{
    auto loader = packageLoader();
    loader->addDownload(QUrl(), entry("A"));
    // The manager gives no usable address for a path that climbs out of the media folder, so this
    // link is reported just like the empty one above.
    loader->addDownload(MVXMediaPackageManager::serverMediaURL("../../etc/passwd"), entry("B"));
    const QString noAddress =
        " cannot be downloaded: the media server's list gives it no address the media server has.";
    EXPECT_EQ(errors, (QStringList{"The media package \"A paper\"" + noAddress,
                                   "The media package \"B paper\"" + noAddress}));
    // The errors are already there, reported from within addDownload, but completion waits for the
    // event loop. Otherwise a caller whose first link is bad would be told of the end before
    // adding the rest.
    EXPECT_EQ(completions, 0);  // the caller may still be adding
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    // Links that were refused add no units.
    EXPECT_EQ(loader->downloadProgress().totalUnitCount(), 0);
}

class MediaLoaderTest : public LoaderTest
{
protected:
    static QByteArray mediaXML(const QStringList &names)
    {
        QByteArray xml = "<media-types>";
        for (const QString &name : names)
            xml += "<media-type name=\"" + name.toUtf8() + "\"/>";
        return xml + "</media-types>";
    }

    std::unique_ptr<MVXMediaLoader> mediaLoader()
    {
        // Stands in for the printer model: every media of a package belongs to
        // the vendor named before the first "-".
        return std::make_unique<MVXMediaLoader>(
            [](MVXMediaPackage &package, const PackagePlistEntry &) {
                QMap<QString, QVariantList> byVendor;
                for (const QVariant &media : package.mediaDicts()) {
                    const QString name = media.toMap()["media-type"].toString();
                    // Acme-Gloss goes under Acme; a name without a dash would be its own key.
                    byVendor[name.section('-', 0, 0)].append(name);
                }
                return byVendor;
            },
            [this](const QString &message) { errors.append(message); },
            [this](const QMap<QString, QVariantList> &media) {
                ++completions;
                loaded = media;
            });
    }

    QMap<QString, QVariantList> loaded;
};

TEST_F(MediaLoaderTest, MediaOfOneVendorFromTwoPackagesAreMerged)
{
    server.route("/one.xml", {200, mediaXML({"Acme-Gloss", "Other-Matte"}), {}, Length::Exact});
    server.route("/two.xml", {200, mediaXML({"Acme-Satin"}), {}, Length::Missing});
    server.route("/gone.xml", {404, "<html/>", {}, Length::Exact});
    server.route("/down.xml", {503, "<html/>", {}, Length::Exact});
    auto loader = mediaLoader();
    for (const char *path : {"/one.xml", "/two.xml", "/gone.xml", "/down.xml"})
        loader->addDownload(server.url(path), entry(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }));

    // Two of the four downloads fail, with 404 and 503, yet the user gets one message, and the
    // media of the other two are still delivered.
    EXPECT_EQ(errors.size(), 1);
    ASSERT_EQ(loaded.keys(), (QStringList{"Acme", "Other"}));
    // Sorted before comparing, since either package may be merged first.
    QStringList acme;
    for (const QVariant &media : loaded["Acme"])
        acme.append(media.toString());
    acme.sort();
    EXPECT_EQ(acme, (QStringList{"Acme-Gloss", "Acme-Satin"}));
    // This loader counts one unit for each download, failed ones included, unlike the package
    // loader's 10000000.
    EXPECT_EQ(loader->downloadProgress().completedUnitCount(), 4);
}

TEST_F(MediaLoaderTest, AllFailedGivesOneMessageAndNoMedia)
{
    auto loader = mediaLoader();
    loader->addDownload(server.url("/a.xml"), entry("A"));
    loader->addDownload(server.url("/b.xml"), entry("B"));
    // Added last but first to fail: it is refused inside this call, while the two unrouted links
    // above fail once the event loop lets the server answer.
    loader->addDownload(QUrl(), entry("C"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }));
    // The first to fail, the link that was no address at all.
    EXPECT_EQ(errors, (QStringList{"The media of the package \"C paper\" cannot be downloaded: the media server's "
                                   "list gives them no address the media server has."}));
    // Completion is called even when nothing could be loaded, with an empty map.
    EXPECT_TRUE(loaded.isEmpty());
}

} // namespace
