// libFuzzer entry: bytes from outside as what the plug-in service reads from its connection: a
// stream of frames (a 32-bit big-endian length, then a CBOR map). The service serves them as its
// program does, with the stand-in halftone plug-in in its support folder, until the stream ends
// or breaks.
#include "MVXEpsonHTM/MVXEpsonKeyTables.h"
#include "MVXXPCFrameChannel.h"
#include "MVXXPCService.h"

#include "EpsonSupportFolder.h"
#include "FuzzSupport.h"
#include "ServiceProcess.h"

#include <QCborMap>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The support folder is the fuzzer's working folder, so that the plug-in paths in the seeds do
// not depend on where the temporary folder lies.
const char kSupportFolder[] = "/proc/self/cwd";

EpsonSupportFolder *folder = nullptr;

QCborMap command(qint64 value)
{
    return QCborMap{{QStringLiteral("MVXXPCHTMCommand"), value}};
}

QCborMap rect(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return QCborMap{{QStringLiteral("MVXXPCRectLeft"), left},
                    {QStringLiteral("MVXXPCRectTop"), top},
                    {QStringLiteral("MVXXPCRectRight"), right},
                    {QStringLiteral("MVXXPCRectBottom"), bottom}};
}

// A whole job of one page of two bands, a job whose page is abandoned, and the calibration step.
QList<QByteArray> seeds()
{
    QCborMap load = command(0);
    load.insert(QStringLiteral("MVXXPCBundlePath"), QStringLiteral("%1/Plugins/full.so").arg(kSupportFolder));
    QCborMap initJob = command(1);
    initJob.insert(QStringLiteral("MVXXPCPrtStruct"), QCborMap{{QStringLiteral("MVXEpsonPrintWidth"), 8}});
    QCborMap initPage = command(2);
    initPage.insert(QStringLiteral("MVXXPCHtStruct"), QCborMap{{QStringLiteral("MVXEpsonHalftoneType"), 1}});
    QCborMap band = command(3);
    band.insert(QStringLiteral("MVXXPCClipRect"), rect(0, 0, 8, 2));
    band.insert(QStringLiteral("MVXXPCBandRect"), rect(0, 0, 8, 2));
    band.insert(QStringLiteral("MVXXPCWidthBytes"), 24);
    band.insert(QStringLiteral("MVXXPCBitmapData"), QByteArray(48, '\x40'));
    QCborMap calibration = command(8);
    calibration.insert(QStringLiteral("MVXXPCCalibRequest"),
                       QCborMap{{QStringLiteral("isvPath"), QStringLiteral("/tmp/isv")},
                                {QStringLiteral("tcpIpConnection"), 1},
                                {QStringLiteral("ipAddress"), QStringLiteral("192.0.2.7")}});
    const auto stream = [](const QList<QCborMap> &requests) {
        QByteArray bytes;
        for (const QCborMap &request : requests)
            bytes += ServiceProcess::frameOf(request);
        return bytes;
    };
    return {stream({load, initJob, initPage, band, band, command(4), command(5)}),
            stream({load, initJob, initPage, command(7), command(5)}), stream({load, calibration})};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    folder = new EpsonSupportFolder;
    if (!folder->install(QStringLiteral("full.so")) || !QDir::setCurrent(folder->path()))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    // The whole input waits in the socket (inputs are far smaller than its buffer), then the
    // sending side closes as a peer that went away would.
    const bool sent = size == 0 || ::send(ends[1], data, size, MSG_NOSIGNAL) == ssize_t(size);
    ::close(ends[1]);
    if (sent) {
        MVXXPCFrameChannel channel(ends[0]);
        MVXXPCService service({kSupportFolder}, std::string(), [](const std::uint8_t *, std::size_t) { return true; });
        for (bool serving = true; serving;) {
            CborValue request;
            std::string error;
            switch (channel.read(request, error)) {
            case MVXXPCFrameChannel::Read::Frame:
                break;
            case MVXXPCFrameChannel::Read::Malformed:
                request = CborValue::map().insert(mvxkey::MVXXPCHTMCommand, CborValue::integer(-1));
                break;
            default:
                serving = false;
                continue;
            }
            if (request.type() != CborValue::Type::Map)
                request = CborValue::map().insert(mvxkey::MVXXPCHTMCommand, CborValue::integer(-1));
            (void)service.handleMessage(request).encoded();
        }
    }
    ::close(ends[0]);
    return 0;
}
