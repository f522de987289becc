/*
 * Drives the Epson plug-in client through print jobs and checks them by decoding what reached the
 * output block: the test plug-in writes a trace of the calls and records it was given. The first
 * suite runs each test twice, with the plug-in in process and in a separate service; the second
 * compares both ways directly or disturbs the service. A test installs the plug-in into a support
 * folder before it creates a client, then starts a job, starts a page, sends bands, ends or aborts
 * the page and ends the job. Environment variables that steer the plug-in must be set before the
 * client exists.
 */
#include "MVXEpsonHTM/MVXEpsonHTM.h"
#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"

#include "EpsonSupportFolder.h"
#include "HtmTrace.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "ServiceProcess.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

namespace {

// The file name stands for the model. The tests expect no calibration step with this one, so
// calibration tests install the plug-in under another name.
const QString pluginName = QStringLiteral("SC-P800_htm.so");

// The ink set name passed when a client is created picks its number from "resource-ids": "Photo"
// gives the 7 that resourceID() and the job trace must show.
QVariantMap htmConfig(const QString &plugin = pluginName)
{
    return {{QStringLiteral("htm-plugin"), plugin},
            {QStringLiteral("ht-plugin"), QStringLiteral("ht.bin")},
            {QStringLiteral("mw-plugin"), QStringLiteral("mw.bin")},
            {QStringLiteral("cdg-plugin"), QStringLiteral("cdg.bin")},
            {QStringLiteral("isv-tool"), QStringLiteral("ISVTool.bundle")},
            {QStringLiteral("resource-ids"), QVariantMap{{QStringLiteral("Photo"), 7}}}};
}

// A page whose every byte tells its row and column, so bands can be checked.
QImage pageImage(int width, int height)
{
    // RGB32 takes four bytes per pixel, so the inner loop runs over bytesPerLine and not over the
    // width: 10 pixels are 40 bytes. Since 7 is odd, 256 successive rows all start with different
    // values; row 110, for example, starts with 770 & 0xFF = 2.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            row[x] = uchar((y * 7 + x) & 0xFF);
    }
    return image;
}

// QImage keeps its rows one after another, bytesPerLine apart, so one copy takes them all. The
// caller must keep first + count within the image height.
QByteArray rowsOf(const QImage &image, int first, int count)
{
    return QByteArray(reinterpret_cast<const char *>(image.constScanLine(first)), image.bytesPerLine() * count);
}

// Right and bottom are edges, not sizes: the second band of a page 10 wide is 0, 64, 10, 128.
QVariantList rect(int left, int top, int right, int bottom)
{
    return {qint64(left), qint64(top), qint64(right), qint64(bottom)};
}

// Where the plug-in runs: every client behaviour holds on both paths.
enum class Path { InProcess, Service };

// Each test gets its own two support folders, log and spool. Clients are locals of the test
// bodies, so they are gone before the members that their output blocks write to.
class MVXEpsonHTMTest : public ::testing::TestWithParam<Path>
{
protected:
    // As the program sets it up from its own folder, the built program's (the
    // plug-in service's too).
    MVXEpsonHTMSetup setup() const
    {
        MVXEpsonHTMSetup s = MVXEpsonHTMSetup::inProgramFolder(QFileInfo(ServiceProcess::programPath()).path());
        // The order is the search order: a plug-in in the user folder wins over one in the system
        // folder.
        s.supportFolders = {user.path(), system.path()};
        s.service32Path = ServiceProcess::program32Path();
        s.forceService = GetParam() == Path::Service;
        return s;
    }

    // The XIO plug-in path the plug-in gets: the application's in process, the
    // one beside the service through it (the same folder here).
    QString xioPluginPath() const
    {
        return GetParam() == Path::InProcess
                   ? setup().xioPluginPath
                   : QFileInfo(ServiceProcess::programPath()).path() + QStringLiteral("/XIO/XIOP.plugin");
    }

    // Returns null when no usable plug-in is found or a configured name is refused, so tests check
    // the pointer before they use it.
    std::unique_ptr<MVXEpsonHTM> client(const QVariantMap &config = htmConfig(),
                                        const QString &address = QStringLiteral("192.168.1.20:515"))
    {
        return MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(config, QStringLiteral("Photo"), address, setup());
    }

    // Accepts every block and appends it to the fixture's spool. Nothing clears the spool between
    // jobs, so a test that starts a second job has to do it before decoding.
    MVXEpsonOutputBlock collect()
    {
        return [this](const std::uint8_t *bytes, qint64 length) {
            spooled.append(reinterpret_cast<const char *>(bytes), length);
            return true;
        };
    }

    LogCapture log;
    EpsonSupportFolder user;
    EpsonSupportFolder system;
    QByteArray spooled;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Paths, MVXEpsonHTMTest, ::testing::Values(Path::InProcess, Path::Service),
                         [](const ::testing::TestParamInfo<Path> &info) {
                             // These names become part of the test names, where GoogleTest allows
                             // only letters, digits and underscores.
                             return info.param == Path::InProcess ? "InProcess" : "Service";
                         });

// Follows one job with a complete and an aborted page from the print settings to the plug-in's
// records, so that a value lost or moved on the way shows up under its own key.
TEST_P(MVXEpsonHTMTest, RunsAWholeJob)
{
    ASSERT_TRUE(system.install(pluginName));
    auto htm = client();
    ASSERT_TRUE(htm);
    EXPECT_EQ(htm->resourceID(), 7);
    EXPECT_FALSE(htm->epsonPrintHeadCalibrationCheck());
    EXPECT_EQ(htm->ipAddress(), QStringLiteral("192.168.1.20:515")) << "only calibration models normalise it";

    // Leaves out the LUT format and the extended print area on purpose of the checks below: the
    // first must then take the output format's 6, the second the print size of 10 by 1000.
    const QVariantMap printInfo{{MVXEpsonOutputFormat, 6},
                                {MVXEpsonPrintWidth, 10},
                                {MVXEpsonPrintHeight, 1000},
                                {MVXEpsonCutCommand, MVXEpsonRecords::cutCommandAndTopAndBottom(2, 100, 4000)},
                                {MVXEpsonMediaOptions, QVariantMap{{MVXEpsonPaperThickness, 3}}},
                                {MVXEpsonJobData, QVariantMap{{MVXEpsonOwnerName, QString::fromUtf8("M\xC3\xBCller")},
                                                              {MVXEpsonInkSetData, QVariantList{4, 5}}}}};
    const QImage page = pageImage(10, 1000);
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock(printInfo, collect()), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({{MVXEpsonGamma, 18}, {MVXEpsonRemainingPages, 1}}), 0);
    ASSERT_EQ(htm->processBitmapImageRep(page), 0);
    ASSERT_EQ(htm->endPage(), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({}), 0);
    // The pointer is at the band's first row, page row 100, and the clip counts from there. A clip
    // top of 10 and height of 20 therefore select page rows 110 to 129.
    ASSERT_EQ(htm->processBitsAndBytesPerRowAndBandRectAndClipRect(page.constScanLine(100), page.bytesPerLine(),
                                                                   QRectF(0, 100, 10, 64), QRectF(0, 10, 10, 20)),
              0);
    // Aborting ends the page through TerminatePageEx, where endPage uses TerminatePage; the
    // expected call list tells the two apart.
    ASSERT_EQ(htm->abortPage(), 0);
    ASSERT_EQ(htm->endJob(), 0);

    const HtmTrace trace = HtmTrace::decode(spooled);
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    QStringList expected{QStringLiteral("InitJob"), QStringLiteral("InitPage")};
    // 1000 rows make 15 full bands of 64, which is 960 rows, and a sixteenth with the remaining
    // 40.
    for (int band = 0; band < 16; ++band)
        expected << QStringLiteral("BandOut");
    expected << QStringLiteral("TerminatePage") << QStringLiteral("InitPage") << QStringLiteral("BandOut")
             << QStringLiteral("TerminatePageEx") << QStringLiteral("DestroyJob");
    EXPECT_EQ(trace.names(), expected);

    // The first event is InitJob and carries the job-wide records; the page's halftone record is
    // in the second, InitPage.
    const QVariantMap job = trace.events.first();
    EXPECT_EQ(job.value(QStringLiteral("htPath")).toString(), system.pluginsPath() + QStringLiteral("/ht.bin"));
    EXPECT_EQ(job.value(QStringLiteral("mwPath")).toString(), system.pluginsPath() + QStringLiteral("/mw.bin"));
    EXPECT_EQ(job.value(QStringLiteral("resourceID")).toInt(), 7);
    const QVariantMap print = job.value(QStringLiteral("print")).toMap();
    EXPECT_EQ(print.value(QStringLiteral("kind")).toInt(), 11);
    EXPECT_EQ(print.value(QStringLiteral("reserved92")).toInt(), -1);
    EXPECT_EQ(print.value(QStringLiteral("lutFormat")).toInt(), 6);
    EXPECT_EQ(print.value(QStringLiteral("extendedPrintArea")).toList(), (QVariantList{qint64(10), qint64(1000)}));
    // The three values given to the cut command arrive behind a leading 1.
    EXPECT_EQ(print.value(QStringLiteral("cutCommand")).toList(),
              (QVariantList{qint64(1), qint64(2), qint64(100), qint64(4000)}));
    // Only the paper thickness was set, so its flag must be the only one.
    EXPECT_EQ(print.value(QStringLiteral("mediaOptions")).toMap().value(QStringLiteral("flags")).toInt(), 0x8);
    const QVariantMap jobData = print.value(QStringLiteral("jobData")).toMap();
    // The length counts UTF-8 bytes, not characters: the six letters of the name take 7 because
    // the umlaut needs two.
    EXPECT_EQ(jobData.value(QStringLiteral("ownerName")).toMap().value(QStringLiteral("length")).toInt(), 7);
    EXPECT_EQ(jobData.value(QStringLiteral("inkSetData")).toByteArray(), QByteArray::fromHex("0405"));
    // Records that the print info does not mention must be absent, not present with zeros. The
    // calibration data is absent because this model does not calibrate.
    EXPECT_TRUE(print.value(QStringLiteral("remoteCommand")).isNull());
    EXPECT_TRUE(print.value(QStringLiteral("trimInfo")).isNull());
    EXPECT_TRUE(print.value(QStringLiteral("calibrationData")).isNull());
    EXPECT_TRUE(print.value(QStringLiteral("reservedNull")).toBool());

    const QVariantMap halftone = trace.events.at(1).value(QStringLiteral("halftone")).toMap();
    EXPECT_EQ(halftone.value(QStringLiteral("kind")).toInt(), 5);
    EXPECT_EQ(halftone.value(QStringLiteral("gamma")).toInt(), 18);

    // Bands of 64 rows from the top; the last one has the 40 rows left.
    const QList<QVariantMap> bands = trace.named(QStringLiteral("BandOut"));
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const int rows = i < 15 ? 64 : 40;
        EXPECT_EQ(bands[i].value(QStringLiteral("band")).toList(), rect(0, i * 64, 10, i * 64 + rows));
        // The clip is relative to its band, so it starts at 0 in each band while the band
        // rectangle moves down the page.
        EXPECT_EQ(bands[i].value(QStringLiteral("clip")).toList(), rect(0, 0, 10, rows));
        EXPECT_EQ(bands[i].value(QStringLiteral("widthBytes")).toInt(), page.bytesPerLine());
        EXPECT_EQ(bands[i].value(QStringLiteral("rows")).toByteArray(), rowsOf(page, i * 64, rows));
        EXPECT_TRUE(bands[i].value(QStringLiteral("trailerZero")).toBool());
        EXPECT_TRUE(bands[i].value(QStringLiteral("reservedNull")).toBool());
    }
    // A clip below the band's first row: the plug-in reads the clip's rows.
    EXPECT_EQ(bands[16].value(QStringLiteral("rows")).toByteArray(), rowsOf(page, 110, 20));
    EXPECT_EQ(trace.named(QStringLiteral("TerminatePageEx")).first().value(QStringLiteral("abort")).toList(),
              (QVariantList{qint64(1), qint64(1)}));
}

// A refusal must stop all later output, give every following call a failure status and leave the
// client ready for another job.
TEST_P(MVXEpsonHTMTest, ARefusedOutputBlockFailsTheJob)
{
    ASSERT_TRUE(user.install(pluginName));
    auto htm = client();
    ASSERT_TRUE(htm);
    int writes = 0;
    // CUPS refuses the third block: nothing after it may go out.
    const auto refuseThird = [&](const std::uint8_t *bytes, qint64 length) {
        // InitJob and InitPage each hand over one block, so the third is the first band's. It is
        // counted but not stored, which is why the trace ends with InitPage.
        if (++writes >= 3)
            return false;
        spooled.append(reinterpret_cast<const char *>(bytes), length);
        return true;
    };
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, refuseThird), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({}), 0);
    // 200 rows would make four bands, so three more would follow if the client went on after the
    // refusal.
    EXPECT_NE(htm->processBitmapImageRep(pageImage(4, 200)), 0);
    EXPECT_EQ(htm->endPage(), MVXEpsonHTM::outputRefused);
    EXPECT_NE(htm->endJob(), 0);
    // The count is taken after endPage and endJob, so it also shows that neither called the block
    // again.
    EXPECT_EQ(writes, 3) << "nothing is handed on after the refusal";
    EXPECT_EQ(HtmTrace::decode(spooled).names(),
              (QStringList{QStringLiteral("InitJob"), QStringLiteral("InitPage")}));

    // An output block that throws is a refusal too, and the next job starts clean.
    const auto throwing = [](const std::uint8_t *, qint64) -> bool { throw std::runtime_error("disk full"); };
    // The exception has to end inside the client and come back as a status. The same client must
    // then start the next job without an endJob in between.
    EXPECT_NE(htm->startJobWithPrintInfoAndOutputBlock({}, throwing), 0);
    // The spool still holds the first job's two events, which would otherwise stand before the new
    // InitJob.
    spooled.clear();
    EXPECT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collect()), 0);
    EXPECT_EQ(HtmTrace::decode(spooled).names(), QStringList{QStringLiteral("InitJob")});
}

TEST_P(MVXEpsonHTMTest, PlugInStatusesPassBackUnchanged)
{
    ASSERT_TRUE(user.install(pluginName));
    // Makes the third BandOut call answer -77. It is set before the client is created because a
    // service takes its environment over when it starts.
    const ScopedEnv fail("FOLVIO_HTM_STANDIN_FAIL", "BandOut:3:-77");
    auto htm = client();
    ASSERT_TRUE(htm);
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collect()), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({}), 0);
    // The page has 16 bands, but sending stops at the failing one, so only the two before it are
    // in the trace.
    EXPECT_EQ(htm->processBitmapImageRep(pageImage(4, 1000)), -77) << "the first failing band ends the page";
    EXPECT_EQ(HtmTrace::decode(spooled).named(QStringLiteral("BandOut")).size(), 2);
}

TEST_P(MVXEpsonHTMTest, LoadsFromTheFirstSupportFolderThatHasAWorkingPlugIn)
{
    // An empty optional means that the folder gets no file at all, which differs from a file
    // without one of the expected functions.
    struct Case
    {
        const char *name;
        std::optional<EpsonSupportFolder::Standin> inUser;
        std::optional<EpsonSupportFolder::Standin> inSystem;
        const char *config; // "htm-plugin"; %1 is the installed file's name
        int loadedFrom;     // 0 user, 1 system, -1 none
    };
    using S = EpsonSupportFolder::Standin;
    // A plug-in without TerminatePageEx counts as missing and the search goes on to the next
    // folder, while one without GetCalibData still loads. The refused paths come with a complete
    // plug-in in the system folder, so it is not a missing installation that makes them fail.
    const Case cases[] = {
        {"userFirst", S::Full, S::Full, "%1", 0},
        {"systemWhenUserLacksIt", std::nullopt, S::Full, "%1", 1},
        {"noTerminatePageExIsNoPlugIn", S::NoPageEx, std::nullopt, "%1", -1},
        {"nextFolderAfterAnIncompleteOne", S::NoPageEx, S::Full, "%1", 1},
        {"noGetCalibDataLoads", S::NoCalib, std::nullopt, "%1", 0},
        {"parentPathRefused", std::nullopt, S::Full, "../Plugins/%1", -1},
        {"absolutePathRefused", std::nullopt, S::Full, "/tmp/%1", -1},
        {"dotDotRefused", std::nullopt, S::Full, "..", -1},
        {"noPlugInAnywhere", std::nullopt, std::nullopt, "%1", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A file name of its own per case: a library once loaded stays known
        // to the dynamic loader under its path.
        const QString file = QString::fromLatin1(c.name) + QStringLiteral(".so");
        // Files from earlier cases stay in both folders, so a shared name would also let one case
        // find the plug-in of another.
        if (c.inUser) {
            ASSERT_TRUE(user.install(file, *c.inUser));
        }
        if (c.inSystem) {
            ASSERT_TRUE(system.install(file, *c.inSystem));
        }
        // The ".." entry has no %1, and QString::arg then returns the text as it is.
        const auto htm = client(htmConfig(QString::fromLatin1(c.config).arg(file)));
        ASSERT_EQ(htm != nullptr, c.loadedFrom >= 0);
        if (htm) {
            // The halftone module's path shows which folder was chosen, because modules are taken
            // from the folder the plug-in was loaded from.
            const EpsonSupportFolder &folder = c.loadedFrom == 0 ? user : system;
            EXPECT_EQ(htm->htPath(), folder.pluginsPath() + QStringLiteral("/ht.bin"));
        } else {
            // The log is shared by all cases of the loop and its counts add up, so an exact number
            // would not fit.
            EXPECT_GE(log.count(QStringLiteral("Failed to load plugin")), 1);
        }
    }
}

// Covers three checks before a plug-in is accepted: the form of the configured names, the write
// permissions of file and folder, and the same permissions behind a link.
TEST_P(MVXEpsonHTMTest, RefusesModuleNamesAndFilesOthersCanWrite)
{
    ASSERT_TRUE(user.install(pluginName));
    // Every module a downloaded definition names stays inside Plugins, the
    // calibration module and tool of a calibrating model too.
    const QString calibrating = QStringLiteral("SC-P5000_htm.so");
    ASSERT_TRUE(user.install(calibrating));
    for (const char *key : {"ht-plugin", "mw-plugin", "cdg-plugin", "isv-tool"}) {
        SCOPED_TRACE(key);
        for (const QString &name : {QStringLiteral("../../../../../tmp/evil.so"), QStringLiteral("/tmp/evil.so"),
                                    QStringLiteral("..")}) {
            // Starts from a fresh configuration each time, so exactly one key is bad and each key
            // is shown to be checked by itself.
            QVariantMap config = htmConfig(calibrating);
            config[QLatin1String(key)] = name;
            EXPECT_FALSE(client(config)) << qPrintable(name);
        }
    }
    // The same configuration with its names untouched loads, so the refusals above come from the
    // changed name alone.
    EXPECT_TRUE(client(htmConfig(calibrating)));

    const QString plugin = user.pluginsPath() + QLatin1Char('/') + pluginName;
    // Adds write permission for others and keeps the remaining bits, so the file stays readable
    // and only this bit can cause the refusal.
    ASSERT_TRUE(QFile::setPermissions(plugin, QFile::permissions(plugin) | QFile::WriteOther));
    EXPECT_FALSE(client()) << "a world-writable plug-in file";
    ASSERT_TRUE(user.install(pluginName));
    // Whoever may write to a folder can replace the files in it whatever the files' own modes are,
    // so the folder's mode has to be checked too.
    ASSERT_EQ(::chmod(qPrintable(user.pluginsPath()), 0777), 0);
    EXPECT_FALSE(client()) << "a world-writable Plugins folder";
    // The link checks below need the folder acceptable again; with 0777 left in place the client
    // would be refused before the link mattered.
    ASSERT_EQ(::chmod(qPrintable(user.pluginsPath()), 0755), 0);

    // A link (a plug-in alias) is followed, and what it points at is checked.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/real.so");
    ASSERT_TRUE(QFile::copy(EpsonSupportFolder::standinPath(EpsonSupportFolder::Standin::Full), target));
    // QFile::link does not replace an existing file, so the installed copy has to go first.
    ASSERT_TRUE(QFile::remove(plugin));
    ASSERT_TRUE(QFile::link(target, plugin));
    EXPECT_TRUE(client());
    // Opens up the target's folder while Plugins keeps 0755, so only a check of the resolved path
    // can refuse this client.
    ASSERT_EQ(::chmod(qPrintable(elsewhere.path()), 0777), 0);
    EXPECT_FALSE(client()) << "the folder that really holds the plug-in is world-writable";
    ASSERT_EQ(::chmod(qPrintable(elsewhere.path()), 0700), 0);
}

// A USB address is reduced to its serial number, or kept whole when it has none. A network address
// loses its port, but the colons inside an IPv6 address must not be taken for one.
TEST(MVXEpsonHTMAddress, CalibrationAddresses)
{
    struct Case
    {
        const char *address;
        const char *expected;
        bool tcp;
    };
    const Case cases[] = {
        {"usb://EPSON/SC-P5000?serial=ABC123", "ABC123", false},
        {"usb://EPSON/SC-P5000%20Series?serial=X11&interface=1", "X11", false},
        {"usb://EPSON/SC-P5000", "usb://EPSON/SC-P5000", false},
        {"192.168.1.20:515", "192.168.1.20", true},
        {"10.0.0.1:5150", "10.0.0.1", true},
        {"10.0.0.1", "10.0.0.1", true},
        {"[fe80::1]:515", "[fe80::1]", true},
        {"fe80::1", "fe80::1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // Starts with the opposite of the expected answer, so the check passes only if the
        // function really sets it.
        bool tcp = !c.tcp;
        EXPECT_EQ(MVXEpsonHTM::calibrationAddress(QString::fromLatin1(c.address), tcp), QString::fromLatin1(c.expected));
        EXPECT_EQ(tcp, c.tcp);
    }
}

// Follows the calibration step of a model that needs it: the paths and address the client works
// out, the request the plug-in receives, and the calibration data in the next job start.
TEST_P(MVXEpsonHTMTest, CalibrationModelsRunTheCalibrationStep)
{
    const QString model = QStringLiteral("SC-P5000_htm.so");
    ASSERT_TRUE(user.install(model));
    // Set before the client starts: a plug-in service inherits it.
    QTemporaryDir out;
    const QString record = out.path() + QStringLiteral("/calib.cbor");
    // Names the file into which the plug-in writes the request it gets. The variable must still be
    // set when getPrintHeadCalibrationFile is called, so it lives until the test ends.
    const ScopedEnv calib("FOLVIO_HTM_STANDIN_CALIB", QFile::encodeName(record));
    auto htm = client(htmConfig(model), QStringLiteral("usb://EPSON/SC-P5000?serial=ABC123"));
    ASSERT_TRUE(htm);
    EXPECT_TRUE(htm->epsonPrintHeadCalibrationCheck());
    EXPECT_EQ(htm->ipAddress(), QStringLiteral("ABC123"));
    EXPECT_FALSE(htm->tcpIpConnection());
    // The plug-in was installed only in the user folder, so all the module paths must point there.
    EXPECT_EQ(htm->cdgPath(), user.pluginsPath() + QStringLiteral("/cdg.bin"));
    EXPECT_EQ(htm->isvPath(), user.pluginsPath() + QStringLiteral("/ISVTool.bundle"));
    EXPECT_EQ(htm->lpszDirectoryPath(), user.pluginsPath());

    // Reading the record makes sense only after this call, since it is the request made here that
    // the file holds.
    ASSERT_EQ(htm->getPrintHeadCalibrationFile(), 0);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantMap request = QCborValue::fromCbor(file.readAll()).toMap().toVariantMap();
    EXPECT_EQ(request.value(QStringLiteral("kind")).toInt(), 1);
    EXPECT_EQ(request.value(QStringLiteral("isvPath")).toString(), htm->isvPath());
    EXPECT_EQ(request.value(QStringLiteral("ipAddress")).toString(), QStringLiteral("ABC123"));
    EXPECT_EQ(request.value(QStringLiteral("tcpIpConnection")).toInt(), 0);
    EXPECT_EQ(request.value(QStringLiteral("lpszDirectoryPath")).toString(), user.pluginsPath());
    // The expected path depends on where the plug-in runs, as the service uses the one beside its
    // own program.
    EXPECT_EQ(request.value(QStringLiteral("xioPluginPath")).toString(), xioPluginPath());
    EXPECT_TRUE(request.value(QStringLiteral("xioLoaded")).toBool()) << "the XIO plug-in is where the program looks";

    // The job start carries the calibration data.
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collect()), 0);
    // InitJob is the first event in the spool. Here its print record has calibration data, where
    // RunsAWholeJob expects null for a model without calibration.
    const QVariantMap data = HtmTrace::decode(spooled)
                                 .events.first()
                                 .value(QStringLiteral("print"))
                                 .toMap()
                                 .value(QStringLiteral("calibrationData"))
                                 .toMap();
    EXPECT_EQ(data.value(QStringLiteral("kind")).toInt(), 3);
    EXPECT_EQ(data.value(QStringLiteral("cdgPath")).toString(), htm->cdgPath());
    EXPECT_EQ(data.value(QStringLiteral("ipAddress")).toString(), QStringLiteral("ABC123"));
}

// A missing GetCalibData does not keep a calibrating model from loading. It shows only when the
// calibration file is asked for, as the status -30.
TEST_P(MVXEpsonHTMTest, CalibrationWithoutGetCalibDataAnswersMinus30)
{
    const QString model = QStringLiteral("SC-P9000_P7000_htm.so");
    ASSERT_TRUE(user.install(model, EpsonSupportFolder::Standin::NoCalib));
    auto htm = client(htmConfig(model), QStringLiteral("10.0.0.1:5150"));
    ASSERT_TRUE(htm);
    EXPECT_EQ(htm->ipAddress(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(htm->tcpIpConnection());
    EXPECT_EQ(htm->getPrintHeadCalibrationFile(), -30);
}

namespace {

// Clients of one printer model on the service path and in process, side by side.
class MVXEpsonHTMServiceTest : public ::testing::Test
{
protected:
    std::unique_ptr<MVXEpsonHTM> client(bool service, const QString &plugin = pluginName,
                                        const QString &address = QStringLiteral("192.168.1.20:515"))
    {
        MVXEpsonHTMSetup s;
        s.supportFolders = {folder.path()};
        s.servicePath = ServiceProcess::programPath();
        s.service32Path = ServiceProcess::program32Path();
        // False does not rule a service out: a 32-bit plug-in still ends up in the 32-bit service,
        // because it cannot load in process.
        s.forceService = service;
        return MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(htmConfig(plugin), QStringLiteral("Photo"), address,
                                                                  s);
    }

    // The block keeps a reference, so the byte array has to outlive the job that writes into it.
    static MVXEpsonOutputBlock collectInto(QByteArray &spooled)
    {
        return [&spooled](const std::uint8_t *bytes, qint64 length) {
            spooled.append(reinterpret_cast<const char *>(bytes), length);
            return true;
        };
    }

    // A job with every record, two pages (the second cancelled) and bands whose
    // clip starts below their first row; the printer data it spooled.
    static QByteArray runJob(MVXEpsonHTM &htm)
    {
        // The output block refers to this local, so the job has to be ended before the function
        // returns. The checks are EXPECT ones because GoogleTest's ASSERT macros need a function
        // that returns void.
        QByteArray spooled;
        // Many values are chosen to suffer if a record changes type or width on its way to the
        // service: 0xFFFFFFFF exceeds a signed int, -2 and -3 need their sign, 14.7 and 320.2 have
        // fractions, and 258 and 300 do not fit a byte.
        const QVariantMap printInfo{
            {MVXEpsonInputFormat, 2},
            {MVXEpsonOutputFormat, 6},
            {MVXEpsonSourceResH, 720},
            {MVXEpsonSourceResV, 720},
            {MVXEpsonPrintWidth, 12},
            {MVXEpsonPrintHeight, 300},
            {MVXEpsonExtendedPrintArea, QSizeF(14.7, 320.2)},
            {MVXEpsonMicroWeave, 0xFFFFFFFFu},
            {MVXEpsonExtendedOptions, 0x410},
            {MVXEpsonExtendedOptions2, 3},
            {MVXEpsonOutputTrayID, -2},
            {MVXEpsonLUTFormat, 9},
            {MVXEpsonTrimLeftMargin, 10.0},
            {MVXEpsonRemoteCommand, MVXEpsonRecords::remoteCommandsAndParameters(
                                        {{QByteArrayLiteral("AB"), {1, 258}}, {QByteArrayLiteral("CD"), {}}})},
            {MVXEpsonCutCommand, MVXEpsonRecords::cutCommandAndTopAndBottom(0x10002, 100, 4000)},
            {MVXEpsonTrimInfo, MVXEpsonRecords::trimInfoWithBaseAreaAndBaseAreaExAndLayoutOffset(
                                   QSizeF(10, 20), QSizeF(30, 40), QPointF(-5, 6))},
            {MVXEpsonMediaOptions, QVariantMap{{MVXEpsonDensityAdjustment, 25},
                                               {MVXEpsonFeedingOffset, -3},
                                               {MVXEpsonPaperThickness, 3},
                                               {MVXEpsonNumOverprint, 2}}},
            {MVXEpsonJobData, QVariantMap{{MVXEpsonOwnerName, QString::fromUtf8("M\xC3\xBCller")},
                                          {MVXEpsonDocumentName, QStringLiteral("Prints")},
                                          {MVXEpsonHostName, QStringLiteral("host")},
                                          {MVXEpsonMediaInfo, QString()},
                                          {MVXEpsonHostNameType, 2},
                                          {MVXEpsonJobID, 77},
                                          {MVXEpsonInkSetData, QVariantList{4, 5, 300}}}}};
        // 300 rows give five bands, four of 64 and one of 44.
        const QImage page = pageImage(12, 300);
        EXPECT_EQ(htm.startJobWithPrintInfoAndOutputBlock(printInfo, collectInto(spooled)), 0);
        EXPECT_EQ(htm.startPageWithColorInfo({{MVXEpsonGamma, 18}, {MVXEpsonPageOption, 0x80000001u}}), 0);
        EXPECT_EQ(htm.processBitmapImageRep(page), 0);
        EXPECT_EQ(htm.endPage(), 0);
        EXPECT_EQ(htm.startPageWithColorInfo({{MVXEpsonRemainingPages, 0}}), 0);
        // Three bands of 100 rows, each handed over with a pointer to its own first row. The clip
        // starts 30 rows lower and has fractional sizes, so both paths must round it alike.
        for (int y = 0; y < 300; y += 100) {
            EXPECT_EQ(htm.processBitsAndBytesPerRowAndBandRectAndClipRect(
                          page.constScanLine(y), page.bytesPerLine(), QRectF(0, y, 12, 100), QRectF(2, 30, 8.9, 45.5)),
                      0);
        }
        EXPECT_EQ(htm.abortPage(), 0);
        EXPECT_EQ(htm.endJob(), 0);
        return spooled;
    }

    LogCapture log;
    EpsonSupportFolder folder;
};

} // namespace

// The trace from the service must equal the one from in process byte for byte, with and without
// calibration data.
TEST_F(MVXEpsonHTMServiceTest, TheServiceGivesTheSameTraceAsInProcess)
{
    ASSERT_TRUE(folder.install(pluginName));
    auto inProcess = client(false);
    auto service = client(true);
    ASSERT_TRUE(inProcess && service);
    // A pid of -1 marks a client whose plug-in runs in process.
    EXPECT_EQ(inProcess->servicePid(), -1);
    EXPECT_GT(service->servicePid(), 0);
    const QByteArray expected = runJob(*inProcess);
    // Two spools that broke in the same way would also be equal, so the reference must first
    // decode without error.
    ASSERT_TRUE(HtmTrace::decode(expected).error.isEmpty());
    // InitJob, InitPage, five bands and TerminatePage, then InitPage, three bands, TerminatePageEx
    // and DestroyJob make 14.
    EXPECT_EQ(HtmTrace::decode(expected).names().size(), 14);
    EXPECT_EQ(runJob(*service), expected);

    // A calibration model's job start carries its calibration data both ways.
    const QString model = QStringLiteral("SC-P5000_htm.so");
    ASSERT_TRUE(folder.install(model));
    const QString address = QStringLiteral("usb://EPSON/SC-P5000?serial=ABC123");
    auto calibratedInProcess = client(false, model, address);
    auto calibratedService = client(true, model, address);
    ASSERT_TRUE(calibratedInProcess && calibratedService);
    // The address given here is reduced to the same serial number on both sides, so these spools
    // can be compared whole as well.
    EXPECT_EQ(runJob(*calibratedService), runJob(*calibratedInProcess));
}

TEST_F(MVXEpsonHTMServiceTest, A32BitPlugInRunsInThe32BitService)
{
    // Skips rather than fails, because the 32-bit service can be neither built nor run on some
    // machines.
    if (!ServiceProcess::runs32Bit())
        GTEST_SKIP() << "no 32-bit build (g++-multilib) or no 32-bit support in this kernel";
    ASSERT_TRUE(folder.install(QStringLiteral("native.so")));
    // The native plug-in has its own name, so both can stay in the one folder and the two clients
    // differ only in the file they load.
    ASSERT_TRUE(folder.install(pluginName, EpsonSupportFolder::Standin::Full32));
    auto native = client(false, QStringLiteral("native.so"));
    auto plugin32 = client(false);
    ASSERT_TRUE(native && plugin32) << qPrintable(log.messages().join(QLatin1Char('\n')));
    EXPECT_GT(plugin32->servicePid(), 0) << "the plug-in cannot load in process";
    // The records must mean the same in both builds although pointers have another size there, so
    // the spools have to match exactly.
    EXPECT_EQ(runJob(*plugin32), runJob(*native));
}

// Once the service is gone, each remaining call must answer serviceFailure instead of waiting, and
// the interruption is logged once, not once per call.
TEST_F(MVXEpsonHTMServiceTest, AServiceThatDiesMidJobFailsTheJob)
{
    ASSERT_TRUE(folder.install(pluginName));
    auto htm = client(true);
    ASSERT_TRUE(htm);
    QByteArray spooled;
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collectInto(spooled)), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({}), 0);
    // SIGKILL cannot be caught, so the service gets no chance to end the job. Keep the client on
    // the service path here: in process the pid is -1, and kill would then signal every process it
    // is permitted to.
    ASSERT_EQ(::kill(pid_t(htm->servicePid()), SIGKILL), 0);
    EXPECT_EQ(htm->processBitmapImageRep(pageImage(4, 100)), MVXEpsonHTM::serviceFailure);
    EXPECT_EQ(htm->endPage(), MVXEpsonHTM::serviceFailure);
    EXPECT_EQ(htm->endJob(), MVXEpsonHTM::serviceFailure);
    EXPECT_EQ(log.count(QStringLiteral("Connection was interrupted")), 1);
    // What arrived before the kill stays in the spool, and nothing is added by the three failing
    // calls.
    EXPECT_EQ(HtmTrace::decode(spooled).names(), (QStringList{QStringLiteral("InitJob"), QStringLiteral("InitPage")}));
}

TEST_F(MVXEpsonHTMServiceTest, NoClientWhenTheServiceCannotBeReached)
{
    ASSERT_TRUE(folder.install(pluginName));
    MVXEpsonHTMSetup s;
    s.supportFolders = {folder.path()};
    // Nothing exists at this path, so the service cannot start although the plug-in itself is in
    // place.
    s.servicePath = folder.path() + QStringLiteral("/no-such-service");
    s.forceService = true;
    EXPECT_FALSE(MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(htmConfig(), QStringLiteral("Photo"),
                                                                    QString(), s));
    // One message gives the cause, the other the result; each must appear exactly once.
    EXPECT_EQ(log.count(QStringLiteral("Connection is invalid")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Failed to load plugin")), 1);
}

// Two jobs run at the same time with different widths and pictures, so data that reached the wrong
// client would show in its trace.
TEST_F(MVXEpsonHTMServiceTest, TwoClientsAtOnceHaveTheirOwnJobs)
{
    ASSERT_TRUE(folder.install(pluginName));
    auto first = client(true);
    auto second = client(true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->servicePid(), second->servicePid());
    QByteArray firstSpooled;
    QByteArray secondSpooled;
    const QImage a = pageImage(4, 64);
    QImage b = pageImage(4, 64);
    // Inverting gives b other bytes than a, which is what lets the row comparison tell the two
    // jobs apart.
    b.invertPixels();
    // Interleaved: each job handle must stay its client's.
    ASSERT_EQ(first->startJobWithPrintInfoAndOutputBlock({{MVXEpsonPrintWidth, 1}}, collectInto(firstSpooled)), 0);
    ASSERT_EQ(second->startJobWithPrintInfoAndOutputBlock({{MVXEpsonPrintWidth, 2}}, collectInto(secondSpooled)), 0);
    ASSERT_EQ(first->startPageWithColorInfo({}), 0);
    ASSERT_EQ(second->startPageWithColorInfo({}), 0);
    // The second client sends its band before the first, so the order of the bands differs from
    // the order in which the jobs began.
    ASSERT_EQ(second->processBitmapImageRep(b), 0);
    ASSERT_EQ(first->processBitmapImageRep(a), 0);
    ASSERT_EQ(first->endPage(), 0);
    ASSERT_EQ(first->endJob(), 0);
    ASSERT_EQ(second->endPage(), 0);
    ASSERT_EQ(second->endJob(), 0);
    const QStringList names{QStringLiteral("InitJob"), QStringLiteral("InitPage"), QStringLiteral("BandOut"),
                            QStringLiteral("TerminatePage"), QStringLiteral("DestroyJob")};
    for (const auto &[spooled, width, image] :
         {std::tuple{firstSpooled, 1, a}, std::tuple{secondSpooled, 2, b}}) {
        SCOPED_TRACE(width);
        const HtmTrace trace = HtmTrace::decode(spooled);
        EXPECT_EQ(trace.names(), names);
        // The first number of printSize is the print width, which is 1 for the first job and 2 for
        // the second.
        EXPECT_EQ(trace.events.first().value(QStringLiteral("print")).toMap().value(QStringLiteral("printSize")).toList().first().toInt(),
                  width);
        EXPECT_EQ(trace.named(QStringLiteral("BandOut")).first().value(QStringLiteral("rows")).toByteArray(),
                  rowsOf(image, 0, 64));
    }
}

// A reset is not offered through the service: the call must fail, log the unmet condition and hand
// nothing to the output block.
TEST_F(MVXEpsonHTMServiceTest, ResettingAJobNeedsThePlugInInProcess)
{
    ASSERT_TRUE(folder.install(pluginName));
    auto htm = client(true);
    ASSERT_TRUE(htm);
    QByteArray spooled;
    EXPECT_EQ(htm->resetJobWithPrintInfoAndOutputBlock({}, collectInto(spooled)), MVXEpsonHTM::serviceFailure);
    EXPECT_GE(log.count(QStringLiteral("Invalid parameter not satisfying")), 1);
    EXPECT_TRUE(spooled.isEmpty());
}
