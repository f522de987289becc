#pragma once

#include "epson/measurement/MVXAccelInterface.h"

#include <QString>

#include <memory>

// The loaded measurement SDK: the library, its table of entry points, filled
// by the library, and the SDK initialised once. Read-only after loading, so
// every session and document may use the table on any thread.
class MVXAccelManager
{
public:
    // The process's manager, loaded from libraryPath() on the first call
    // (thread-safe); null when loading failed, and from then on for good.
    static std::shared_ptr<MVXAccelManager> sharedManager();
    // Loads the library at `libraryPath` and initialises the SDK with its
    // folder and the application's; null (with the log line of the failing
    // step) when the file is missing, does not load, lacks the loader
    // symbol, or the loader or the initialisation answers nonzero.
    static std::shared_ptr<MVXAccelManager> loadLibrary(const QString &libraryPath, const QString &sdkFolder,
                                                        const QString &applicationFolder);

    // "ACCEL_SDK" beside the program, and the library in its "Library" folder.
    static QString sdkFolder();
    static QString libraryPath();

    // Finalizes the SDK and unloads the library.
    ~MVXAccelManager();
    MVXAccelManager(const MVXAccelManager &) = delete;
    MVXAccelManager &operator=(const MVXAccelManager &) = delete;

    const ACCEL_Function &funcs() const { return _funcs; }

private:
    MVXAccelManager() = default;

    void *_hAccelLib = nullptr;
    ACCEL_Function _funcs{};
};
