/*
 * Binds the raster compression library at run time: open() loads it, looks up its one function and
 * hands both to a shared object, whose destructor unloads the library once the last owner lets go.
 */
#include "MVXRasterCompressor.h"

#include "canon/ivec/MVXIVECErrors.h"

#include <QFile>

#include <dlfcn.h>

platform::Result<std::shared_ptr<MVXRasterCompressor>> MVXRasterCompressor::open(const QString &path)
{
    // RTLD_NOW resolves symbols here, so an unresolved one is reported as an error instead of
    // stopping a later compress() call.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *reason = dlerror();
        return platform::Error{MVXIVECErrors::domain, MVXIVECErrors::compressorMissing,
                               QStringLiteral("The raster compressor %1 cannot be loaded: %2")
                                   .arg(path, QString::fromLocal8Bit(reason != nullptr ? reason : "dlopen failed"))};
    }
    auto compress = reinterpret_cast<CompressFn>(dlsym(handle, "SGRC_Compress"));
    if (compress == nullptr) {
        // No object owns the handle yet, so it is released by hand.
        dlclose(handle);
        return platform::Error{MVXIVECErrors::domain, MVXIVECErrors::compressorMissing,
                               QStringLiteral("The raster compressor %1 has no SGRC_Compress").arg(path)};
    }
    return std::shared_ptr<MVXRasterCompressor>(new MVXRasterCompressor(handle, compress));
}

MVXRasterCompressor::~MVXRasterCompressor()
{
    dlclose(_handle);
}
