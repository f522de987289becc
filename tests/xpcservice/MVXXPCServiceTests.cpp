// The plug-in service program, started for each test as the application starts
// it. Requests are written and replies read with QCborValue, so every test also
// holds the service's own frame codec to Qt's, both ways.

#include "EpsonSupportFolder.h"
#include "HtmTrace.h"
#include "ScopedEnv.h"
#include "ServiceProcess.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QCborMap command(qint64 value)
{
    return QCborMap{{key("MVXXPCHTMCommand"), value}};
}

// Loading is command 0, with the plug-in's path as text.
QCborMap load(const QString &path)
{
    QCborMap request = command(0);
    request.insert(key("MVXXPCBundlePath"), path);
    return request;
}

// Right and bottom are exclusive: top 10 and bottom 30 make 20 rows.
QCborMap rect(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return QCborMap{{key("MVXXPCRectLeft"), left},
                    {key("MVXXPCRectTop"), top},
                    {key("MVXXPCRectRight"), right},
                    {key("MVXXPCRectBottom"), bottom}};
}

// A band request: `clip` relative to a band of `rows` rows at the top of the
// page, `widthBytes` per row and `bitmap` as the bytes sent.
QCborMap band(const QCborMap &clip, qint64 rows, const QCborValue &widthBytes, const QCborValue &bitmap)
{
    // `widthBytes` and `bitmap` are taken as QCborValue so that a test can also send the wrong
    // type.
    QCborMap request = command(3);
    request.insert(key("MVXXPCClipRect"), clip);
    // The band is as wide as the clip's right edge, so a case only has to give its height.
    request.insert(key("MVXXPCBandRect"), rect(0, 0, clip.value(key("MVXXPCRectRight")).toInteger(), rows));
    request.insert(key("MVXXPCWidthBytes"), widthBytes);
    request.insert(key("MVXXPCBitmapData"), bitmap);
    return request;
}

// Four bytes, most significant first, giving the length of the payload without the header: 100
// becomes 00 00 00 64. The length is not tied to real data, so a test can announce more than it
// sends.
QByteArray frameHeader(quint32 length)
{
    QByteArray header(4, '\0');
    for (int i = 0; i < 4; ++i)
        header[i] = char((length >> (24 - 8 * i)) & 0xFF);
    return header;
}

// Joins the pieces in the order received, so checks do not depend on how the service split the
// data.
QByteArray spooledOf(const ServiceProcess::Answer &answer)
{
    QByteArray bytes;
    for (const QByteArray &piece : answer.spool)
        bytes += piece;
    return bytes;
}

class MVXXPCServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.install(QStringLiteral("full.so")));
        ASSERT_TRUE(folder.install(QStringLiteral("nocalib.so"), EpsonSupportFolder::Standin::NoCalib));
        ASSERT_TRUE(folder.install(QStringLiteral("nopageex.so"), EpsonSupportFolder::Standin::NoPageEx));
    }

    QString plugin(const QString &name) const { return folder.pluginsPath() + QLatin1Char('/') + name; }

    std::unique_ptr<ServiceProcess> start(bool throughShell = false)
    {
        // The service is told its support folder at the start and loads plug-ins only from the
        // Plugins folder in it.
        auto service = std::make_unique<ServiceProcess>(QStringList{folder.path()}, throughShell);
        EXPECT_TRUE(service->started());
        return service;
    }

    // A service with the full stand-in loaded and a job started.
    std::unique_ptr<ServiceProcess> startJob()
    {
        // The order matters: a job command sent before a successful load is answered with -30.
        auto service = start();
        EXPECT_EQ(service->request(load(plugin(QStringLiteral("full.so")))).result, 0);
        QCborMap initJob = command(1);
        initJob.insert(key("MVXXPCPrtStruct"), QCborMap{{key("MVXEpsonPrintWidth"), 8}});
        EXPECT_EQ(service->request(initJob).result, 0);
        return service;
    }

    EpsonSupportFolder folder;
};

} // namespace

TEST_F(MVXXPCServiceTest, AnswersEachCommandAsTheTableSays)
{
    struct Case
    {
        const char *name;
        const char *loadedFirst; // the plug-in loaded before the request, or none
        QCborMap request;
        qint64 expected;
    };
    const char *const nothing = nullptr;
    const auto loaded = [](const char *file) { return file; };
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(EpsonSupportFolder::standinPath(EpsonSupportFolder::Standin::Full),
                            elsewhere.path() + QStringLiteral("/outside.so")));
    // A command that is known but cannot be carried out gives -30; a command that is unknown or
    // not a number gives -1. The low 32 bits of 2^40 are 0, the load command, so a service that
    // cut the number short would answer -30 instead of -1. The path through ".." names the same
    // file as an accepted one and is still refused.
    const Case cases[] = {
        {"loadWithoutPath", nothing, command(0), -30},
        {"noCommandIsLoad", nothing, QCborMap{}, -30},
        {"loadOutsidePlugins", nothing, load(elsewhere.path() + QStringLiteral("/outside.so")), -30},
        {"loadThroughParent", nothing, load(folder.pluginsPath() + QStringLiteral("/../Plugins/full.so")), -30},
        {"loadPathAsNumber", nothing, QCborMap{{key("MVXXPCHTMCommand"), 0}, {key("MVXXPCBundlePath"), 5}}, -30},
        {"loadWithoutTerminatePageEx", nothing, load(plugin(QStringLiteral("nopageex.so"))), -30},
        {"load", nothing, load(plugin(QStringLiteral("full.so"))), 0},
        {"initJobBeforeLoad", nothing, command(1), -30},
        {"bandBeforeLoad", nothing, command(3), -30},
        {"calibrationBeforeLoad", nothing, command(8), -30},
        {"six", loaded("full.so"), command(6), -1},
        {"nine", loaded("full.so"), command(9), -1},
        {"negative", loaded("full.so"), command(-1), -1},
        {"beyond32Bits", loaded("full.so"), command(qint64(1) << 40), -1},
        {"commandAsText", loaded("full.so"), QCborMap{{key("MVXXPCHTMCommand"), QStringLiteral("1")}}, -1},
        {"calibrationWithoutGetCalibData", loaded("nocalib.so"), command(8), -30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new process for each case, so no plug-in from an earlier row is still loaded.
        auto service = start();
        if (c.loadedFirst != nullptr) {
            ASSERT_EQ(service->request(load(plugin(key(c.loadedFirst)))).result, 0);
        }
        EXPECT_EQ(service->request(c.request).result, c.expected);
    }
}

TEST_F(MVXXPCServiceTest, CalibrationRequestTravelsWithCommandEight)
{
    QTemporaryDir out;
    const QString record = out.path() + QStringLiteral("/calib.cbor");
    const ScopedEnv calib("FOLVIO_HTM_STANDIN_CALIB", QFile::encodeName(record));
    // Reads the file again at each call, as the second calibration replaces the first one's
    // record.
    const auto recorded = [&] {
        QFile file(record);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCborValue::fromCbor(file.readAll()).toMap();
    };

    auto service = start();
    ASSERT_EQ(service->request(load(plugin(QStringLiteral("full.so")))).result, 0);
    QCborMap request = command(8);
    request.insert(key("MVXXPCCalibRequest"), QCborMap{{key("isvPath"), QStringLiteral("/p/ISVTool.bundle")},
                                                       {key("ipAddress"), QStringLiteral("ABC123")},
                                                       {key("tcpIpConnection"), 0},
                                                       {key("lpszDirectoryPath"), QStringLiteral("/p")}});
    EXPECT_EQ(service->request(request).result, 0);
    const QCborMap got = recorded();
    EXPECT_EQ(got.value(key("kind")).toInteger(), 1);
    EXPECT_EQ(got.value(key("isvPath")).toString(), QStringLiteral("/p/ISVTool.bundle"));
    EXPECT_EQ(got.value(key("ipAddress")).toString(), QStringLiteral("ABC123"));
    EXPECT_EQ(got.value(key("tcpIpConnection")).toInteger(), 0);
    EXPECT_EQ(got.value(key("lpszDirectoryPath")).toString(), QStringLiteral("/p"));
    // The request has no such field, yet the plug-in receives a path.
    EXPECT_TRUE(got.value(key("xioPluginPath")).toString().endsWith(QStringLiteral("/XIO/XIOP.plugin")));

    // Without the request's fields the plug-in gets a null request (the stand-in answers -2).
    EXPECT_EQ(service->request(command(8)).result, -2);
    EXPECT_FALSE(recorded().contains(key("isvPath")));
}

TEST_F(MVXXPCServiceTest, SendsSpoolDataBeforeEachReply)
{
    auto service = start();
    ASSERT_EQ(service->request(load(plugin(QStringLiteral("full.so")))).result, 0);
    // Nested maps carry the structures: the options with the halftone file, and the print settings
    // with the media options inside.
    QCborMap initJob = command(1);
    initJob.insert(key("MVXXPCSallyOpt"), QCborMap{{key("MVXXPCHTFile"), QStringLiteral("/p/ht.bin")},
                                                   {key("MVXXPCResourceID"), 7}});
    initJob.insert(key("MVXXPCPrtStruct"),
                   QCborMap{{key("MVXEpsonPrintWidth"), 8},
                            {key("MVXEpsonMediaOptions"),
                             QCborMap{{key("MVXEpsonVacuumIntensity"), 3}, {key("MVXXPCMediaOptField"), 0x10}}}});
    const ServiceProcess::Answer answer = service->request(initJob);
    ASSERT_EQ(answer.result, 0);
    const HtmTrace trace = HtmTrace::decode(spooledOf(answer));
    ASSERT_EQ(trace.names(), QStringList{QStringLiteral("InitJob")});
    const QVariantMap job = trace.events.first();
    EXPECT_EQ(job.value(QStringLiteral("htPath")).toString(), QStringLiteral("/p/ht.bin"));
    // This path was not sent and must arrive as null.
    EXPECT_TRUE(job.value(QStringLiteral("mwPath")).isNull());
    EXPECT_EQ(job.value(QStringLiteral("resourceID")).toInt(), 7);
    const QVariantMap print = job.value(QStringLiteral("print")).toMap();
    // Neither this kind nor the reserved field below was in the request; both are filled in before
    // the plug-in is called.
    EXPECT_EQ(print.value(QStringLiteral("kind")).toInt(), 11);
    EXPECT_EQ(print.value(QStringLiteral("reserved92")).toInt(), -1);
    const QVariantMap media = print.value(QStringLiteral("mediaOptions")).toMap();
    EXPECT_EQ(media.value(QStringLiteral("kind")).toInt(), 3);
    EXPECT_EQ(media.value(QStringLiteral("flags")).toInt(), 0x10);
    EXPECT_EQ(media.value(QStringLiteral("vacuumIntensity")).toInt(), 3);
    // Optional parts left out of the request must reach the plug-in as null.
    for (const char *absent : {"remoteCommand", "cutCommand", "jobData", "trimInfo", "calibrationData"})
        EXPECT_TRUE(print.value(key(absent)).isNull()) << absent;
}

TEST_F(MVXXPCServiceTest, RefusesBandsWhoseBitmapDoesNotHoldTheRowsRead)
{
    struct Case
    {
        const char *name;
        QCborMap request;
        qint64 expected;
    };
    // 30 rows of 4 bytes make 120 bytes, just what a clip down to row 30 needs.
    const QByteArray rows(4 * 30, 'r');
    // The bitmap starts at the band's first row, not the clip's, so it must hold bottom × width
    // bytes. A clip from 10 to 30 needs 120 bytes, and the 80 of its own height are refused, as
    // are 119 for the whole band. With a clip 8 wide, 15 rows of 4 bytes are present and only the
    // row width is wrong.
    const Case cases[] = {
        {"whole", band(rect(0, 0, 4, 30), 30, 4, rows), 0},
        {"clipBelowTheFirstRow", band(rect(0, 10, 4, 30), 30, 4, rows), 0},
        {"onlyTheClipsHeightSent", band(rect(0, 10, 4, 30), 30, 4, QByteArray(4 * 20, 'r')), -30},
        {"shortBitmap", band(rect(0, 0, 4, 30), 30, 4, rows.left(119)), -30},
        {"widthBytesBelowTheWidth", band(rect(0, 0, 8, 15), 15, 4, rows), -30},
        {"negativeClip", band(rect(0, -5, 4, 30), 30, 4, rows), -30},
        {"zeroWidthBytes", band(rect(0, 0, 4, 30), 30, 0, rows), -30},
        {"hugeWidthBytes", band(rect(0, 0, 4, 30), 30, qint64(1) << 40, rows), -30},
        {"widthBytesAsText", band(rect(0, 0, 4, 30), 30, QStringLiteral("4"), rows), -30},
        {"bitmapAsText", band(rect(0, 0, 4, 30), 30, 4, QString::fromLatin1(rows)), -30},
        {"clipAsNumber", QCborMap{{key("MVXXPCHTMCommand"), 3}, {key("MVXXPCClipRect"), 1},
                                  {key("MVXXPCWidthBytes"), 4}, {key("MVXXPCBitmapData"), rows}}, -30},
    };
    // One job serves all rows, so a refused band must leave the connection able to answer the next
    // request.
    auto service = startJob();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceProcess::Answer answer = service->request(c.request);
        EXPECT_EQ(answer.result, c.expected);
        if (c.expected == 0) {
            const HtmTrace trace = HtmTrace::decode(spooledOf(answer));
            ASSERT_EQ(trace.names(), QStringList{QStringLiteral("BandOut")});
            // The plug-in gets the rows from the clip's top on: with top 10 the first 40 bytes are
            // skipped and 80 remain.
            const int top = int(c.request.value(key("MVXXPCClipRect")).toMap().value(key("MVXXPCRectTop")).toInteger());
            EXPECT_EQ(trace.events.first().value(QStringLiteral("rows")).toByteArray(), rows.mid(top * 4));
        } else {
            EXPECT_TRUE(answer.spool.isEmpty()) << "the plug-in was not called";
        }
    }
}

TEST_F(MVXXPCServiceTest, HostileFramesGetAnErrorOrADisconnectNeverACrash)
{
    // Frames that keep their boundary get an error reply, and the service goes on.
    auto service = startJob();
    // Not valid CBOR, but the length in front is right, so the service knows where the next frame
    // begins.
    const QByteArray garbage = QByteArray::fromHex("ff ff ff");
    ASSERT_TRUE(service->sendRaw(frameHeader(quint32(garbage.size())) + garbage));
    EXPECT_EQ(service->receive().result, -1);
    // Valid CBOR this time, but a request has to be a map.
    const QByteArray notAMap = QCborValue(42).toCbor();
    ASSERT_TRUE(service->sendRaw(frameHeader(quint32(notAMap.size())) + notAMap));
    EXPECT_EQ(service->receive().result, -1);
    // A megabyte of nulls would decode to some 90 MB: refused, not built.
    QCborMap request = command(4);
    // The empty array is a placeholder. It is inserted last, so its one-byte head ends the
    // encoding and can be cut off and replaced by an array of 0x100000 nulls, 1048576 of them.
    request.insert(key("MVXXPCPrtStruct"), QCborArray());
    QByteArray nulls = request.toCborValue().toCbor();
    nulls.chop(1); // the empty array's head
    nulls += QByteArray::fromHex("9a00100000") + QByteArray(1 << 20, char(0xf6));
    ASSERT_TRUE(service->sendRaw(frameHeader(quint32(nulls.size())) + nulls));
    EXPECT_EQ(service->receive().result, -1);
    // The same command without the oversized field succeeds, so the three refusals left the job
    // intact.
    EXPECT_EQ(service->request(command(4)).result, 0) << "still serving";

    // Frames that break the stream end the connection; the service exits normally.
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // A length close to 4 GiB, a frame with 10 of its 100 bytes, and a header with two of its four
    // bytes.
    const Case cases[] = {
        {"oversize", frameHeader(0xFFFFFFF0u) + QByteArray(64, 'x')},
        {"truncated", frameHeader(100) + QByteArray(10, 'x')},
        {"truncatedHeader", QByteArray(2, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own service, as the connection does not survive it.
        auto hostile = startJob();
        ASSERT_TRUE(hostile->sendRaw(c.bytes));
        // Marks the end of the input; without it the service could go on waiting for the rest of a
        // truncated frame.
        hostile->closeWrite();
        // No reply at all, unlike the -1 for a frame that was read whole.
        EXPECT_FALSE(hostile->receive().result.has_value());
        // A negative status would mean that a signal ended the process.
        EXPECT_GE(hostile->wait(), 0) << "ended by a signal";
    }
}

TEST_F(MVXXPCServiceTest, RefusesAPeerThatIsNotTheProcessThatStartedIt)
{
    // With a shell in between, this process is no longer the service's direct parent.
    auto service = start(/*throughShell=*/true);
    EXPECT_FALSE(service->request(load(plugin(QStringLiteral("full.so")))).result.has_value());
    // The service ends with its own exit code 2 and leaves the request unanswered.
    EXPECT_EQ(service->wait(), 2);
}

TEST_F(MVXXPCServiceTest, ASecondLoadUnloadsTheFirstPlugIn)
{
    // Linux lists the files mapped into a process in /proc/<pid>/maps, so a plug-in's path is
    // found there as long as its library is loaded.
    const auto mapped = [](int pid, const QString &path) {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
        return maps.readAll().contains(QFile::encodeName(path));
    };
    auto service = start();
    ASSERT_EQ(service->request(load(plugin(QStringLiteral("full.so")))).result, 0);
    EXPECT_TRUE(mapped(service->pid(), plugin(QStringLiteral("full.so"))));
    // Another file than the first, so the two can be told apart in the map.
    ASSERT_EQ(service->request(load(plugin(QStringLiteral("nocalib.so")))).result, 0);
    EXPECT_FALSE(mapped(service->pid(), plugin(QStringLiteral("full.so"))));
    EXPECT_TRUE(mapped(service->pid(), plugin(QStringLiteral("nocalib.so"))));
    // A failed load leaves no plug-in behind either.
    EXPECT_EQ(service->request(load(plugin(QStringLiteral("nopageex.so")))).result, -30);
    EXPECT_FALSE(mapped(service->pid(), plugin(QStringLiteral("nocalib.so"))));
    // After the failed load a job command is answered as if nothing had ever been loaded.
    EXPECT_EQ(service->request(command(1)).result, -30);
}
