#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginRunner.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

class CborValue;
class MVXXPCFrameChannel;

// How long a request to the plug-in service waits for its answer without
// progress (spool data that holds bytes), per request kind, and how long a
// service whose connection closed may take to end. A request that waits
// longer stops the service, and so does one that, progress or not, takes
// wholeRequestFactor times its time-out in all.
// Halftoning one band of a wide roll at a fine resolution is slow on a slow
// machine: bands get the most, and the setting
// MVXPreferencesEpsonServiceBandTimeout can give them more.
struct MVXEpsonServiceTimeouts
{
    int loadMs = 60 * 1000;
    // Starting and ending jobs and pages (ending one may flush much data).
    int commandMs = 5 * 60 * 1000;
    int bandMs = 30 * 60 * 1000;
    // The calibration step talks to the printer.
    int calibrationMs = 10 * 60 * 1000;
    int exitMs = 10 * 1000;
    int wholeRequestFactor = 4;
};

// The halftone plug-in run by a plug-in service process of this client's own:
// the service is started with one end of a socketpair (nothing else can reach
// it) and each entry point becomes one request, answered after the printer data
// that the plug-in spooled during it, which goes to the job's output on the
// calling thread before the reply is read.
//
// A service that cannot be started is logged "Connection is invalid"; one that
// goes away, answers what is no frame or a reply whose result is no 32-bit
// integer, or keeps a request waiting beyond its time-out (it is then
// stopped) is logged "Connection was interrupted" once, and this request and
// every later one answer -30.
class MVXEpsonServiceRunner final : public MVXEpsonPluginRunner
{
public:
    // Starts the service program at `servicePath`, allowed to load plug-ins from
    // the Plugins folder of `supportFolders` only, and asks it to load the plug-in
    // at `bundlePath` (command 0). Null when the service cannot be started or the
    // load does not answer 0.
    static std::unique_ptr<MVXEpsonServiceRunner> open(const QString &servicePath, const QStringList &supportFolders,
                                                       const QString &bundlePath,
                                                       const MVXEpsonServiceTimeouts &timeouts = {});
    // Closes the connection and waits for the service to end (it ends when its
    // connection closes); one that has not ended within the exit time-out is
    // killed. The service is always reaped.
    ~MVXEpsonServiceRunner() override;

    std::int32_t initJob(bool reset, _tagPRTSTRUCT3 &print, tagOPTION options, MVXEpsonOutput &output) override;
    std::int32_t initPage(tagHTSTRUCT3 &halftone) override;
    std::int32_t bandOut(_RECT &clip, tagBANDDATA &band, _RECT &bandRect) override;
    std::int32_t terminatePage() override;
    std::int32_t terminatePageEx() override;
    std::int32_t destroyJob() override;
    // The calibration request travels with command 8; the service hands the
    // plug-in the XIO plug-in beside itself.
    std::int32_t getCalibData(tagCALIBREQUEST &request, const char *xioPluginPath) override;
    bool inProcess() const override { return false; }
    long long servicePid() const override { return _pid; }

private:
    MVXEpsonServiceRunner(int socket, pid_t pid, const MVXEpsonServiceTimeouts &timeouts);

    // Sends the request and waits for its reply, at most `timeoutMs` without
    // spool data and wholeRequestFactor times that in all, handing the data
    // to the job's output; the reply's status, or -30 when the connection
    // broke or the service was stopped.
    std::int32_t request(CborValue request, int timeoutMs);
    std::int32_t command(std::int64_t command);
    std::int32_t broken();
    // Stops a service that kept a request waiting too long.
    std::int32_t timedOut(int timeoutMs);
    // Stops a service whose request, progress or not, took too long in all.
    std::int32_t tookTooLong(qint64 wholeMs);

    int _socket = -1;
    pid_t _pid = -1;
    MVXEpsonServiceTimeouts _timeouts;
    std::unique_ptr<MVXXPCFrameChannel> _channel;
    MVXEpsonOutput *_output = nullptr;
    bool _broken = false;
};
