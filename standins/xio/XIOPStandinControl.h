#pragma once

// What tests may ask of the stand-in XIO plug-in besides its interfaces:
// exported C functions, looked up with dlsym on the loaded plug-in. The script
// lives in the plug-in image, so a test keeps the plug-in loaded (its own
// dlopen) while the code under test loads and releases it.

#include <cstdint>

#include <QVariantList>

extern "C" {

// Scripts the printers behind the port list, or (null or empty) returns to
// the plain echo of the requested printers. Each element is a map:
// - "InfoAddress" (data), "InfoIOXType", "InfoBiDType": the port entry;
// - "status" (data): the status block a read copies in, as it stands;
// - "failingStatusReads": how many status reads fail first (-1: all).
// Empties the call log and the count of instances.
using XIOStandinScriptPortsFn = void (*)(const QVariantList *ports);
// Copies up to `size` bytes of the call log into `buffer` and answers its
// full size (only the size with a null buffer). One line per call on a
// scripted port: "<port index> <call>", the call one of "Open", "Close",
// "Tab", "Flush <flag>", "Status", "Write <hex bytes>".
using XIOStandinCallLogFn = std::uint64_t (*)(void *buffer, std::uint64_t size);
// Plug-in instances created since the last script.
using XIOStandinInstanceCountFn = std::int32_t (*)();

} // extern "C"

// Exported names: XIOStandinScriptPorts, XIOStandinCallLog, XIOStandinInstanceCount.
