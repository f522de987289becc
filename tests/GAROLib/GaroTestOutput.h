#pragma once

// What the GARO suites share: an output that records every chunk the library
// hands over (and can refuse one), and a band source that serves planes from
// memory the way the print path's row reader does.

#include "GAROLib.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The escape that opens and ends every job in a printer language.
inline const std::string universalExit = "\x1b%-12345X";

struct GaroChunk
{
    std::vector<uint8_t> bytes;
    int32_t last = 0;
};

class GaroTestOutput
{
public:
    std::vector<GaroChunk> chunks;
    int refuseChunk = -1;        // index of the chunk to refuse, -1 for none
    int32_t refusalStatus = -7;
    int calls = 0;

    static int32_t write(void *context, const uint8_t *bytes, uint64_t count, int32_t last)
    {
        auto *output = static_cast<GaroTestOutput *>(context);
        if (output->calls++ == output->refuseChunk)
            return output->refusalStatus;
        output->chunks.push_back({std::vector<uint8_t>(bytes, bytes + count), last});
        return 0;
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> all;
        for (const GaroChunk &chunk : chunks)
            all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
        return all;
    }
    std::string text() const
    {
        const std::vector<uint8_t> all = bytes();
        return std::string(all.begin(), all.end());
    }
};

struct GaroFree
{
    void operator()(GAROLib_Handle_t_ *garo) const { GAROLib_Free(garo); }
};
using GaroHandle = std::unique_ptr<GAROLib_Handle_t_, GaroFree>;

inline GaroHandle makeGaro(GaroTestOutput &output, int32_t bufferSize = 0)
{
    return GaroHandle(GAROLib_Create(bufferSize, &output, &GaroTestOutput::write));
}

// Planes of one image in memory, served band by band. Every plane has `rows`
// rows of `rowBytes` bytes and goes into the slot given for it.
class GaroBandSource
{
public:
    GaroBandSource(std::vector<int> slots, int32_t width, int32_t rowBytes, int32_t rows, int32_t bandRows)
        : slots(std::move(slots)), width(width), rowBytes(rowBytes), rows(rows), bandRows(bandRows),
          planes(this->slots.size(), std::vector<uint8_t>(size_t(rowBytes) * size_t(rows), 0))
    {
    }

    uint8_t *row(size_t plane, int32_t index) { return planes[plane].data() + size_t(index) * size_t(rowBytes); }

    static int32_t read(void *context, GAROLib_RowBuffer_t_ buffers[GAROLIB_PLANE_SLOTS])
    {
        auto *source = static_cast<GaroBandSource *>(context);
        ++source->reads;
        if (source->reads == source->failAtRead)
            return source->failStatus;
        const int32_t count = std::min(source->bandRows, source->rows - source->nextRow);
        if (count <= 0)
            return 0;
        for (size_t plane = 0; plane < source->slots.size(); ++plane) {
            GAROLib_RowBuffer_t_ &buffer = buffers[source->slots[plane]];
            buffer.Data = source->row(plane, source->nextRow);
            buffer.RowBytes = source->rowBytes;
            buffer.Rows = count;
            buffer.Width = source->width;
        }
        source->nextRow += count;
        return 0;
    }

    std::vector<int> slots;
    int32_t width;
    int32_t rowBytes;
    int32_t rows;
    int32_t bandRows;
    std::vector<std::vector<uint8_t>> planes;
    int32_t nextRow = 0;
    int reads = 0;
    int failAtRead = -1;
    int32_t failStatus = -9;
};

// The RGB format the application prints with: ColorMode 3, 600 dpi, A4.
inline GAROLib_PrintSetting_t_ rgbSetting()
{
    GAROLib_PrintSetting_t_ setting;
    GAROLib_InitPrintSetting(&setting);
    std::snprintf(setting.PaperSizeName, sizeof setting.PaperSizeName, "%s", "A4");
    return setting;
}

inline std::vector<uint8_t> bytesOf(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
