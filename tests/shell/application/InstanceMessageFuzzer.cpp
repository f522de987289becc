// libFuzzer entry: bytes from a later start of the program, as the running
// one reads them.
#include "shell/application/MVXInstanceMessage.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp([] {
        return QList<QByteArray>{
            MVXInstanceMessage::write({QStringLiteral("/home/u/a.folvio"), QStringLiteral("/tmp/temp_1.tif")}),
            MVXInstanceMessage::write({})};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const platform::Result<QStringList> paths = MVXInstanceMessage::read(fuzz::bytesOf(data, size));
    // What the reader lets through keeps its limits.
    if (paths.ok() && paths->size() > MVXInstanceMessage::MaxPaths)
        __builtin_trap();
    if (paths.ok())
        for (const QString &path : *paths)
            if (!path.startsWith(u'/'))
                __builtin_trap();
    return 0;
}
