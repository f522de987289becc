#pragma once

#include "MVXEpsonHTM/MVXEpsonPluginInterface.h"

#include <memory>
#include <string>

// A halftone plug-in loaded with dlopen, with its entry points. Plain C++: the
// application and the plug-in service (also 32-bit) both load plug-ins with it.
// The library stays loaded while the object lives; entry points are valid only
// as long.
class MVXEpsonPluginLibrary
{
public:
    enum class Preflight {
        Loadable,             // an ELF shared object of this process's class and machine
        ArchitectureMismatch, // an ELF object built for another class or machine
        NotLoadable,          // missing, unreadable or no ELF object
    };

    // Architecture check of the file at `path` before anything of it is loaded.
    static Preflight preflight(const std::string &path);

    // Loads the plug-in at `path` and looks up its entry points. Null when dlopen
    // fails or an entry point other than GetCalibData is missing; `error` then
    // says why. RTLD_LOCAL: two plug-ins never see each other's symbols.
    static std::unique_ptr<MVXEpsonPluginLibrary> open(const std::string &path, std::string &error);

    ~MVXEpsonPluginLibrary();
    MVXEpsonPluginLibrary(const MVXEpsonPluginLibrary &) = delete;
    MVXEpsonPluginLibrary &operator=(const MVXEpsonPluginLibrary &) = delete;

    MVXEpsonInitJobFn initJob = nullptr;
    MVXEpsonInitPageFn initPage = nullptr;
    MVXEpsonBandOutFn bandOut = nullptr;
    MVXEpsonTerminatePageFn terminatePage = nullptr;
    MVXEpsonDestroyJobFn destroyJob = nullptr;
    MVXEpsonInitJobFn resetJob = nullptr;
    MVXEpsonTerminatePageExFn terminatePageEx = nullptr;
    MVXEpsonGetCalibDataFn getCalibData = nullptr; // optional: may stay null

private:
    explicit MVXEpsonPluginLibrary(void *handle) : _handle(handle) {}

    void *_handle = nullptr;
};
