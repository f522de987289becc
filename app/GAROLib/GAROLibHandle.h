#pragma once

// The instance behind the GARO library's opaque handle, and the helpers that
// the library's source files share. Not part of the public interface.

#include "GAROLib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct GAROLib_Handle_t_
{
    // The setting last applied; the caller keeps it alive until the job ends.
    const GAROLib_PrintSetting_t_ *printSetting = nullptr;

    // Bits per pixel of each plane slot. 1 to 127 is a used plane; the value is
    // read as signed, so GAROLIB_DEPTH_UNUSED (255) counts as -1.
    uint8_t planeDepths[GAROLIB_PLANE_SLOTS] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t planeCount = 0;
    char colorSpace = 0; // 'f' gray and RGB formats, 'g' ink-plane formats

    int32_t graphicResolution[2] = {0, 0}; // dots per inch of the raster commands
    int32_t printerResolution[2] = {0, 0}; // dots per inch of the PJL header
    int32_t printableWidth = 0;            // pixels per raster row of the current band

    int32_t paperWidth = 0; // tenths of a millimetre, used with "CUSTOM"
    int32_t paperLength = 0;
    uint8_t orientation = 1; // 1 short edge, 0 long edge
    int16_t marginTop = 0;   // tenths of a millimetre
    int16_t marginLeft = 0;
    int16_t marginBottom = 0;
    int16_t marginRight = 0;
    char paperName[33] = {};

    // PJL values of the low-level path; 255 (or -1, or empty) = not set.
    uint8_t banner = 255;
    uint8_t savePaper = 255;
    int32_t cutMediaCenter = -1;
    int32_t rollMediaCenter = -1;
    uint8_t dMask = 255;
    uint8_t inkType = 255;
    char machineID[33] = {};
    char rollWidth[33] = {};
    uint8_t singleSSC = 255;
    uint8_t printStopOff = 255;
    GAROLib_PJLEntry_t_ *extraPJL = nullptr;

    int16_t compressionMode = -1; // method last announced to the printer, -1 = none
    int32_t blankRowCount = 0;    // white rows skipped and not yet announced

    // Compresses a band's rows side by side; null: one after the other.
    GAROLib_UserRunTasksFunc_t_ runTasks = nullptr;
    void *taskRunnerContext = nullptr;

    GAROLib_UserWriteFunc_t_ writeFunction = nullptr;
    void *userContext = nullptr;
    std::vector<uint8_t> outputBuffer; // empty = unbuffered
    size_t outputFill = 0;
    // The first refusal of the write function; once set nothing more is handed over.
    int32_t writeFailure = GAROLIB_OK;
};

namespace garo {

// Reports a broken precondition of a public function on stderr, naming the
// parameter, and answers GAROLIB_ERR_PRECONDITION.
int32_t preconditionFailed(const char *function, const char *parameter);

// Bytes and commands of the stream, all with the last flag 0.
int32_t writeBytes(GAROLib_Handle_t_ *garo, const void *bytes, size_t length);
// ESC followed by the formatted command.
int32_t writeEscape(GAROLib_Handle_t_ *garo, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Takes over the setting's resolution, paper, margins and raster format.
void applyPrintSetting(GAROLib_Handle_t_ *garo, const GAROLib_PrintSetting_t_ &setting);

// The resolution command of a raster image, then the raster configuration command.
int32_t sendRasterFormat(GAROLib_Handle_t_ *garo);

// A plane slot's depth as the printer commands count it: 1 to 127 used, else -1.
int planeDepth(const GAROLib_Handle_t_ *garo, int slot);

enum class FormatFamily { Gray, RGB, Mono, FourPlane, Other };
FormatFamily formatFamily(const GAROLib_Handle_t_ *garo);
// The byte of a white pixel run: 0xFF in the gray and RGB families, 0x00 in the others.
uint8_t whiteByte(FormatFamily family);

} // namespace garo

#define GAROLIB_REQUIRE(pointer, name)                                \
    do {                                                              \
        if ((pointer) == nullptr)                                     \
            return garo::preconditionFailed(__func__, name);          \
    } while (0)
