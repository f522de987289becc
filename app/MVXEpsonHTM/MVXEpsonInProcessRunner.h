#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginRunner.h"

#include <memory>

class MVXEpsonPluginLibrary;

// The halftone plug-in loaded into this process: its entry points are called
// directly, and it spools into the job's output from within them.
class MVXEpsonInProcessRunner final : public MVXEpsonPluginRunner
{
public:
    explicit MVXEpsonInProcessRunner(std::unique_ptr<MVXEpsonPluginLibrary> library);
    ~MVXEpsonInProcessRunner() override;

    std::int32_t initJob(bool reset, _tagPRTSTRUCT3 &print, tagOPTION options, MVXEpsonOutput &output) override;
    std::int32_t initPage(tagHTSTRUCT3 &halftone) override;
    std::int32_t bandOut(_RECT &clip, tagBANDDATA &band, _RECT &bandRect) override;
    std::int32_t terminatePage() override;
    std::int32_t terminatePageEx() override;
    std::int32_t destroyJob() override;
    std::int32_t getCalibData(tagCALIBREQUEST &request, const char *xioPluginPath) override;
    bool inProcess() const override { return true; }
    long long servicePid() const override { return -1; }

private:
    std::unique_ptr<MVXEpsonPluginLibrary> _library;
    void *_sally = nullptr;
};
