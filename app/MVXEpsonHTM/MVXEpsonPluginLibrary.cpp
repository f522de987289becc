/*
 * Checks a plug-in's ELF header and loads the plug-in into the process. The two steps are
 * separate: preflight reads the first bytes as plain data, while open runs the dynamic loader and
 * does not call preflight itself. A caller that wants to tell a wrong architecture from other load
 * failures therefore asks preflight first. The object that open returns owns the dlopen handle,
 * and its destructor closes it.
 */
#include "MVXEpsonPluginLibrary.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstdio>
#include <cstring>

namespace {

// The fields of an ELF header up to e_machine, the same in both classes.
struct ElfIdent
{
    unsigned char ident[EI_NIDENT];
    std::uint16_t type;
    std::uint16_t machine;
};

std::uint16_t ownMachine()
{
#if defined(__x86_64__)
    return EM_X86_64;
#elif defined(__i386__)
    return EM_386;
#elif defined(__aarch64__)
    return EM_AARCH64;
#else
    // No real plug-in carries EM_NONE, so on other processors preflight reports a mismatch.
    return EM_NONE;
#endif
}

template<typename Fn>
Fn symbol(void *handle, const char *name)
{
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

} // namespace

MVXEpsonPluginLibrary::Preflight MVXEpsonPluginLibrary::preflight(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return Preflight::NotLoadable;
    ElfIdent header{};
    const bool complete = std::fread(&header, sizeof header, 1, file) == 1;
    std::fclose(file);
    // The machine field is read in host byte order, so big-endian files are turned away before it
    // is compared. A file shorter than the header counts as no ELF object.
    if (!complete || std::memcmp(header.ident, ELFMAG, SELFMAG) != 0 || header.ident[EI_DATA] != ELFDATA2LSB)
        return Preflight::NotLoadable;
    const unsigned char ownClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    // A 64-bit x86 process that meets a 32-bit x86 plug-in sees ELFCLASS32 instead of ELFCLASS64
    // and answers ArchitectureMismatch.
    if (header.ident[EI_CLASS] != ownClass || header.machine != ownMachine())
        return Preflight::ArchitectureMismatch;
    return Preflight::Loadable;
}

std::unique_ptr<MVXEpsonPluginLibrary> MVXEpsonPluginLibrary::open(const std::string &path, std::string &error)
{
    // RTLD_NOW binds every function at load time, so an unresolved one fails here and not in the
    // middle of a job.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return nullptr;
    }
    // From here the object owns the handle, so the early return below also unloads the library.
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<MVXEpsonPluginLibrary> library(new MVXEpsonPluginLibrary(handle));
    library->initJob = symbol<MVXEpsonInitJobFn>(handle, "InitJob");
    library->initPage = symbol<MVXEpsonInitPageFn>(handle, "InitPage");
    library->bandOut = symbol<MVXEpsonBandOutFn>(handle, "BandOut");
    library->terminatePage = symbol<MVXEpsonTerminatePageFn>(handle, "TerminatePage");
    library->destroyJob = symbol<MVXEpsonDestroyJobFn>(handle, "DestroyJob");
    library->resetJob = symbol<MVXEpsonInitJobFn>(handle, "ResetJob");
    library->terminatePageEx = symbol<MVXEpsonTerminatePageExFn>(handle, "TerminatePageEx");
    library->getCalibData = symbol<MVXEpsonGetCalibDataFn>(handle, "GetCalibData");
    // getCalibData is left out of the test because callers must cope with it being null.
    const bool complete = library->initJob && library->initPage && library->bandOut && library->terminatePage &&
                          library->destroyJob && library->resetJob && library->terminatePageEx;
    if (!complete) {
        error = "an entry point is missing";
        return nullptr;
    }
    return library;
}

MVXEpsonPluginLibrary::~MVXEpsonPluginLibrary()
{
    if (_handle != nullptr)
        dlclose(_handle);
}
