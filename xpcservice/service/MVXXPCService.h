#pragma once

#include "CborValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MVXEpsonPluginLibrary;

// Serves one connection of the plug-in service: loads the halftone plug-in the
// application names (only from a support folder's Plugins), keeps its job
// handle and runs its entry points for the requests, sending the printer data
// the plug-in spools as spool-data messages before each reply. One thread.
class MVXXPCService
{
public:
    // Sends one spool-data message with the bytes; false when it could not.
    using SpoolSink = std::function<bool(const std::uint8_t *bytes, std::size_t length)>;

    MVXXPCService(std::vector<std::string> supportFolders, std::string xioPluginPath, SpoolSink spoolSink);
    ~MVXXPCService();
    MVXXPCService(const MVXXPCService &) = delete;
    MVXXPCService &operator=(const MVXXPCService &) = delete;

    // The reply to a request: a map holding only MVXXPCResult.
    CborValue handleMessage(const CborValue &request);

    std::int32_t loadPlugin(const CborValue &request);
    std::int32_t initJob(const CborValue &request);
    std::int32_t initPage(const CborValue &request);
    std::int32_t bandOut(const CborValue &request);
    std::int32_t terminatePage(const CborValue &request);
    std::int32_t destroyJob(const CborValue &request);
    std::int32_t terminatePageEx(const CborValue &request);
    std::int32_t getCalibData(const CborValue &request);

private:
    static std::int32_t spoolCallback(void *context, const std::uint8_t *bytes, std::int32_t length);

    std::vector<std::string> _supportFolders;
    std::string _xioPluginPath;
    SpoolSink _spoolSink;
    std::unique_ptr<MVXEpsonPluginLibrary> _library;
    void *_sally = nullptr;
};
