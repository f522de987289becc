#pragma once

// The C interface of the XIO printer I/O plug-in and of our plug-in stand-in
// for it. A plug-in is a shared object that exports MVXPlugInCreateInstance; an
// instance hands out COM-style interfaces by identifier: an interface is a
// pointer to a pointer to a table of function pointers, each taking the
// interface pointer first.

#include <cstddef>
#include <cstdint>

extern "C" {

// The identifiers, fixed by the plug-in (canonical upper-case UUID texts).
inline constexpr const char MVXXIOPlugInType[] = "0A4EA960-53B8-11D6-9E3D-003065F95C1E";
inline constexpr const char MVXXIOPrnInterfaceID[] = "0AEBC5D8-53B8-11D6-8667-003065F95C1E";
inline constexpr const char MVXXIOPrnInfoInterfaceID[] = "0CEE25C8-9C4C-11D6-89F9-003065F95C1E";
inline constexpr const char MVXIUnknownInterfaceID[] = "00000000-0000-0000-C000-000000000046";

// The instance's IUnknown table.
struct MVXIUnknownVtbl
{
    void *reserved;
    // 0 and *interface set (one reference added) when the instance has it.
    std::int32_t (*QueryInterface)(void *self, const char *interfaceID, void **interface);
    std::uint32_t (*AddRef)(void *self);
    std::uint32_t (*Release)(void *self);
};

// Exported by the plug-in: a new instance of `typeID` as its IUnknown interface
// with one reference, or null when the plug-in has no factory for the type.
typedef void *(*MVXPlugInCreateInstanceFn)(const char *typeID);

// Data handed through the interfaces (a port address).
struct MVXXIOData
{
    const std::uint8_t *bytes;
    std::size_t length;
};

// (context, status, text) -> int32.
typedef std::int32_t (*MVXXIOStatusCallback)(void *context, std::int32_t status, const char *text);

// The I/O set-up record of the printer I/O interface's initialise slot: six
// pointer-sized fields.
struct MVXXIOSetup
{
    const MVXXIOData *portAddress;
    void *zero1;
    void *zero2;
    MVXXIOStatusCallback statusCallback;
    void *context;
    const char *pluginPath;
};

// The information record of the get-information slot.
struct MVXXIOInfo
{
    std::int16_t first;
    std::int16_t second;
    std::int16_t values[12];
};

// Slots of the printer I/O interface (_XIOXPrnInterface) by position.
enum MVXXIOPrnSlot {
    MVXXIOPrnRelease = 1,
    MVXXIOPrnInitialize = 2, // (int32 version = 2, const MVXXIOSetup *) -> int32
    MVXXIOPrnTerminate = 3,
    MVXXIOPrnOpen = 4,
    MVXXIOPrnClose = 5,
    MVXXIOPrnCancel = 7,
    MVXXIOPrnWrite = 8,   // (const void *bytes, uint64 *count) -> int32
    MVXXIOPrnFlush = 9,   // (uint8 flag) -> int32
    MVXXIOPrnTab = 10,
    MVXXIOPrnStatus = 11, // (void *buffer) -> int32
    MVXXIOPrnRead = 12,   // (void *buffer, uint64 *count) -> int32
    MVXXIOPrnGetInfo = 14, // (MVXXIOInfo *) -> int32
    MVXXIOPrnSlotCount = 15,
};

// Slots of the port-list interface (_XIOXPrnInfoInterface) by position. The
// dictionaries are QVariantMaps: the parameter one is the caller's, the list is
// the interface's and stays valid until its next call.
enum MVXXIOPrnInfoSlot {
    MVXXIOPrnInfoRelease = 1,
    MVXXIOPrnInfoInitialize = 2, // (int32 version = 2, const QVariantMap *parameters) -> int32
    MVXXIOPrnInfoTerminate = 3,
    MVXXIOPrnInfoGetList = 4,    // () -> const QVariantMap *
    MVXXIOPrnInfoSlotCount = 5,
};

typedef void (*MVXXIOSlot)();

// Both interfaces: a table of slots.
struct MVXXIOInterfaceVtbl
{
    MVXXIOSlot entries[MVXXIOPrnSlotCount];
};

} // extern "C"

// The version of the initialise handshake.
inline constexpr std::int32_t MVXXIOVersion = 2;
