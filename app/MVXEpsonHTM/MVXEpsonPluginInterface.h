#pragma once

// The C interface of an Epson halftone plug-in: its entry points and the records
// they take. Plain C++ without Qt: the application (64-bit), the plug-in service
// (also built 32-bit) and our stand-in plug-ins all include it. Records are
// naturally aligned; pointers and texts (NUL-terminated UTF-8) are 8 bytes in a
// 64-bit build and 4 in a 32-bit one, and the checks at the end hold both layouts.
//
// Every entry point returns a 32-bit status, 0 for success; the plug-in hands its
// printer data, in order, to the spool callback of the job options, only from
// within its entry points, and keeps no pointer into a record after the call.

#include <cstddef>
#include <cstdint>

extern "C" {

// (context from tagOPTION, bytes, length) -> 1 when the bytes were taken, 0 otherwise.
typedef std::int32_t (*MVXEpsonSpoolCallback)(void *context, const std::uint8_t *bytes, std::int32_t length);

struct tagPOINT
{
    std::int32_t first;
    std::int32_t second;
};

// Job options.
struct tagOPTION
{
    const char *htPath;
    const char *mwPath;
    std::int32_t resourceID;
    MVXEpsonSpoolCallback spool;
    void *context;
};

// Remote commands: bytes and their number.
struct tagRCMDSTRUCT
{
    const std::uint8_t *bytes;
    std::uint32_t count;
};

struct tagCUTCMD
{
    std::uint16_t kind; // 1
    std::uint16_t option;
    std::int32_t top;
    std::int32_t bottom;
};

struct tagTRIMINFO
{
    std::int32_t kind; // 1
    std::int32_t baseAreaWidth;
    std::int32_t baseAreaHeight;
    std::int32_t baseAreaExWidth;
    std::int32_t baseAreaExHeight;
    std::int32_t layoutOffsetFirst;
    std::int32_t layoutOffsetSecond;
};

// Media options; `flags` has one bit per value that is set (MVXEpsonMediaOptionFlag).
struct tagMEDIAOPT
{
    std::uint16_t kind; // 3
    std::uint16_t reserved;
    std::uint32_t flags;
    std::int32_t densityAdjustment;
    std::int16_t feedingOffset;
    std::int16_t pathDelayTime;
    std::uint16_t paperThickness;
    std::uint16_t vacuumIntensity;
    std::int32_t cuttingAdjustment;
    std::int16_t pageDelayTime;
    std::uint16_t platenGapMode;
    std::uint16_t feedRollerType;
    std::int16_t autoDuplexDelayTime;
    std::uint16_t rollTensionMode;
    std::uint16_t numOverprint;
};

enum MVXEpsonMediaOptionFlag : std::uint32_t {
    MVXEpsonMediaOptionDensityAdjustment = 0x1,
    MVXEpsonMediaOptionFeedingOffset = 0x2,
    MVXEpsonMediaOptionPathDelayTime = 0x4,
    MVXEpsonMediaOptionPaperThickness = 0x8,
    MVXEpsonMediaOptionVacuumIntensity = 0x10,
    MVXEpsonMediaOptionCuttingAdjustment = 0x20,
    MVXEpsonMediaOptionPageDelayTime = 0x40,
    MVXEpsonMediaOptionPlatenGapMode = 0x80,
    MVXEpsonMediaOptionFeedRollerType = 0x100,
    MVXEpsonMediaOptionAutoDuplexDelayTime = 0x200,
    MVXEpsonMediaOptionRollTensionMode = 0x400,
    MVXEpsonMediaOptionNumOverprint = 0x800,
};

// Job data: texts with their byte lengths (null and 0 when absent).
struct tagJOBDATA
{
    std::uint16_t kind; // 4
    std::uint16_t reserved;
    const std::uint8_t *inkSetData;
    std::int32_t inkSetDataLength;
    const char *ownerName;
    std::int32_t ownerNameLength;
    const char *documentName;
    std::int32_t documentNameLength;
    const char *hostName;
    std::int32_t hostNameLength;
    std::int32_t hostNameType;
    std::uint32_t jobID;
    const char *vendorInfo;
    std::int32_t vendorInfoLength;
    const char *osVersionInfo;
    std::int32_t osVersionInfoLength;
    const char *mediaInfo;
    std::int32_t mediaInfoLength;
};

struct tagHEADINFO;

// Calibration data of the print structure (calibration models, in the application only).
struct tagBRSData_3
{
    std::int32_t kind; // 3
    const void *reserved1;
    const void *reserved2;
    const char *cdgPath;
    const void *reserved3;
    std::int32_t reserved4;
    const void *reserved5;
    std::int32_t reserved6;
    const char *ipAddress;
    const char *lpszDirectoryPath;
};

struct _tagPRTSTRUCT3
{
    std::uint16_t kind; // 11
    std::uint16_t reserved0;
    std::int32_t inputFormat;
    std::int32_t outputFormat;
    tagPOINT sourceResolution;
    tagPOINT printResolution;
    tagPOINT paperSize;
    tagPOINT printSize;
    tagPOINT extendedPrintArea;
    tagPOINT margins;
    std::int32_t mediaType;
    std::int32_t colorDepth;
    std::int32_t numCopies;
    std::uint32_t microWeave;
    std::uint32_t extendedOptions;
    std::int32_t reserved80;
    std::int32_t mediaSource;
    std::int32_t mediaSize;
    std::int16_t reserved92; // -1
    std::uint16_t reserved94;
    const tagRCMDSTRUCT *remoteCommand;
    std::int32_t lutFormat;
    const tagCUTCMD *cutCommand;
    std::int32_t trimLeftMargin;
    const char *sbString;
    const tagMEDIAOPT *mediaOptions;
    const tagJOBDATA *jobData;
    const tagTRIMINFO *trimInfo;
    std::int32_t outputTrayID;
    const tagHEADINFO *headInfo;
    std::uint32_t extendedOptions2;
    const char *reserved184;
    const tagBRSData_3 *calibrationData;
    const void *reserved200[3];
};

// Halftone structure of a page.
struct tagHTSTRUCT3
{
    std::uint16_t kind; // 5
    std::uint16_t reserved0;
    std::int32_t colorCorrection;
    std::int32_t reserved8;
    std::int32_t halftoneType;
    std::int32_t brightness;
    std::int32_t contrast;
    std::int32_t saturation;
    std::int32_t rStrength;
    std::int32_t gStrength;
    std::int32_t bStrength;
    std::int32_t gamma;
    std::int32_t osCMM;
    const void *reserved48;
    const char *reservedText;
    const void *reservedPointers[4];
    std::uint32_t pageOption;
    std::int32_t remainingPages;
};

struct _RECT
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct tagBANDDATA
{
    std::int32_t widthBytes;
    const std::uint8_t *bits; // the band's first row
};

struct tagPAGEABORT
{
    std::int32_t first;  // 1
    std::int32_t second; // 1
};

struct tagBANDTRAILER
{
    std::uint8_t reserved[12];
};

// Calibration request of the print-head calibration step.
struct tagCALIBREQUEST
{
    std::int32_t kind; // 1
    const char *isvPath;
    std::int32_t tcpIpConnection; // 0 or 1
    const char *ipAddress;
    const char *lpszDirectoryPath;
};

typedef std::int32_t (*MVXEpsonInitJobFn)(void **handle, _tagPRTSTRUCT3 *print, tagOPTION *options);
typedef std::int32_t (*MVXEpsonInitPageFn)(void *handle, tagHTSTRUCT3 *halftone);
typedef std::int32_t (*MVXEpsonBandOutFn)(void *handle, _RECT *clip, tagBANDDATA *band, void *reserved, _RECT *bandRect,
                                          tagBANDTRAILER *trailer);
typedef std::int32_t (*MVXEpsonTerminatePageFn)(void *handle);
typedef std::int32_t (*MVXEpsonTerminatePageExFn)(void *handle, tagPAGEABORT *abort);
typedef std::int32_t (*MVXEpsonDestroyJobFn)(void *handle);
typedef std::int32_t (*MVXEpsonGetCalibDataFn)(tagCALIBREQUEST *request, const char *xioPluginPath);

} // extern "C"

// The layouts the plug-ins are built against, in both pointer widths.
#define MVX_EPSON_LAYOUT(type, field, at64, at32) \
    static_assert(offsetof(type, field) == (sizeof(void *) == 8 ? (at64) : (at32)), #type "." #field)
#define MVX_EPSON_SIZE(type, size64, size32) \
    static_assert(sizeof(type) == (sizeof(void *) == 8 ? (size64) : (size32)), "sizeof " #type)

MVX_EPSON_SIZE(tagOPTION, 40, 20);
MVX_EPSON_LAYOUT(tagOPTION, resourceID, 16, 8);
MVX_EPSON_LAYOUT(tagOPTION, spool, 24, 12);
MVX_EPSON_LAYOUT(tagOPTION, context, 32, 16);
MVX_EPSON_SIZE(tagRCMDSTRUCT, 16, 8);
MVX_EPSON_SIZE(tagCUTCMD, 12, 12);
MVX_EPSON_SIZE(tagTRIMINFO, 28, 28);
MVX_EPSON_SIZE(tagMEDIAOPT, 36, 36);
MVX_EPSON_LAYOUT(tagMEDIAOPT, cuttingAdjustment, 20, 20);
MVX_EPSON_LAYOUT(tagMEDIAOPT, numOverprint, 34, 34);
MVX_EPSON_SIZE(tagJOBDATA, 128, 68);
MVX_EPSON_LAYOUT(tagJOBDATA, inkSetData, 8, 4);
MVX_EPSON_LAYOUT(tagJOBDATA, ownerName, 24, 12);
MVX_EPSON_LAYOUT(tagJOBDATA, hostNameType, 68, 36);
MVX_EPSON_LAYOUT(tagJOBDATA, jobID, 72, 40);
MVX_EPSON_LAYOUT(tagJOBDATA, vendorInfo, 80, 44);
MVX_EPSON_LAYOUT(tagJOBDATA, mediaInfoLength, 120, 64);
MVX_EPSON_SIZE(tagBRSData_3, 80, 40);
MVX_EPSON_LAYOUT(tagBRSData_3, cdgPath, 24, 12);
MVX_EPSON_LAYOUT(tagBRSData_3, ipAddress, 64, 32);
MVX_EPSON_LAYOUT(tagBRSData_3, lpszDirectoryPath, 72, 36);
MVX_EPSON_SIZE(_tagPRTSTRUCT3, 224, 160);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, extendedPrintArea, 44, 44);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, reserved92, 92, 92);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, remoteCommand, 96, 96);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, lutFormat, 104, 100);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, cutCommand, 112, 104);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, trimLeftMargin, 120, 108);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, sbString, 128, 112);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, mediaOptions, 136, 116);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, jobData, 144, 120);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, trimInfo, 152, 124);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, outputTrayID, 160, 128);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, headInfo, 168, 132);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, extendedOptions2, 176, 136);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, reserved184, 184, 140);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, calibrationData, 192, 144);
MVX_EPSON_LAYOUT(_tagPRTSTRUCT3, reserved200, 200, 148);
MVX_EPSON_SIZE(tagHTSTRUCT3, 104, 80);
MVX_EPSON_LAYOUT(tagHTSTRUCT3, osCMM, 44, 44);
MVX_EPSON_LAYOUT(tagHTSTRUCT3, reserved48, 48, 48);
MVX_EPSON_LAYOUT(tagHTSTRUCT3, pageOption, 96, 72);
MVX_EPSON_LAYOUT(tagHTSTRUCT3, remainingPages, 100, 76);
MVX_EPSON_SIZE(_RECT, 16, 16);
MVX_EPSON_SIZE(tagBANDDATA, 16, 8);
MVX_EPSON_SIZE(tagPAGEABORT, 8, 8);
MVX_EPSON_SIZE(tagBANDTRAILER, 12, 12);
MVX_EPSON_SIZE(tagCALIBREQUEST, 40, 20);
MVX_EPSON_LAYOUT(tagCALIBREQUEST, isvPath, 8, 4);
MVX_EPSON_LAYOUT(tagCALIBREQUEST, ipAddress, 24, 12);
MVX_EPSON_LAYOUT(tagCALIBREQUEST, lpszDirectoryPath, 32, 16);

#undef MVX_EPSON_LAYOUT
#undef MVX_EPSON_SIZE
