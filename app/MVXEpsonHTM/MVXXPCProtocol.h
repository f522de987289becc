#pragma once

// The plug-in service protocol beyond its key tables (MVXEpsonKeyTables.h):
// commands, results, the frame size cap and the keys that carry what the
// calibration models need. Plain C++, shared by the application and the service.
//
// Transport: a stream socket of a socketpair that the application creates; the
// service inherits its end as descriptor 3 and talks only to a peer that is the
// process that started it, running as the same user. Each message is a frame: a
// 32-bit big-endian length, then that many bytes holding one CBOR map. Requests
// go to the service; the service answers each with spool-data messages (printer
// data, in order) followed by exactly one reply holding MVXXPCResult.

#include <cstdint>

namespace mvxxpc {

enum Command : std::int64_t {
    LoadPlugin = 0,
    InitJob = 1,
    InitPage = 2,
    BandOut = 3,
    TerminatePage = 4,
    DestroyJob = 5,
    TerminatePageEx = 7,
    GetCalibData = 8,
};

// Results besides the plug-in's own statuses.
inline constexpr std::int32_t unknownCommand = -1;
// A missing plug-in or entry point, a request the service refuses, or (in the
// application) a connection that could not be made or broke.
inline constexpr std::int32_t missingPlugin = -30;

// Frames longer than this are refused (a 64-row band of a 44-inch roll at
// 2880 dpi in 8-bit RGBA is about 32 MiB).
inline constexpr std::uint32_t maxFrameBytes = 64u * 1024u * 1024u;

// The descriptor under which the service finds its end of the socketpair.
inline constexpr int serviceSocketDescriptor = 3;

// Command 8 carries the application's calibration request under this key: a
// map of the four keys below, from which the service rebuilds the record.
inline constexpr const char calibRequestKey[] = "MVXXPCCalibRequest";
inline constexpr const char calibIsvPathKey[] = "isvPath";
inline constexpr const char calibTcpIpConnectionKey[] = "tcpIpConnection";
inline constexpr const char calibIpAddressKey[] = "ipAddress";
inline constexpr const char calibDirectoryPathKey[] = "lpszDirectoryPath";

// Command 1's MVXXPCPrtStruct carries a calibration model's calibration data
// under this key (cdgPath, ipAddress, lpszDirectoryPath as texts), so the job
// starts with the same records as in process.
inline constexpr const char calibDataKey[] = "MVXXPCCalibData";
inline constexpr const char calibCdgPathKey[] = "cdgPath";

} // namespace mvxxpc
