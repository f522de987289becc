/*
 * Runs the halftone plug-in in a child process and turns each entry point into one CBOR request
 * over a socketpair. open creates the pair, spawns the service on one end and asks it to load the
 * plug-in; after that the entry points build a map and pass it to request, which writes it,
 * forwards spooled printer data to the output and returns the reply's status. initJob stores that
 * output, so it must precede the calls that spool. The first connection failure sets a flag, and
 * later requests then answer missingPlugin without touching the socket. The destructor closes the
 * socket and then reaps the child.
 */
#include "MVXEpsonServiceRunner.h"

#include "CborValue.h"
#include "MVXEpsonHTM/MVXEpsonKeyTables.h"
#include "MVXEpsonHTM/MVXEpsonLog.h"
#include "MVXEpsonHTM/MVXEpsonOutput.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"
#include "MVXEpsonHTM/MVXXPCRecords.h"
#include "MVXXPCFrameChannel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

extern char **environ;

using namespace mvxkey;

namespace {

// Room left in a frame for the keys around a band's bitmap.
constexpr std::uint64_t frameOverhead = 64 * 1024;

// Each request starts as this one-key map, onto which callers chain the keys of their command.
CborValue commandRequest(std::int64_t command)
{
    return CborValue::map().insert(MVXXPCHTMCommand, CborValue::integer(command));
}

// Starts the service with `serviceEnd` as its descriptor 3 and nothing else
// of ours open; its process ID, or -1 with errno's text in `error`.
pid_t spawnService(const QString &servicePath, const QStringList &supportFolders, int serviceEnd, std::string &error)
{
    // This list owns the bytes that argv points into, so it must stay unchanged until posix_spawn
    // has returned.
    QList<QByteArray> arguments{QFile::encodeName(servicePath)};
    for (const QString &folder : supportFolders)
        arguments << QByteArrayLiteral("--support-folder") << QFile::encodeName(folder);
    // With two support folders argv gets six entries: the program, two pairs of option and folder,
    // and the null that marks the end.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order they are added: the socket must sit on
    // descriptor 3 before everything from 4 up is closed, since serviceEnd itself is among those.
    // Descriptors 0 to 2 are inherited.
    posix_spawn_file_actions_adddup2(&actions, serviceEnd, mvxxpc::serviceSocketDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, mvxxpc::serviceSocketDescriptor + 1);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so the text comes from
    // status.
    if (status != 0) {
        error = std::strerror(status);
        return -1;
    }
    return pid;
}

// Each send and receive on `socket` may take at most `timeoutMs`: a frame
// that stops halfway fails with EAGAIN.
void limitEachTransfer(int socket, int timeoutMs)
{
    // 4500 ms becomes 4 s and 500000 µs. The kernel takes a zero time as no limit at all.
    const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Whether something (a message, the end of the connection) arrives on
// `socket` within `timeoutMs`.
bool arrives(int socket, int timeoutMs)
{
    pollfd wanted{socket, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&wanted, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    // A poll error also counts as an arrival here; request then goes on to read, and the read
    // reports the failure.
    return ready != 0;
}

// Whether the transfer that just failed ran out of its time.
bool ranOutOfTime()
{
    // Reads the errno that the failed channel call left behind, so nothing that may change errno
    // can run between that call and this one.
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Whether the child `pid` ends within `timeoutMs` (it is not reaped).
bool endsWithin(pid_t pid, int timeoutMs)
{
    // A pidfd turns readable when its process ends, so the socket wait serves here too. The child
    // is still unreaped, so its process ID cannot have been given to another process.
    const int process = ::pidfd_open(pid, 0);
    // Without a pidfd the end cannot be observed; answering false makes the destructor kill the
    // child rather than wait for it without limit.
    if (process < 0)
        return false;
    const bool ended = arrives(process, timeoutMs);
    ::close(process);
    return ended;
}

} // namespace

// Takes over the socket and the child: from here on the destructor closes the one and reaps the
// other.
MVXEpsonServiceRunner::MVXEpsonServiceRunner(int socket, pid_t pid, const MVXEpsonServiceTimeouts &timeouts)
    : _socket(socket)
    , _pid(pid)
    , _timeouts(timeouts)
    , _channel(std::make_unique<MVXXPCFrameChannel>(socket))
{
}

MVXEpsonServiceRunner::~MVXEpsonServiceRunner()
{
    ::close(_socket);
    if (!endsWithin(_pid, _timeouts.exitMs)) {
        qCWarning(lcEpson, "The plug-in service did not end; it is stopped");
        ::kill(_pid, SIGKILL);
    }
    // This wait has no limit of its own and relies on the child having ended or been sent SIGKILL
    // above. It is repeated after a signal, since giving up would leave a zombie.
    while (::waitpid(_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::unique_ptr<MVXEpsonServiceRunner> MVXEpsonServiceRunner::open(const QString &servicePath,
                                                                   const QStringList &supportFolders,
                                                                   const QString &bundlePath,
                                                                   const MVXEpsonServiceTimeouts &timeouts)
{
    int ends[2];
    // Close-on-exec keeps both ends out of other programs that this process starts; an inherited
    // copy of our end would hold the connection open after the destructor closes it.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        qCWarning(lcEpson, "Connection is invalid (socketpair: %s)", std::strerror(errno));
        return nullptr;
    }
    // Above the service's descriptor, so that the move to it always clears close-on-exec.
    const int serviceEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, mvxxpc::serviceSocketDescriptor + 1);
    ::close(ends[1]);
    std::string error = serviceEnd < 0 ? std::strerror(errno) : std::string();
    // A failed duplication skips the spawn and joins its error path through pid -1.
    const pid_t pid = serviceEnd < 0 ? -1 : spawnService(servicePath, supportFolders, serviceEnd, error);
    // Our copy of the service's end must go: while it is open, the death of the service would not
    // show as the end of the connection on ends[0].
    if (serviceEnd >= 0)
        ::close(serviceEnd);
    if (pid < 0) {
        ::close(ends[0]);
        qCWarning(lcEpson, "Connection is invalid (%s: %s)", qPrintable(servicePath), error.c_str());
        return nullptr;
    }
    // The runner owns ends[0] and the child from here, so the failure return below needs no
    // cleanup of its own.
    std::unique_ptr<MVXEpsonServiceRunner> runner(new MVXEpsonServiceRunner(ends[0], pid, timeouts));
    const std::int32_t status = runner->request(
        commandRequest(mvxxpc::LoadPlugin).insert(MVXXPCBundlePath, CborValue::text(bundlePath.toStdString())),
        timeouts.loadMs);
    // Nonzero covers both a load that the service refused and a connection that broke during the
    // request.
    if (status != 0) {
        qCWarning(lcEpson, "The plug-in service did not load %s (%d)", qPrintable(bundlePath), status);
        return nullptr;
    }
    return runner;
}

std::int32_t MVXEpsonServiceRunner::broken()
{
    if (!_broken)
        qCWarning(lcEpson, "Connection was interrupted");
    _broken = true;
    return mvxxpc::missingPlugin;
}

std::int32_t MVXEpsonServiceRunner::timedOut(int timeoutMs)
{
    qCWarning(lcEpson, "The plug-in service did not answer within %d s; it is stopped", timeoutMs / 1000);
    // Its answer, should it come, would be read as the next request's.
    ::kill(_pid, SIGKILL);
    return broken();
}

// Counterpart of timedOut for the overall limit: a 300000 ms command with factor 4 gets here after
// 1200000 ms, logged as 1200 s.
std::int32_t MVXEpsonServiceRunner::tookTooLong(qint64 wholeMs)
{
    qCWarning(lcEpson, "The plug-in service did not finish a request within %lld s; it is stopped", wholeMs / 1000);
    ::kill(_pid, SIGKILL);
    return broken();
}

std::int32_t MVXEpsonServiceRunner::request(CborValue request, int timeoutMs)
{
    // After a failure the stream may stand in the middle of a frame, so it is not used again.
    if (_broken)
        return mvxxpc::missingPlugin;
    limitEachTransfer(_socket, timeoutMs);
    if (!_channel->write(request))
        return ranOutOfTime() ? timedOut(timeoutMs) : broken();
    // Spool data that holds bytes is progress and gives the service its time
    // anew; nothing else does, and nothing extends the whole request's.
    const qint64 wholeMs = qint64(timeoutMs) * std::max(1, _timeouts.wholeRequestFactor);
    // Starts once the request is written and is not moved afterwards. With the defaults a load may
    // wait 60 s without progress and 240 s in all; a factor below 1 counts as 1.
    const QDeadlineTimer whole(wholeMs);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Settled before the wait, so that the right limit is reported. With 60 s and factor 4,
        // progress at 200 s moves deadline to 260 s, and the whole limit at 240 s then comes
        // first.
        const bool progressDue = deadline.deadline() <= whole.deadline();
        // deadline has at most timeoutMs left, so the smaller of the two fits an int.
        if (!arrives(_socket, int(std::min(deadline.remainingTime(), whole.remainingTime()))))
            return progressDue ? timedOut(timeoutMs) : tookTooLong(wholeMs);
        CborValue frame;
        std::string error;
        const MVXXPCFrameChannel::Read read = _channel->read(frame, error);
        if (read != MVXXPCFrameChannel::Read::Frame) {
            if (read == MVXXPCFrameChannel::Read::Broken && ranOutOfTime())
                return timedOut(timeoutMs);
            if (!error.empty())
                qCWarning(lcEpson, "Plug-in service: %s", error.c_str());
            return broken();
        }
        const CborValue *spool = frame.find(MVXXPCSpoolData);
        if (spool != nullptr && spool->type() == CborValue::Type::Bytes) {
            if (spool->toBytes().empty())
                continue;
            // Data that comes before any initJob has no output and is dropped, yet it still counts
            // as progress.
            if (_output != nullptr)
                _output->write(spool->toBytes().data(), static_cast<qint64>(spool->toBytes().size()));
            // Set after the write, so the time that the output takes is not charged to the
            // service's next wait, though it does count towards the whole limit.
            deadline.setRemainingTime(timeoutMs);
            continue;
        }
        const CborValue *result = frame.find(MVXXPCResult);
        if (result == nullptr)
            continue; // Other messages mean nothing to a waiting request.
        // The range is checked before the cast, because 3000000000 would otherwise come out as the
        // status -1294967296.
        if (result->type() == CborValue::Type::Integer &&
            result->toInteger() >= std::numeric_limits<std::int32_t>::min() &&
            result->toInteger() <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(result->toInteger());
        qCWarning(lcEpson, "Plug-in service: a reply whose result is no 32-bit integer");
        return broken();
    }
}

// For commands that carry nothing but their number; they share the time-out of jobs and pages.
std::int32_t MVXEpsonServiceRunner::command(std::int64_t command)
{
    return request(commandRequest(command), _timeouts.commandMs);
}

std::int32_t MVXEpsonServiceRunner::initJob(bool reset, _tagPRTSTRUCT3 &print, tagOPTION options,
                                            MVXEpsonOutput &output)
{
    // The service serves no ResetJob (the client refuses it before).
    if (reset)
        return mvxxpc::missingPlugin;
    // Only the address is kept, so the output must outlive the requests that follow. It is set
    // before the request because the service may already spool while it answers InitJob.
    _output = &output;
    CborValue sallyOpt = CborValue::map();
    if (options.htPath != nullptr)
        sallyOpt.insert(MVXXPCHTFile, CborValue::text(options.htPath));
    if (options.mwPath != nullptr)
        sallyOpt.insert(MVXXPCMWFile, CborValue::text(options.mwPath));
    sallyOpt.insert(MVXXPCResourceID, CborValue::integer(options.resourceID));
    return request(commandRequest(mvxxpc::InitJob)
                       .insert(MVXXPCSallyOpt, std::move(sallyOpt))
                       .insert(MVXXPCPrtStruct, MVXXPCRecords::xpcPrintStruct(print)),
                   _timeouts.commandMs);
}

std::int32_t MVXEpsonServiceRunner::initPage(tagHTSTRUCT3 &halftone)
{
    return request(commandRequest(mvxxpc::InitPage).insert(MVXXPCHtStruct, MVXXPCRecords::xpcHalftoneStruct(halftone)),
                   _timeouts.commandMs);
}

std::int32_t MVXEpsonServiceRunner::bandOut(_RECT &clip, tagBANDDATA &band, _RECT &bandRect)
{
    // The plug-in reads from the band's first row down to the clip's bottom:
    // all those rows travel, not only the clip's height from the first row.
    const std::uint64_t rows = clip.bottom > 0 ? static_cast<std::uint64_t>(clip.bottom) : 0;
    // Negative values become 0 before the cast to unsigned, which would turn them into huge sizes.
    // A clip bottom of 64 with 4000 bytes a row gives 256000 bytes.
    const std::uint64_t widthBytes = band.widthBytes > 0 ? static_cast<std::uint64_t>(band.widthBytes) : 0;
    const std::uint64_t size = band.bits != nullptr ? rows * widthBytes : 0;
    if (size > mvxxpc::maxFrameBytes - frameOverhead) {
        qCWarning(lcEpson, "A band of %llu bytes is too large for the plug-in service",
                  static_cast<unsigned long long>(size));
        // Nothing has been sent at this point, so the connection is not marked broken and later
        // requests can still go out.
        return mvxxpc::missingPlugin;
    }
    return request(commandRequest(mvxxpc::BandOut)
                       .insert(MVXXPCClipRect, MVXXPCRecords::xpcRect(clip))
                       .insert(MVXXPCBandRect, MVXXPCRecords::xpcRect(bandRect))
                       .insert(MVXXPCWidthBytes, CborValue::integer(band.widthBytes))
                       .insert(MVXXPCBitmapData, CborValue::bytes(band.bits, static_cast<std::size_t>(size))),
                   _timeouts.bandMs);
}

std::int32_t MVXEpsonServiceRunner::terminatePage()
{
    return command(mvxxpc::TerminatePage);
}

std::int32_t MVXEpsonServiceRunner::terminatePageEx()
{
    return command(mvxxpc::TerminatePageEx);
}

std::int32_t MVXEpsonServiceRunner::destroyJob()
{
    return command(mvxxpc::DestroyJob);
}

std::int32_t MVXEpsonServiceRunner::getCalibData(tagCALIBREQUEST &request, const char *)
{
    // The parameter hides the method of the same name, hence this->.
    return this->request(commandRequest(mvxxpc::GetCalibData)
                             .insert(mvxxpc::calibRequestKey, MVXXPCRecords::xpcCalibRequest(request)),
                         _timeouts.calibrationMs);
}
