// A GARO instance: creation, its settings and the print-setting record.

#include "GAROLibHandle.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Raster format of each ColorMode: colour space, planes per row, the plane
// slots used (bit s = slot s) and their bits per pixel.
struct RasterFormat
{
    char colorSpace;
    // Equals the number of bits set in `slots` in every row of the table. The image transfer ends
    // a row with "W" at the plane whose position matches this count, so a count above the used
    // slots would leave rows without that ending.
    uint8_t planeCount;
    uint16_t slots;
    uint8_t depth;
};

// ORs one bit per listed slot, so order and repeats make no difference: {0, 1, 3, 5} gives 1 + 2 +
// 8 + 32 = 43. Slots must stay below 16 to fit the result.
constexpr uint16_t slotBits(std::initializer_list<int> slots)
{
    uint16_t bits = 0;
    for (const int slot : slots)
        bits |= uint16_t(1u << slot);
    return bits;
}

// Indexed by ColorMode - 1, so a row's position is its mode number and a new mode can only be
// appended. The upper limit of valid modes follows from the table's size.
constexpr RasterFormat rasterFormats[] = {
    {'f', 1, slotBits({0}), 8},                         // 1 gray
    {'f', 1, slotBits({0}), 10},                        // 2 gray, 10 bits
    {'f', 3, slotBits({8, 9, 10}), 8},                  // 3 RGB
    {'f', 3, slotBits({8, 9, 10}), 10},                 // 4 RGB, 10 bits
    {'g', 4, slotBits({0, 1, 3, 5}), 8},                // 5
    {'g', 1, slotBits({0}), 1},                         // 6
    {'g', 4, slotBits({0, 1, 3, 5}), 1},                // 7
    {'g', 6, slotBits({0, 1, 2, 3, 4, 5}), 1},          // 8
    {'g', 7, slotBits({0, 1, 2, 3, 4, 5, 6}), 1},       // 9
    {'g', 8, slotBits({0, 1, 2, 3, 4, 5, 6, 7}), 1},    // 10
    {'g', 11, slotBits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1}, // 11
    {'g', 7, slotBits({0, 1, 3, 5, 8, 9, 10}), 1},      // 12
};

// ColorMode 7 on printers with 8 or 12 inks prints as 9 or 11.
int effectiveColorMode(int colorMode, int printerColors)
{
    // The replacement modes keep 1 bit per pixel but use more slots: mode 7 sends 4 planes, 9
    // sends 7 and 11 sends 11.
    if (colorMode == 7 && printerColors == 8)
        return 9;
    if (colorMode == 7 && printerColors == 12)
        return 11;
    // Everything else passes through unchanged, out-of-range numbers included; the caller checks
    // the range.
    return colorMode;
}

// Takes the array by reference so that `sizeof` yields 33 rather than a pointer's size. Longer
// text is cut to 32 bytes, and shorter text is padded with zeros, so nothing of an earlier value
// remains.
void copyText(char (&field)[33], const char *text)
{
    std::strncpy(field, text, sizeof field - 1);
    // strncpy writes no terminator when the text has 32 bytes or more.
    field[sizeof field - 1] = '\0';
}

// Entries are released with `free`, so they must come from malloc or its relatives. An empty list
// is fine.
void freePJLList(GAROLib_PJLEntry_t_ *entry)
{
    while (entry != nullptr) {
        // Read before the entry is freed; afterwards its link may no longer be touched.
        GAROLib_PJLEntry_t_ *const next = entry->Next;
        std::free(entry);
        entry = next;
    }
}

} // namespace

namespace garo {

// Overwrites what the low-level setters stored for the same fields, so those must be called after
// it to have an effect.
void applyPrintSetting(GAROLib_Handle_t_ *garo, const GAROLib_PrintSetting_t_ &setting)
{
    garo->marginTop = int16_t(setting.MarginTop);
    garo->marginLeft = int16_t(setting.MarginLeft);
    garo->marginBottom = int16_t(setting.MarginBottom);
    garo->marginRight = int16_t(setting.MarginRight);
    // One pair feeds both the raster commands and the PJL header; only the low-level setters can
    // make the two differ.
    garo->printerResolution[0] = garo->graphicResolution[0] = setting.HResolution;
    garo->printerResolution[1] = garo->graphicResolution[1] = setting.VResolution;
    garo->paperWidth = int32_t(setting.PaperWidth);
    garo->paperLength = int32_t(setting.PaperHeight);
    garo->orientation = setting.Orientation == 1 ? 1 : 0;

    // The length is bounded by the field, since a name that fills it may have no terminator.
    const size_t nameLength = strnlen(setting.PaperSizeName, sizeof setting.PaperSizeName);
    // An empty name leaves the paper name already in the instance.
    if (nameLength > 0) {
        std::memcpy(garo->paperName, setting.PaperSizeName, nameLength);
        garo->paperName[nameLength] = '\0';
    }

    // Clears every slot first, so that planes of an earlier setting don't survive. Going from
    // ColorMode 5 to 3, for example, slots 0, 1, 3 and 5 become unused before 8, 9 and 10 get
    // their depth.
    std::memset(garo->planeDepths, GAROLIB_DEPTH_UNUSED, sizeof garo->planeDepths);
    const int colorMode = effectiveColorMode(setting.ColorMode, setting.PrinterColors);
    // For a mode outside the table all slots stay unused, while colour space and plane count keep
    // their former values.
    if (colorMode >= 1 && colorMode <= int(std::size(rasterFormats))) {
        // ColorMode 7 with 12 printer colours becomes 11, thus index 10: 11 planes of 1 bit in
        // slots 0 to 10.
        const RasterFormat &format = rasterFormats[colorMode - 1];
        garo->colorSpace = format.colorSpace;
        garo->planeCount = format.planeCount;
        for (int slot = 0; slot < GAROLIB_PLANE_SLOTS; ++slot) {
            if (format.slots & (1u << slot))
                garo->planeDepths[slot] = format.depth;
        }
    }
    // Keeps the address, not a copy.
    garo->printSetting = &setting;
}

} // namespace garo

// Answers null when the write function is missing or memory runs out. A buffer size of zero or
// less leaves the buffer empty, which means unbuffered output.
GAROLib_Handle_t_ *GAROLib_Create(int32_t outputBufferSize, void *userContext, GAROLib_UserWriteFunc_t_ UserWriteFunc)
{
    if (UserWriteFunc == nullptr) {
        garo::preconditionFailed(__func__, "UserWriteFunc");
        return nullptr;
    }
    GAROLib_Handle_t_ *const garo = new (std::nothrow) GAROLib_Handle_t_;
    if (garo == nullptr)
        return nullptr;
    try {
        if (outputBufferSize > 0)
            garo->outputBuffer.resize(size_t(outputBufferSize));
    } catch (const std::bad_alloc &) {
        // The instance has no other owner yet, so it must be released here.
        delete garo;
        return nullptr;
    }
    garo->writeFunction = UserWriteFunc;
    garo->userContext = userContext;
    return garo;
}

// Accepts null. Frees the PJL list along with the instance, but doesn't call the write function:
// bytes still held in the output buffer are dropped.
void GAROLib_Free(GAROLib_Handle_t_ *inoutGAROLib)
{
    if (inoutGAROLib == nullptr)
        return;
    freePJLList(inoutGAROLib->extraPJL);
    delete inoutGAROLib;
}

// A null `run` returns to compressing rows one after the other. A runner must not return before
// all its tasks are done, because the group's rows are written out right after the call.
int32_t GAROLib_SetTaskRunner(GAROLib_Handle_t_ *inoutGAROLib, void *userContext, GAROLib_UserRunTasksFunc_t_ run)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->runTasks = run;
    inoutGAROLib->taskRunnerContext = userContext;
    return GAROLIB_OK;
}

// Resets the whole record, so it must be called before the caller fills in fields of its own. The
// defaults are 600 dpi, short edge and 8-bit RGB.
int32_t GAROLib_InitPrintSetting(GAROLib_PrintSetting_t_ *inPrintSetting)
{
    GAROLIB_REQUIRE(inPrintSetting, "inPrintSetting");
    *inPrintSetting = GAROLib_PrintSetting_t_{};
    inPrintSetting->HResolution = 600;
    inPrintSetting->VResolution = 600;
    inPrintSetting->Orientation = 1;
    inPrintSetting->ColorMode = 3;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetColorSpace(GAROLib_Handle_t_ *inoutGAROLib, int32_t colorSpace)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    // Only the low byte counts: 0x167 is stored as 0x67, 'g'.
    inoutGAROLib->colorSpace = char(colorSpace & 0xFF);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetNumOfPlanes(GAROLib_Handle_t_ *inoutGAROLib, int32_t planes)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->planeCount = uint8_t(planes);
    return GAROLIB_OK;
}

// Marks one slot as used or unused without touching the plane count, which has to be set to match.
// Both 0 and 255 keep the slot out of an image's plane list.
int32_t GAROLib_Low_SetPixelDepth(GAROLib_Handle_t_ *inoutGAROLib, int32_t bitsPerPixel, int32_t slot)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    // Must precede the write below, which indexes the array with `slot`.
    if (slot < 0 || slot >= GAROLIB_PLANE_SLOTS)
        return garo::preconditionFailed(__func__, "slot");
    // Depths 128 to 254 read as negative numbers in the row arithmetic.
    if ((bitsPerPixel < 0 || bitsPerPixel > 127) && bitsPerPixel != GAROLIB_DEPTH_UNUSED)
        return garo::preconditionFailed(__func__, "bitsPerPixel");
    inoutGAROLib->planeDepths[slot] = uint8_t(bitsPerPixel);
    return GAROLIB_OK;
}

// Sends nothing; it only changes which method the printer is taken to be using.
// GAROLib_SendImageData omits its method command when this equals the method it starts with, and
// -1 forces the command. The value lasts for one image at most, as a completed image resets it to
// -1.
int32_t GAROLib_Low_SetCompressionMode(GAROLib_Handle_t_ *inoutGAROLib, int32_t method)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->compressionMode = int16_t(method);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetPrinterResolution(GAROLib_Handle_t_ *inoutGAROLib, int32_t horizontalDpi, int32_t verticalDpi)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->printerResolution[0] = horizontalDpi;
    inoutGAROLib->printerResolution[1] = verticalDpi;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetGraphicResolution(GAROLib_Handle_t_ *inoutGAROLib, int32_t horizontalDpi, int32_t verticalDpi)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->graphicResolution[0] = horizontalDpi;
    inoutGAROLib->graphicResolution[1] = verticalDpi;
    return GAROLIB_OK;
}

// GAROLib_SendImageData replaces this value with the width of each band it reads.
int32_t GAROLib_Low_SetPrintableWidthInPixel(GAROLib_Handle_t_ *inoutGAROLib, int32_t pixels)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->printableWidth = pixels;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetPaperSizeInDeciMilliMeter(GAROLib_Handle_t_ *inoutGAROLib, int32_t width, int32_t length)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->paperWidth = width;
    inoutGAROLib->paperLength = length;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetPaperOrientToLongEdge(GAROLib_Handle_t_ *inoutGAROLib)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->orientation = 0;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetPaperOrientToShortEdge(GAROLib_Handle_t_ *inoutGAROLib)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->orientation = 1;
    return GAROLIB_OK;
}

// Values are narrowed to 16 bits, so the largest margin that fits is 32767, or 3276.7 mm.
int32_t GAROLib_Low_SetMargins(GAROLib_Handle_t_ *inoutGAROLib, int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->marginTop = int16_t(top);
    inoutGAROLib->marginLeft = int16_t(left);
    inoutGAROLib->marginBottom = int16_t(bottom);
    inoutGAROLib->marginRight = int16_t(right);
    return GAROLIB_OK;
}

// The text is copied, so the caller's string may go away afterwards. Unlike an empty name in a
// print setting, an empty string here clears the stored name.
int32_t GAROLib_Low_SetPaperName(GAROLib_Handle_t_ *inoutGAROLib, const char *inPaperName)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLIB_REQUIRE(inPaperName, "inPaperName");
    copyText(inoutGAROLib->paperName, inPaperName);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetBanner(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    // Narrowed to 8 bits, so -1 is stored as 255 and also means not set.
    inoutGAROLib->banner = uint8_t(value);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetSavePaper(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->savePaper = uint8_t(value);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetCutmediaCenter(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    // Stored at full width, so here -1 is the mark for not set and 255 is an ordinary value.
    inoutGAROLib->cutMediaCenter = value;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetRollmediaCenter(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->rollMediaCenter = value;
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetDMask(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->dMask = uint8_t(value);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetInkType(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->inkType = uint8_t(value);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetMachineID(GAROLib_Handle_t_ *inoutGAROLib, const char *text)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLIB_REQUIRE(text, "text");
    // An empty text puts the field back to not set.
    copyText(inoutGAROLib->machineID, text);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetRollWidth(GAROLib_Handle_t_ *inoutGAROLib, const char *text)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLIB_REQUIRE(text, "text");
    copyText(inoutGAROLib->rollWidth, text);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetSingleSSC(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->singleSSC = uint8_t(value);
    return GAROLIB_OK;
}

int32_t GAROLib_Low_SetPrintStopOff(GAROLib_Handle_t_ *inoutGAROLib, int32_t value)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    inoutGAROLib->printStopOff = uint8_t(value);
    return GAROLIB_OK;
}

// Takes ownership of the list: it is freed by the next call with another list or by GAROLib_Free.
// A different list must not share entries with the current one, which is freed first. Null is
// refused, so this can't be used to empty the list.
int32_t GAROLib_Low_SetNewPJL(GAROLib_Handle_t_ *inoutGAROLib, GAROLib_PJLEntry_t_ *inNewPJLP)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLIB_REQUIRE(inNewPJLP, "inNewPJLP");
    // Passing the current list again must not free it, or the instance would keep a dangling
    // pointer.
    if (inNewPJLP != inoutGAROLib->extraPJL)
        freePJLList(inoutGAROLib->extraPJL);
    inoutGAROLib->extraPJL = inNewPJLP;
    return GAROLIB_OK;
}
