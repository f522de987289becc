/*
 * Fixes the byte layout of what passes between the application and the SDK. Requests travel in
 * const records that the caller fills, and answers come back in records that the caller provides,
 * except for measurement data, which the SDK allocates and takes back. Fields named after an
 * offset or a fixed value hold their place, so that the fields around them stay where they belong.
 * The static_asserts turn a moved field or a changed size into a build error instead of wrong data
 * at run time. The library is initialised once before the table is used and finalized before it is
 * unloaded.
 */
#pragma once

// The C interface of the ACCEL measurement SDK that drives a printer's
// SpectroProofer: the table of 44 entry points that the library fills by
// position, the records that cross between the application and the SDK, and
// the entry points through which the SDK calls back. Plain C layouts (natural
// alignment, little-endian, 8-byte pointers); shared by the application and
// the stand-in SDK, so both agree on every offset.

#include <cstddef>
#include <cstdint>

extern "C" {

// Status codes are unsigned 32-bit values, 0 for success.
using ACCEL_Status = std::uint32_t;

// --- Session records ---------------------------------------------------------

struct ACCEL_InformationStruct
{
    std::int32_t unknown0;
    std::int32_t prooferPresence; // 0: no SpectroProofer mounted
    // This tail of 128 ints, 512 bytes, closes many of the records and counts in their agreed
    // size, so it stays even though nothing here names its contents. 8 + 512 gives the 520 checked
    // below.
    std::int32_t reserved[128];
};
static_assert(sizeof(ACCEL_InformationStruct) == 520);

struct ACCEL_AccelStatusStruct
{
    std::int32_t values[5];
    std::int32_t reserved[128];
};
static_assert(sizeof(ACCEL_AccelStatusStruct) == 532);

// The 32 text bytes leave the length on an 8-byte boundary, so an array of these has no gaps and
// element i starts at 40 * i.
struct ACCEL_DetailText
{
    char text[32];
    std::uint64_t length;
};
static_assert(sizeof(ACCEL_DetailText) == 40);

struct ACCEL_AccelDetailStruct
{
    std::int32_t unknown0;
    // Test each bit with a mask: when both flags are set the value is 3, which equals neither 1
    // nor 2.
    std::uint32_t connectionStatus; // bit 0 and bit 1: the two connection flags
    std::int32_t mStatus;
    std::int32_t mErrorCode;
    std::int32_t mILSErorCode; // error of the inline measurement unit, 0 when none
    std::uint32_t flags;
    std::int32_t unknown24;
    std::uint32_t unknown28[5];
    // Five elements of 40 bytes run from 48 to 248, the offset that the next field carries in its
    // name.
    ACCEL_DetailText texts[5];
    std::int32_t unknown248[2];
    char text[1024];
    std::uint64_t textLength;
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_AccelDetailStruct, texts) == 48);
static_assert(offsetof(ACCEL_AccelDetailStruct, text) == 256);
static_assert(offsetof(ACCEL_AccelDetailStruct, textLength) == 1280);
static_assert(sizeof(ACCEL_AccelDetailStruct) == 1800);

struct ACCEL_PrinterStatusStruct
{
    std::int32_t unknown0;
    std::int32_t printerState;
    std::int32_t errorCode;
    char text[1024];
    // The three ints and the text end at 1036, so 4 bytes of padding are inserted to align this
    // 64-bit length at 1040.
    std::uint64_t textLength;
    std::int32_t unknown1048;
    // One int shorter than in the other records: together with `unknown1048` the tail is 128 ints
    // again, and 1048 + 4 + 508 gives 1560.
    std::int32_t reserved[127];
};
static_assert(offsetof(ACCEL_PrinterStatusStruct, textLength) == 1040);
static_assert(sizeof(ACCEL_PrinterStatusStruct) == 1560);

// --- Document records --------------------------------------------------------

struct ACCEL_DocStruct
{
    std::int32_t version;            // 1
    std::int32_t documentNumber;
    std::int32_t unit;               // 1
    std::int32_t kind;               // 2
    std::int32_t zero16;
    std::int32_t labelResolutionX;   // label action 2 only
    std::int32_t labelResolutionY;
    // Lengths are whole hundredths of a millimetre, so a page 210 mm wide is 21000.
    std::int32_t pageWidth;          // 0.01 mm
    std::int32_t pageHeight;
    std::int32_t zero36;
    std::int32_t zero40;
    std::int32_t labelPageWidth;     // label action 2 only
    std::int32_t labelPageHeight;
    char documentName[1024];
    // The name ends at 1076, so 4 bytes of padding come before this length. `userName` starts at
    // 1088 and ends at 2112, already a multiple of 8, and needs none.
    std::uint64_t documentNameLength;
    char userName[1024];
    std::uint64_t userNameLength;
    std::uint32_t sixty;             // 60
    std::int32_t firstFlag;
    std::int32_t airDrying;          // 30 with drying action 2
    std::int32_t fanDrying;          // 60 with drying action 1
    std::int32_t measureFlag;
    std::int32_t labelFlag;
    std::int32_t applicationLabel;   // label action 1
    std::int32_t zero2148;
    std::int32_t zero2152;
    // Ends at 2668. The 64-bit lengths give the whole record 8-byte alignment, so 4 more bytes at
    // the end round the size up to 2672.
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_DocStruct, documentName) == 52);
static_assert(offsetof(ACCEL_DocStruct, documentNameLength) == 1080);
static_assert(offsetof(ACCEL_DocStruct, userName) == 1088);
static_assert(offsetof(ACCEL_DocStruct, userNameLength) == 2112);
static_assert(offsetof(ACCEL_DocStruct, sixty) == 2120);
static_assert(offsetof(ACCEL_DocStruct, reserved) == 2156);
static_assert(sizeof(ACCEL_DocStruct) == 2672);

struct ACCEL_JobStatusStruct
{
    std::int32_t unknown0;
    std::int32_t unknown4;
    std::int32_t jobState;
    std::int32_t pageNumber;
    std::int32_t printingProgress;
    std::int32_t pagesPrinting;      // 0 while data is still being sent
    std::int32_t airDryingProgress;
    std::int32_t airDryingSeconds;
    std::int32_t fanDryingProgress;
    std::int32_t fanDryingSeconds;
    std::int32_t measuringProgress;
    std::int32_t groupNumber;
    std::int32_t groupCount;
    std::uint32_t unknown52;
    char busyText[512];
    // The text runs from 56 to 568, already a multiple of 8, so no padding comes before this
    // length.
    std::uint64_t busyTextLength;    // > 0: the printer is busy
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_JobStatusStruct, busyTextLength) == 568);
static_assert(sizeof(ACCEL_JobStatusStruct) == 1088);

struct ACCEL_CreateChartStruct
{
    std::int32_t version;            // 1
    std::int32_t unit;               // 1
    std::int32_t kind;               // 2
    std::int32_t patchCount;
    std::int32_t resolutionX;
    std::int32_t resolutionY;
    std::int32_t patchWidth;         // 0.01 mm
    std::int32_t patchHeight;
    // All 32 bytes belong to the layout although only the first three are nonzero; they carry the
    // record from 32 to 64.
    std::uint8_t background[32];     // 255, 255, 255, 0, then zeros
    std::int32_t patchCountX;
    std::int32_t pageMargins[4];     // top, left, bottom, right
    std::int32_t pageMarginsAgain[4];
    std::int32_t pageWidth;
    std::int32_t pageHeight;
    std::int32_t zero108;
    std::int32_t zero112;
    // The order differs from `pageMargins`: index 1 is the bottom here and the left there, so the
    // two arrays cannot be copied into each other.
    std::int32_t chartMargins[4];    // top, bottom, left, right
    std::int32_t twoFiftySix;        // 256
    // At 4 bytes per patch, 100 patches need 400 bytes here. The record holds only the address, so
    // the array must stay alive and unchanged while the SDK works on the chart.
    const std::uint8_t *patchValues; // 4 bytes per patch
    std::int32_t bytesPerPatch;      // 4
    std::int32_t one148;             // 1
    std::int32_t zero152;
    // Ends at 668; the pointer above gives the record 8-byte alignment, which pads it to 672.
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_CreateChartStruct, patchCountX) == 64);
static_assert(offsetof(ACCEL_CreateChartStruct, pageWidth) == 100);
static_assert(offsetof(ACCEL_CreateChartStruct, chartMargins) == 116);
static_assert(offsetof(ACCEL_CreateChartStruct, patchValues) == 136);
static_assert(offsetof(ACCEL_CreateChartStruct, reserved) == 156);
static_assert(sizeof(ACCEL_CreateChartStruct) == 672);

struct ACCEL_ArtificialDryingStruct
{
    std::int32_t version;            // 1
    std::int32_t unit;               // 1
    std::int32_t seconds;
    std::int32_t duty;
    std::int32_t position;           // 0.01 mm
    std::int32_t reserved[128];
};
static_assert(sizeof(ACCEL_ArtificialDryingStruct) == 532);

// No field is wider than 4 bytes, so the record packs into an array without padding.
// ACCEL_MeasurementStruct relies on this: its chart i starts at 40 + 552 * i.
struct ACCEL_MeasurementChartStruct
{
    std::int32_t zero0;
    std::int32_t one4;               // 1
    std::int32_t zero8;
    std::int32_t patchCountX;
    std::int32_t patchRows;
    std::int32_t patchWidth;         // 0.01 mm
    std::int32_t patchHeight;
    std::int32_t left;               // chart margin left
    // Vertically this is the middle of the first patch row, while `left` is the plain margin. A
    // top margin of 1000 and a patch height of 800 give 1400.
    std::int32_t firstRowCentre;     // chart margin top + patch height / 2
    std::int32_t one36;              // 1
    std::int32_t reserved[128];
};
static_assert(sizeof(ACCEL_MeasurementChartStruct) == 552);

struct ACCEL_MeasurementSpotStruct
{
    std::int32_t values[4];
    std::int32_t reserved[128];
};
static_assert(sizeof(ACCEL_MeasurementSpotStruct) == 528);

// At about 1.1 MB this record is large for a stack frame, above all on a worker thread, so it
// belongs on the heap.
struct ACCEL_MeasurementStruct
{
    std::int32_t version;            // 1
    std::int32_t pageNumber;
    std::int32_t unit;               // 1
    std::int32_t zero12;
    std::int32_t one16;              // 1
    std::int32_t zero20;
    std::int32_t zero24;
    std::int32_t zero28;
    // Goes together with `chartCount`: both are 1 for a measured page and both 0 otherwise.
    std::int32_t measure;            // 1; 0 without measurement
    std::int32_t chartCount;         // 1; 0 without measurement
    // The array is part of the record at full length whatever `chartCount` says, and the last
    // usable index is 1023. 1024 * 552 = 565248 bytes put `spotCount` at 565288.
    ACCEL_MeasurementChartStruct charts[1024];
    std::int32_t spotCount;
    // Starts at 565292, which is aligned to 4 bytes but not to 8. That holds because a spot
    // consists of 32-bit ints; a pointer or a 64-bit field in it would shift the array.
    ACCEL_MeasurementSpotStruct spots[1024];
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_MeasurementStruct, charts) == 40);
static_assert(offsetof(ACCEL_MeasurementStruct, spotCount) == 565288);
static_assert(offsetof(ACCEL_MeasurementStruct, spots) == 565292);
static_assert(offsetof(ACCEL_MeasurementStruct, reserved) == 1105964);
static_assert(sizeof(ACCEL_MeasurementStruct) == 1106476);

struct ACCEL_MeasurementDataStruct
{
    std::int32_t unknown[5];
    std::int32_t patchCount;
    std::int32_t measuredCount;
    std::int32_t unknown28;
    // Copy the bytes before the record goes back through DeallocMeasurementData; after that
    // neither the record nor this pointer may be used.
    const std::uint8_t *data;
    std::uint64_t length;
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_MeasurementDataStruct, data) == 32);
static_assert(sizeof(ACCEL_MeasurementDataStruct) == 560);

struct ACCEL_ImageStruct
{
    std::int32_t version;            // 1
    std::int32_t unit;               // 1
    std::int32_t kind;               // 2
    std::int32_t bytesPerPixel;      // 4
    std::int32_t resolutionX;
    std::int32_t resolutionY;
    std::int32_t width;              // pixels
    std::int32_t height;
    // Distance in bytes from one row start to the next. At 4 bytes per pixel, a row of 100 pixels
    // needs at least 400.
    std::int32_t bytesPerRow;
    std::int32_t zero36;
    std::int32_t offsetX;
    std::int32_t offsetY;
    // An image without a name passes null and 0 together; the pointer takes its 8 bytes either
    // way.
    const char *name;                // null
    std::uint64_t nameLength;        // 0
    const std::uint8_t *pixels;
    std::uint64_t pixelsLength;
    std::int32_t zero80;
    std::int32_t zero84;
    std::int32_t reserved[128];
};
static_assert(offsetof(ACCEL_ImageStruct, name) == 48);
static_assert(offsetof(ACCEL_ImageStruct, pixels) == 64);
static_assert(offsetof(ACCEL_ImageStruct, reserved) == 88);
static_assert(sizeof(ACCEL_ImageStruct) == 600);

// Records the SDK hands to the chart entry points (only these fields are read).
struct ACCEL_ChartStartRecord
{
    std::int32_t unknown[8];
    std::int32_t printAreaWidth;     // pixels
    std::int32_t printAreaHeight;
};
// Only the offset is checked. Nothing here fixes the full size of the SDK's record, so read it
// through the pointer and don't copy it by sizeof.
static_assert(offsetof(ACCEL_ChartStartRecord, printAreaWidth) == 32);

struct ACCEL_ChartBandRecord
{
    std::int32_t unknown[4];
    const std::uint8_t *pixels;
    std::int32_t unknown24[2];
    std::int32_t width;              // pixels
    std::int32_t unknown36;
    // Rows may be further apart than their pixels need, so step from row to row by this value and
    // not by one computed from `width`.
    std::int32_t bytesPerRow;
    std::int32_t firstRow;
    std::int32_t rowCount;
};
static_assert(offsetof(ACCEL_ChartBandRecord, pixels) == 16);
static_assert(offsetof(ACCEL_ChartBandRecord, width) == 32);
static_assert(offsetof(ACCEL_ChartBandRecord, bytesPerRow) == 40);
static_assert(offsetof(ACCEL_ChartBandRecord, rowCount) == 48);

// --- Entry points ------------------------------------------------------------

// Called by the SDK on its status thread: (pointer, count, context).
using ACCEL_StatusEntry = ACCEL_Status (*)(void *, std::int32_t, void *context);
// Called by the SDK during CreateChart: (pointer, count, record, context).
using ACCEL_ChartEntry = ACCEL_Status (*)(void *, std::int32_t, const void *record, void *context);

using ACCEL_Handle = void *;
using ACCEL_Text = const char *; // UTF-8 bytes, followed by their byte length

// The order of the members is the contract: the library fills them by index, so a member added,
// removed or swapped makes calls land in the wrong function.
struct ACCEL_Function
{
    // Answers the handle that the session entries take as their first argument, not a status as
    // most entries do.
    ACCEL_Handle (*Initialize)(std::int32_t);                                                    // 0
    // The length counts UTF-8 bytes and not characters: "ü" counts as 2.
    ACCEL_Status (*SetPrinter)(ACCEL_Handle, ACCEL_Text, std::uint64_t);                         // 1
    ACCEL_Status (*Finalize)(ACCEL_Handle, std::int32_t);                                        // 2
    ACCEL_Status (*CreateDoc)(ACCEL_Handle, std::int32_t *);                                     // 3
    ACCEL_Status (*DeleteDoc)(ACCEL_Handle, std::int32_t);                                       // 4
    ACCEL_Status (*StartDoc)(ACCEL_Handle, std::int32_t, const ACCEL_DocStruct *);               // 5
    ACCEL_Status (*EndDoc)(ACCEL_Handle, std::int32_t);                                          // 6
    // The last argument comes back as the entry's context on the SDK's status thread. What it
    // points to must outlive the callbacks and be guarded if other threads use it too.
    ACCEL_Status (*PrintDoc)(ACCEL_Handle, std::int32_t, ACCEL_StatusEntry, void *);             // 7
    ACCEL_Status (*StopStatusCallBack)(ACCEL_Handle, std::int32_t);                              // 8
    ACCEL_Status (*CancelDoc)(ACCEL_Handle, std::int32_t);                                       // 9
    ACCEL_Status (*StartPage)(ACCEL_Handle, std::int32_t, const ACCEL_ArtificialDryingStruct *, std::uint64_t,
                              const ACCEL_MeasurementStruct *, std::uint64_t);                   // 10
    ACCEL_Status (*Write)(ACCEL_Handle, std::int32_t, const std::uint8_t *, std::uint64_t);      // 11
    ACCEL_Status (*EndPage)(ACCEL_Handle, std::int32_t);                                         // 12
    // Declared without arguments or result, as are entries 20, 33 and 36 to 43. They still need
    // their slots: without this one, `Open` would move from 14 to 13 and the later entries with
    // it.
    void (*SetIOPath)();                                                                         // 13
    ACCEL_Status (*Open)(ACCEL_Handle, std::int32_t, ACCEL_Text, std::uint64_t);                 // 14
    ACCEL_Status (*GetInformation)(ACCEL_Handle, ACCEL_InformationStruct *);                     // 15
    ACCEL_Status (*GetJobStatus)(ACCEL_Handle, std::int32_t, ACCEL_JobStatusStruct *);           // 16
    ACCEL_Status (*GetPrinterStatus)(ACCEL_Handle, ACCEL_PrinterStatusStruct *);                 // 17
    ACCEL_Status (*GetAccelStatus)(ACCEL_Handle, ACCEL_AccelStatusStruct *);                     // 18
    ACCEL_Status (*GetAccelDetail)(ACCEL_Handle, ACCEL_AccelDetailStruct *);                     // 19
    void (*GetTakeupStatus)();                                                                   // 20
    // The record belongs to the SDK's allocator, so it goes back through entry 22 and not through
    // delete or free.
    ACCEL_MeasurementDataStruct *(*AllocMeasurementData)(ACCEL_Handle, std::int32_t, std::int32_t, std::int32_t,
                                                         std::int32_t);                          // 21
    ACCEL_Status (*DeallocMeasurementData)(ACCEL_Handle, std::int32_t, ACCEL_MeasurementDataStruct *); // 22
    ACCEL_Status (*SetLabelImage)(ACCEL_Handle, std::int32_t, std::int32_t, const ACCEL_ImageStruct *,
                                  std::uint64_t);                                                // 23
    ACCEL_Status (*DrawLabel)(ACCEL_Handle, std::int32_t, std::int32_t);                         // 24
    ACCEL_Status (*SetLabelOffset)(ACCEL_Handle, std::int32_t, std::int32_t, std::int32_t, std::int32_t); // 25
    ACCEL_Status (*EndLabel)(ACCEL_Handle, std::int32_t, std::int32_t);                          // 26
    ACCEL_Status (*Close)(ACCEL_Handle);                                                         // 27
    // The band entry comes before the start and end entries. All three have the same type, so
    // swapped arguments would still compile.
    ACCEL_Status (*CreateChart)(ACCEL_Handle, std::int32_t, const ACCEL_CreateChartStruct *, void *, void *,
                                ACCEL_ChartEntry band, ACCEL_ChartEntry start, ACCEL_ChartEntry end,
                                void *context);                                                  // 28
    // This entry and entry 30 take no handle, because they act on the library as a whole.
    // MVXAccelManager calls this one right after the table is filled and entry 30 just before
    // unloading.
    ACCEL_Status (*LoadLibraryInitialize)(std::int32_t, ACCEL_Text, std::uint64_t, ACCEL_Text, std::uint64_t,
                                          std::uint32_t, std::int32_t);                          // 29
    ACCEL_Status (*FreeLibraryFinalize)(std::int32_t);                                           // 30
    ACCEL_Status (*SetDriverName)(ACCEL_Handle, std::int32_t, ACCEL_Text, std::uint64_t);        // 31
    ACCEL_Status (*SetOSVersion)(ACCEL_Handle, std::int32_t, ACCEL_Text, std::uint64_t);         // 32
    void (*AllocConvertMeasurementData)();                                                       // 33
    ACCEL_Status (*SetMediaGlobalCode)(ACCEL_Handle, std::int32_t, ACCEL_Text, std::uint64_t);   // 34
    ACCEL_Status (*SetStatusCallBackIntervalTime)(ACCEL_Handle, std::int32_t, std::int32_t);     // 35
    void (*StartConnection)();                                                                   // 36
    void (*EndConnection)();                                                                     // 37
    void (*GetPaperDetection)();                                                                 // 38
    void (*StartPageManualChart)();                                                              // 39
    void (*AllocMeasurementDataAtIndex)();                                                       // 40
    void (*AllocMeasurementDataLegacy)();                                                        // 41
    void (*AllocConvertMeasurementDataAtIndex)();                                                // 42
    void (*AllocConvertMeasurementDataLegacy)();                                                 // 43
};
// 44 pointers of 8 bytes give 352. Two swapped members would keep that size, so the checks below
// also pin three single entries, at 88, 224 and 280.
static_assert(sizeof(ACCEL_Function) == 352);
static_assert(offsetof(ACCEL_Function, Write) == 11 * 8);
static_assert(offsetof(ACCEL_Function, CreateChart) == 28 * 8);
static_assert(offsetof(ACCEL_Function, SetStatusCallBackIntervalTime) == 35 * 8);

// The one exported symbol: fills `table` (of `size` bytes) by position.
using ACCEL_LoadFunctionEntry = ACCEL_Status (*)(void *library, ACCEL_Function *table, std::uint64_t size);

} // extern "C"

// Status codes the application gives its own meaning.
namespace accel {
inline constexpr ACCEL_Status badPageGeometry = 0x20001;
inline constexpr ACCEL_Status missingArgument = 0x20002;
inline constexpr ACCEL_Status pageNotFinished = 0x400002;
inline constexpr ACCEL_Status runFailed = 0x800001;
inline constexpr ACCEL_Status runEnded = 0x800002;
inline constexpr ACCEL_Status noProofer = 0x800003;
// Five hex digits, not six: 0x8FFFE is smaller than the 0x800001 to 0x800003 above, so these codes
// form no ordered range.
inline constexpr ACCEL_Status measuringUnitUnavailable = 0x8FFFE;
// Signed like `jobState` in ACCEL_JobStatusStruct; it is a job state and not a status code.
inline constexpr std::int32_t unknownJobState = 0xF00;
} // namespace accel
