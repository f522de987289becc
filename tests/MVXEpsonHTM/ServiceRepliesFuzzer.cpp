// libFuzzer entry: bytes from outside as what the application reads from the plug-in service: a
// stream of frames (spool data and replies). A stand-in service (ReplayService.cpp) sends them
// whole, then ends the connection; the client runs a job through it (loading the plug-in, a job
// of one page of one band, the page abort and the calibration step) as a print run would.
#include "MVXEpsonHTM/MVXEpsonOutput.h"
#include "MVXEpsonHTM/MVXEpsonServiceRunner.h"

#include "FuzzSupport.h"
#include "ServiceProcess.h"

#include <QCborMap>

#include <cstddef>
#include <cstdint>

namespace {

fuzz::Folder *folder = nullptr;

QByteArray reply(qint64 result)
{
    return ServiceProcess::frameOf(QCborMap{{QStringLiteral("MVXXPCResult"), result}});
}

QByteArray spool(const QByteArray &bytes)
{
    return ServiceProcess::frameOf(QCborMap{{QStringLiteral("MVXXPCSpoolData"), bytes}});
}

// A whole job answered well, with printer data; one whose band fails; one whose load fails.
QList<QByteArray> seeds()
{
    return {reply(0) + spool("job") + reply(0) + reply(0) + spool(QByteArray(300, '\x55')) + spool("end") + reply(0) +
                reply(0) + reply(0) + reply(0) + reply(0),
            reply(0) + reply(0) + reply(0) + ServiceProcess::frameOf(QCborMap{{QStringLiteral("other"), 1}}) + reply(-77),
            reply(-30)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    folder = new fuzz::Folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString replies = folder->holdOnly(QStringLiteral("replies"), fuzz::bytesOf(data, size));
    if (replies.isEmpty())
        return 0;
    qputenv("FOLVIO_FUZZ_REPLIES", replies.toLocal8Bit());
    // The stand-in ends the connection once its bytes are read: no request waits for long.
    MVXEpsonServiceTimeouts timeouts;
    timeouts.loadMs = timeouts.commandMs = timeouts.bandMs = timeouts.calibrationMs = timeouts.exitMs = 10000;
    const auto runner = MVXEpsonServiceRunner::open(QStringLiteral(FOLVIO_FUZZ_REPLAY_SERVICE), {},
                                                    QStringLiteral("/nowhere/Plugins/htm.so"), timeouts);
    if (!runner)
        return 0;
    MVXEpsonOutput output;
    output.startJob([](const std::uint8_t *, qint64) { return true; });
    _tagPRTSTRUCT3 print{};
    runner->initJob(false, print, tagOPTION{"ht.so", "mw.so", 7, nullptr, nullptr}, output);
    tagHTSTRUCT3 halftone{};
    runner->initPage(halftone);
    const std::uint8_t bits[16] = {};
    _RECT clip{0, 0, 8, 2};
    _RECT bandRect{0, 0, 8, 2};
    tagBANDDATA band{8, bits};
    runner->bandOut(clip, band, bandRect);
    runner->terminatePage();
    runner->terminatePageEx();
    runner->destroyJob();
    tagCALIBREQUEST request{1, "/tmp/isv", 1, "192.0.2.7", nullptr};
    runner->getCalibData(request, "/tmp/XIOP.plugin");
    return 0;
}
