/*
 * Loads the measurement library, has it fill the entry table and initialises the SDK, in that
 * order, because each step needs the one before. A failing step logs, unloads what was opened and
 * answers null. The manager takes over the library handle last, so its destructor does nothing
 * after a failed load; after a successful one it finalizes the SDK while the library's code is
 * still mapped, then unloads it.
 */
#include "MVXAccelManager.h"

#include "epson/measurement/MVXAccelLog.h"
#include "epson/measurement/MVXAccelText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>

std::shared_ptr<MVXAccelManager> MVXAccelManager::sharedManager()
{
    static std::once_flag once;
    static std::shared_ptr<MVXAccelManager> shared;
    // The lambda runs once even when several threads arrive together; the others wait for it and
    // then read `shared`.
    std::call_once(once, [] {
        shared = loadLibrary(libraryPath(), sdkFolder(), QCoreApplication::applicationDirPath());
    });
    return shared;
}

QString MVXAccelManager::sdkFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ACCEL_SDK");
}

QString MVXAccelManager::libraryPath()
{
    return sdkFolder() + QStringLiteral("/Library/libACCEL.so");
}

std::shared_ptr<MVXAccelManager> MVXAccelManager::loadLibrary(const QString &libraryPath, const QString &sdkFolder,
                                                              const QString &applicationFolder)
{
    void *library = nullptr;
    // RTLD_NOW makes unresolved symbols fail here and not at a later call.
    if (QFileInfo(libraryPath).isFile())
        library = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        qCWarning(lcAccel, "ACCEL_LoadLibrary failed");
        return nullptr;
    }
    const auto loadFunction = reinterpret_cast<ACCEL_LoadFunctionEntry>(dlsym(library, "ACCEL_LoadFunction"));
    if (loadFunction == nullptr) {
        qCWarning(lcAccel, "GetProcAddress failed");
        dlclose(library);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it. The table starts zeroed, which
    // lets the test below see an entry that was not filled.
    std::shared_ptr<MVXAccelManager> manager(new MVXAccelManager);
    if (const ACCEL_Status status = loadFunction(library, &manager->_funcs, sizeof(ACCEL_Function))) {
        qCWarning(lcAccel, "ACCEL_LoadFunction failed: 0x%x", status);
        dlclose(library);
        return nullptr;
    }
    // A table the library left incomplete would crash at the first call of a
    // missing entry; it counts as a library that does not load.
    if (manager->_funcs.LoadLibraryInitialize == nullptr || manager->_funcs.FreeLibraryFinalize == nullptr) {
        // The loader itself answered 0 here, hence the fixed 0x0.
        qCWarning(lcAccel, "ACCEL_LoadFunction failed: 0x%x", 0u);
        dlclose(library);
        return nullptr;
    }
    const MVXAccelText sdk(sdkFolder);
    const MVXAccelText application(applicationFolder);
    const ACCEL_Status status = manager->_funcs.LoadLibraryInitialize(256, sdk.data(), sdk.length(), application.data(),
                                                                      application.length(), 0x80000000u, 0);
    if (status != 0) {
        qCWarning(lcAccel, "LoadLibraryInitialize failed: 0x%x", status);
        dlclose(library);
        return nullptr;
    }
    manager->_hAccelLib = library;
    return manager;
}

MVXAccelManager::~MVXAccelManager()
{
    if (_hAccelLib == nullptr)
        return;
    _funcs.FreeLibraryFinalize(0);
    dlclose(_hAccelLib);
}
