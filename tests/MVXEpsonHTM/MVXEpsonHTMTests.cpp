#include "MVXEpsonHTM/MVXEpsonHTM.h"
#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"

#include "EpsonSupportFolder.h"
#include "HtmTrace.h"
#include "LogCapture.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString pluginName = QStringLiteral("SC-P800_htm.so");

QVariantMap htmConfig(const QString &plugin = pluginName)
{
    return {{QStringLiteral("htm-plugin"), plugin},
            {QStringLiteral("ht-plugin"), QStringLiteral("ht.bin")},
            {QStringLiteral("mw-plugin"), QStringLiteral("mw.bin")},
            {QStringLiteral("cdg-plugin"), QStringLiteral("cdg.bin")},
            {QStringLiteral("isv-tool"), QStringLiteral("ISVTool.bundle")},
            {QStringLiteral("resource-ids"), QVariantMap{{QStringLiteral("Photo"), 7}}}};
}

// Sets an environment variable of the stand-in for one test.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : _name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(_name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *_name;
};

// A page whose every byte tells its row and column, so bands can be checked.
QImage pageImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            row[x] = uchar((y * 7 + x) & 0xFF);
    }
    return image;
}

QByteArray rowsOf(const QImage &image, int first, int count)
{
    return QByteArray(reinterpret_cast<const char *>(image.constScanLine(first)), image.bytesPerLine() * count);
}

QVariantList rect(int left, int top, int right, int bottom)
{
    return {qint64(left), qint64(top), qint64(right), qint64(bottom)};
}

class MVXEpsonHTMTest : public ::testing::Test
{
protected:
    MVXEpsonHTMSetup setup() const
    {
        MVXEpsonHTMSetup s;
        s.supportFolders = {user.path(), system.path()};
        s.xioPluginPath = QStringLiteral("/opt/folvio/XIO/XIOP.plugin");
        return s;
    }

    std::unique_ptr<MVXEpsonHTM> client(const QVariantMap &config = htmConfig(),
                                        const QString &address = QStringLiteral("192.168.1.20:515"))
    {
        return MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(config, QStringLiteral("Photo"), address, setup());
    }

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

TEST_F(MVXEpsonHTMTest, RunsAWholeJobInProcess)
{
    ASSERT_TRUE(system.install(pluginName));
    auto htm = client();
    ASSERT_TRUE(htm);
    EXPECT_EQ(htm->resourceID(), 7);
    EXPECT_FALSE(htm->epsonPrintHeadCalibrationCheck());
    EXPECT_EQ(htm->ipAddress(), QStringLiteral("192.168.1.20:515")) << "only calibration models normalise it";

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
    ASSERT_EQ(htm->processBitsAndBytesPerRowAndBandRectAndClipRect(page.constScanLine(100), page.bytesPerLine(),
                                                                   QRectF(0, 100, 10, 64), QRectF(0, 10, 10, 20)),
              0);
    ASSERT_EQ(htm->abortPage(), 0);
    ASSERT_EQ(htm->endJob(), 0);

    const HtmTrace trace = HtmTrace::decode(spooled);
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    QStringList expected{QStringLiteral("InitJob"), QStringLiteral("InitPage")};
    for (int band = 0; band < 16; ++band)
        expected << QStringLiteral("BandOut");
    expected << QStringLiteral("TerminatePage") << QStringLiteral("InitPage") << QStringLiteral("BandOut")
             << QStringLiteral("TerminatePageEx") << QStringLiteral("DestroyJob");
    EXPECT_EQ(trace.names(), expected);

    const QVariantMap job = trace.events.first();
    EXPECT_EQ(job.value(QStringLiteral("htPath")).toString(), system.pluginsPath() + QStringLiteral("/ht.bin"));
    EXPECT_EQ(job.value(QStringLiteral("mwPath")).toString(), system.pluginsPath() + QStringLiteral("/mw.bin"));
    EXPECT_EQ(job.value(QStringLiteral("resourceID")).toInt(), 7);
    const QVariantMap print = job.value(QStringLiteral("print")).toMap();
    EXPECT_EQ(print.value(QStringLiteral("kind")).toInt(), 11);
    EXPECT_EQ(print.value(QStringLiteral("reserved92")).toInt(), -1);
    EXPECT_EQ(print.value(QStringLiteral("lutFormat")).toInt(), 6);
    EXPECT_EQ(print.value(QStringLiteral("extendedPrintArea")).toList(), (QVariantList{qint64(10), qint64(1000)}));
    EXPECT_EQ(print.value(QStringLiteral("cutCommand")).toList(),
              (QVariantList{qint64(1), qint64(2), qint64(100), qint64(4000)}));
    EXPECT_EQ(print.value(QStringLiteral("mediaOptions")).toMap().value(QStringLiteral("flags")).toInt(), 0x8);
    const QVariantMap jobData = print.value(QStringLiteral("jobData")).toMap();
    EXPECT_EQ(jobData.value(QStringLiteral("ownerName")).toMap().value(QStringLiteral("length")).toInt(), 7);
    EXPECT_EQ(jobData.value(QStringLiteral("inkSetData")).toByteArray(), QByteArray::fromHex("0405"));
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

TEST_F(MVXEpsonHTMTest, ARefusedOutputBlockFailsTheJob)
{
    ASSERT_TRUE(user.install(pluginName));
    auto htm = client();
    ASSERT_TRUE(htm);
    int writes = 0;
    // CUPS refuses the third block: nothing after it may go out.
    const auto refuseThird = [&](const std::uint8_t *bytes, qint64 length) {
        if (++writes >= 3)
            return false;
        spooled.append(reinterpret_cast<const char *>(bytes), length);
        return true;
    };
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, refuseThird), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({}), 0);
    EXPECT_NE(htm->processBitmapImageRep(pageImage(4, 200)), 0);
    EXPECT_EQ(htm->endPage(), MVXEpsonHTM::outputRefused);
    EXPECT_NE(htm->endJob(), 0);
    EXPECT_EQ(writes, 3) << "nothing is handed on after the refusal";
    EXPECT_EQ(HtmTrace::decode(spooled).names(),
              (QStringList{QStringLiteral("InitJob"), QStringLiteral("InitPage")}));

    // An output block that throws is a refusal too, and the next job starts clean.
    const auto throwing = [](const std::uint8_t *, qint64) -> bool { throw std::runtime_error("disk full"); };
    EXPECT_NE(htm->startJobWithPrintInfoAndOutputBlock({}, throwing), 0);
    spooled.clear();
    EXPECT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collect()), 0);
    EXPECT_EQ(HtmTrace::decode(spooled).names(), QStringList{QStringLiteral("InitJob")});
}

TEST_F(MVXEpsonHTMTest, PlugInStatusesPassBackUnchanged)
{
    ASSERT_TRUE(user.install(pluginName));
    const ScopedEnv fail("FOLVIO_HTM_STANDIN_FAIL", "BandOut:3:-77");
    auto htm = client();
    ASSERT_TRUE(htm);
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collect()), 0);
    ASSERT_EQ(htm->startPageWithColorInfo({}), 0);
    EXPECT_EQ(htm->processBitmapImageRep(pageImage(4, 1000)), -77) << "the first failing band ends the page";
    EXPECT_EQ(HtmTrace::decode(spooled).named(QStringLiteral("BandOut")).size(), 2);
}

TEST_F(MVXEpsonHTMTest, LoadsFromTheFirstSupportFolderThatHasAWorkingPlugIn)
{
    struct Case
    {
        const char *name;
        std::optional<EpsonSupportFolder::Standin> inUser;
        std::optional<EpsonSupportFolder::Standin> inSystem;
        const char *config; // "htm-plugin"; %1 is the installed file's name
        int loadedFrom;     // 0 user, 1 system, -1 none
    };
    using S = EpsonSupportFolder::Standin;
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
        if (c.inUser) {
            ASSERT_TRUE(user.install(file, *c.inUser));
        }
        if (c.inSystem) {
            ASSERT_TRUE(system.install(file, *c.inSystem));
        }
        const auto htm = client(htmConfig(QString::fromLatin1(c.config).arg(file)));
        ASSERT_EQ(htm != nullptr, c.loadedFrom >= 0);
        if (htm) {
            const EpsonSupportFolder &folder = c.loadedFrom == 0 ? user : system;
            EXPECT_EQ(htm->htPath(), folder.pluginsPath() + QStringLiteral("/ht.bin"));
        } else {
            EXPECT_GE(log.count(QStringLiteral("Failed to load plugin")), 1);
        }
    }
}

TEST_F(MVXEpsonHTMTest, RefusesModuleNamesAndFilesOthersCanWrite)
{
    ASSERT_TRUE(user.install(pluginName));
    QVariantMap config = htmConfig();
    config[QStringLiteral("ht-plugin")] = QStringLiteral("../../ht.bin");
    EXPECT_FALSE(client(config));

    const QString plugin = user.pluginsPath() + QLatin1Char('/') + pluginName;
    ASSERT_TRUE(QFile::setPermissions(plugin, QFile::permissions(plugin) | QFile::WriteOther));
    EXPECT_FALSE(client()) << "a world-writable plug-in file";
    ASSERT_TRUE(user.install(pluginName));
    ASSERT_EQ(::chmod(qPrintable(user.pluginsPath()), 0777), 0);
    EXPECT_FALSE(client()) << "a world-writable Plugins folder";
    ASSERT_EQ(::chmod(qPrintable(user.pluginsPath()), 0755), 0);

    // A link (a plug-in alias) is followed, and what it points at is checked.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/real.so");
    ASSERT_TRUE(QFile::copy(EpsonSupportFolder::standinPath(EpsonSupportFolder::Standin::Full), target));
    ASSERT_TRUE(QFile::remove(plugin));
    ASSERT_TRUE(QFile::link(target, plugin));
    EXPECT_TRUE(client());
    ASSERT_EQ(::chmod(qPrintable(elsewhere.path()), 0777), 0);
    EXPECT_FALSE(client()) << "the folder that really holds the plug-in is world-writable";
    ASSERT_EQ(::chmod(qPrintable(elsewhere.path()), 0700), 0);
}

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
        bool tcp = !c.tcp;
        EXPECT_EQ(MVXEpsonHTM::calibrationAddress(QString::fromLatin1(c.address), tcp), QString::fromLatin1(c.expected));
        EXPECT_EQ(tcp, c.tcp);
    }
}

TEST_F(MVXEpsonHTMTest, CalibrationModelsRunTheCalibrationStep)
{
    const QString model = QStringLiteral("SC-P5000_htm.so");
    ASSERT_TRUE(user.install(model));
    auto htm = client(htmConfig(model), QStringLiteral("usb://EPSON/SC-P5000?serial=ABC123"));
    ASSERT_TRUE(htm);
    EXPECT_TRUE(htm->epsonPrintHeadCalibrationCheck());
    EXPECT_EQ(htm->ipAddress(), QStringLiteral("ABC123"));
    EXPECT_FALSE(htm->tcpIpConnection());
    EXPECT_EQ(htm->cdgPath(), user.pluginsPath() + QStringLiteral("/cdg.bin"));
    EXPECT_EQ(htm->isvPath(), user.pluginsPath() + QStringLiteral("/ISVTool.bundle"));
    EXPECT_EQ(htm->lpszDirectoryPath(), user.pluginsPath());

    QTemporaryDir out;
    const QString record = out.path() + QStringLiteral("/calib.cbor");
    const ScopedEnv calib("FOLVIO_HTM_STANDIN_CALIB", QFile::encodeName(record));
    ASSERT_EQ(htm->getPrintHeadCalibrationFile(), 0);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantMap request = QCborValue::fromCbor(file.readAll()).toMap().toVariantMap();
    EXPECT_EQ(request.value(QStringLiteral("kind")).toInt(), 1);
    EXPECT_EQ(request.value(QStringLiteral("isvPath")).toString(), htm->isvPath());
    EXPECT_EQ(request.value(QStringLiteral("ipAddress")).toString(), QStringLiteral("ABC123"));
    EXPECT_EQ(request.value(QStringLiteral("tcpIpConnection")).toInt(), 0);
    EXPECT_EQ(request.value(QStringLiteral("lpszDirectoryPath")).toString(), user.pluginsPath());
    EXPECT_EQ(request.value(QStringLiteral("xioPluginPath")).toString(), QStringLiteral("/opt/folvio/XIO/XIOP.plugin"));

    // In process the job start carries the calibration data.
    ASSERT_EQ(htm->startJobWithPrintInfoAndOutputBlock({}, collect()), 0);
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

TEST_F(MVXEpsonHTMTest, CalibrationWithoutGetCalibDataAnswersMinus30)
{
    const QString model = QStringLiteral("SC-P9000_P7000_htm.so");
    ASSERT_TRUE(user.install(model, EpsonSupportFolder::Standin::NoCalib));
    auto htm = client(htmConfig(model), QStringLiteral("10.0.0.1:5150"));
    ASSERT_TRUE(htm);
    EXPECT_EQ(htm->ipAddress(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(htm->tcpIpConnection());
    EXPECT_EQ(htm->getPrintHeadCalibrationFile(), -30);
}
