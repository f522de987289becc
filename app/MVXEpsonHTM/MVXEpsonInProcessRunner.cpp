/*
 * Forwards each runner operation straight to the matching entry point of the loaded plug-in
 * library. The job start passes the address of _sally, and the page, band and end calls pass its
 * value, so they depend on a job having been started first.
 */
#include "MVXEpsonInProcessRunner.h"

#include "MVXEpsonHTM/MVXEpsonOutput.h"
#include "MVXEpsonHTM/MVXEpsonPluginLibrary.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"

MVXEpsonInProcessRunner::MVXEpsonInProcessRunner(std::unique_ptr<MVXEpsonPluginLibrary> library)
    : _library(std::move(library))
{
}

MVXEpsonInProcessRunner::~MVXEpsonInProcessRunner() = default;

// The options arrive by value, so filling in the callback and context leaves the caller's record
// alone. The context is the bare address of the output, which must therefore outlive the plug-in's
// use of it.
std::int32_t MVXEpsonInProcessRunner::initJob(bool reset, _tagPRTSTRUCT3 &print, tagOPTION options,
                                              MVXEpsonOutput &output)
{
    options.spool = &MVXEpsonOutput::spoolCallback;
    options.context = &output;
    const MVXEpsonInitJobFn call = reset ? _library->resetJob : _library->initJob;
    return call(&_sally, &print, &options);
}

std::int32_t MVXEpsonInProcessRunner::initPage(tagHTSTRUCT3 &halftone)
{
    return _library->initPage(_sally, &halftone);
}

std::int32_t MVXEpsonInProcessRunner::bandOut(_RECT &clip, tagBANDDATA &band, _RECT &bandRect)
{
    tagBANDTRAILER trailer{};
    return _library->bandOut(_sally, &clip, &band, nullptr, &bandRect, &trailer);
}

std::int32_t MVXEpsonInProcessRunner::terminatePage()
{
    return _library->terminatePage(_sally);
}

std::int32_t MVXEpsonInProcessRunner::terminatePageEx()
{
    tagPAGEABORT abort{1, 1};
    return _library->terminatePageEx(_sally, &abort);
}

std::int32_t MVXEpsonInProcessRunner::destroyJob()
{
    return _library->destroyJob(_sally);
}

std::int32_t MVXEpsonInProcessRunner::getCalibData(tagCALIBREQUEST &request, const char *xioPluginPath)
{
    // This entry point may be absent from a library, so it is tested before the call.
    if (_library->getCalibData == nullptr)
        return mvxxpc::missingPlugin;
    return _library->getCalibData(&request, xioPluginPath);
}
