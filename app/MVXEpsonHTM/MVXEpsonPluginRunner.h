#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <cstdint>

class MVXEpsonOutput;

// One loaded halftone plug-in with its job handle: its entry points called in
// this process, or in the plug-in service on this client's behalf. The client
// builds the records; a runner hands them on and returns the entry point's
// status unchanged, or -30 when the plug-in lacks the entry point or the
// service could not be reached. One thread at a time.
class MVXEpsonPluginRunner
{
public:
    virtual ~MVXEpsonPluginRunner() = default;

    // InitJob (ResetJob when `reset`) with the modules and resource ID of
    // `options` (its spool callback and context are the runner's affair): from
    // now on the plug-in's printer data goes to `output`, which must outlive the job.
    virtual std::int32_t initJob(bool reset, _tagPRTSTRUCT3 &print, tagOPTION options, MVXEpsonOutput &output) = 0;
    virtual std::int32_t initPage(tagHTSTRUCT3 &halftone) = 0;
    // The plug-in reads the rows from `band.bits` (the band's first row) down
    // to the clip's bottom row.
    virtual std::int32_t bandOut(_RECT &clip, tagBANDDATA &band, _RECT &bandRect) = 0;
    virtual std::int32_t terminatePage() = 0;
    // TerminatePageEx with the page-abort record.
    virtual std::int32_t terminatePageEx() = 0;
    virtual std::int32_t destroyJob() = 0;
    // GetCalibData; -30 when the plug-in lacks it. In process the plug-in gets
    // `xioPluginPath`, in the service the XIO plug-in beside the service.
    virtual std::int32_t getCalibData(tagCALIBREQUEST &request, const char *xioPluginPath) = 0;

    // ResetJob is only served in process.
    virtual bool inProcess() const = 0;
    // The plug-in service's process ID; -1 in process.
    virtual long long servicePid() const = 0;
};
