// Raster image transfer: bands from the caller's read function become
// compressed raster rows, white rows are skipped and announced in one command.

#include "GAROLibHandle.h"

#include "DeltaRow.h"
#include "PackBits.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Compression requests of an image.
constexpr int32_t requestUnencoded = 0;
constexpr int32_t requestRunLength = 2;
constexpr int32_t requestDeltaRows = 256;

// Printer methods announced with ESC "*b%dM".
constexpr int methodUnencoded = 0;
constexpr int methodRunLength = 2;
constexpr int methodDeltaRow = 3;

// A band's rows are compressed in groups of at most groupRows, a group in
// tasks of taskRows rows each (side by side when the instance has a task
// runner), then the group is written out in row order. Every row's bytes
// depend only on the row, the row above and whether it follows skipped white
// rows, so the stream does not depend on how the tasks ran. A group bounds the
// memory of compressed rows whatever the band's height.
constexpr int32_t groupRows = 32;
constexpr int32_t taskRows = 4;

struct Plane
{
    int depth;
    const GAROLib_RowBuffer_t_ *buffer;

    // Bytes of one row that are sent.
    size_t rowBytes() const { return buffer->RowBytes > 0 ? size_t(buffer->RowBytes) : 0; }

    // The plane's row, or null when the plane has no data for it.
    const uint8_t *row(int32_t index) const
    {
        if (index >= buffer->Rows || buffer->RowBytes <= 0)
            return nullptr;
        return buffer->Data + size_t(index) * size_t(buffer->RowBytes);
    }
};

// How a row of a group is sent.
enum class RowKind : uint8_t
{
    Blank,  // skipped and counted
    Fresh,  // a band's first row or the first after skipped rows: a new seed
    Seeded, // against the same plane's row above
};

// One plane's row as it is sent.
struct EncodedRow
{
    const uint8_t *payload = nullptr;
    size_t length = 0;
};

bool isWhite(const uint8_t *bytes, size_t length, uint8_t white)
{
    // Every byte equals its successor and the first one is white.
    return length == 0 || (bytes[0] == white && std::memcmp(bytes, bytes + 1, length - 1) == 0);
}

// Length of the row without its white tail.
size_t withoutWhiteTail(const uint8_t *bytes, size_t length, uint8_t white)
{
    while (length > 0 && bytes[length - 1] == white)
        --length;
    return length;
}

class ImageTransfer
{
public:
    ImageTransfer(GAROLib_Handle_t_ *garo, int32_t request, bool skipBlankRows)
        : _garo(garo), _request(request), _skipBlankRows(skipBlankRows),
          _family(garo::formatFamily(garo)), _white(garo::whiteByte(_family))
    {
    }

    int32_t run(void *userContext, GAROLib_UserReadFunc_t_ readFunction)
    {
        while (true) {
            GAROLib_RowBuffer_t_ buffers[GAROLIB_PLANE_SLOTS] = {};
            if (const int32_t status = readFunction(userContext, buffers))
                return status;
            int32_t rows = 0;
            int32_t width = 0;
            for (const GAROLib_RowBuffer_t_ &buffer : buffers) {
                rows = std::max(rows, buffer.Rows);
                width = std::max(width, buffer.Width);
            }
            if (rows <= 0)
                return GAROLIB_OK;
            if (width <= 0)
                return GAROLIB_ERR_REQUEST;
            if (const int32_t status = prepareBand(buffers, width, rows))
                return status;
            for (int32_t first = 0; first < rows; first += groupRows) {
                encodeGroup(first, std::min(groupRows, rows - first));
                if (const int32_t status = sendGroup())
                    return status;
            }
        }
    }

private:
    // Checks the band, builds its plane list and sizes each task's output so
    // that every compressed row fits.
    int32_t prepareBand(const GAROLib_RowBuffer_t_ (&buffers)[GAROLIB_PLANE_SLOTS], int32_t width, int32_t rows)
    {
        int maxDepth = -1;
        _planes.clear();
        for (int slot = 0; slot < GAROLIB_PLANE_SLOTS; ++slot) {
            if (buffers[slot].Rows > 0 && buffers[slot].Data == nullptr)
                return garo::preconditionFailed("GAROLib_SendImageData", "rowBuffers[slot].Data");
            const int depth = garo::planeDepth(_garo, slot);
            maxDepth = std::max(maxDepth, depth);
            if (depth > 0)
                _planes.push_back(Plane{depth, &_buffers[slot]});
        }
        std::copy(std::begin(buffers), std::end(buffers), std::begin(_buffers));
        _garo->printableWidth = width;
        _sentPlanes = std::min(_planes.size(), size_t(_garo->planeCount));

        if (_request == requestUnencoded)
            return GAROLIB_OK; // rows go out from the caller's memory
        const int64_t maxRowBytes = std::max<int64_t>(0, (int64_t(maxDepth) * width + 7) / 8);
        for (const Plane &plane : _planes) {
            if (plane.buffer->Rows > 0 && plane.buffer->RowBytes > maxRowBytes)
                return garo::preconditionFailed("GAROLib_SendImageData", "RowBytes <= (depth * Width + 7) / 8");
        }
        if (int64_t(rowBound(size_t(maxRowBytes))) > INT32_MAX)
            return GAROLIB_ERR_NO_MEMORY;
        size_t taskBytes = 0;
        for (size_t index = 0; index < _sentPlanes; ++index)
            taskBytes += rowBound(_planes[index].rowBytes());
        taskBytes *= size_t(taskRows);
        const size_t tasks = size_t(std::min(rows, groupRows) + taskRows - 1) / size_t(taskRows);
        try {
            // Exactly the size needed, so that the sanitizer build sees any byte past it;
            // left uninitialised: only the bytes written are touched.
            if (taskBytes != _taskBytes)
                _taskOutput.clear();
            _taskBytes = taskBytes;
            while (_taskOutput.size() < tasks)
                _taskOutput.emplace_back(new uint8_t[taskBytes]);
        } catch (const std::bad_alloc &) {
            return GAROLIB_ERR_NO_MEMORY;
        }
        return GAROLIB_OK;
    }

    // The most bytes one compressed plane row of `rowBytes` bytes takes.
    size_t rowBound(size_t rowBytes) const
    {
        const size_t bound = garo::packBitsBound(rowBytes);
        return _request == requestDeltaRows ? std::max(bound, garo::deltaRowBound(rowBytes)) : bound;
    }

    bool isBlankRow(int32_t row) const
    {
        if (_family == garo::FormatFamily::RGB) {
            // Only the pixels of the printable width count, not padding after them.
            const size_t planes = std::min<size_t>(_planes.size(), 3);
            for (size_t index = 0; index < planes; ++index) {
                const Plane &plane = _planes[index];
                const uint8_t *const bytes = plane.row(row);
                const size_t pixelBytes = (size_t(plane.depth) * size_t(_garo->printableWidth) + 7) / 8;
                if (bytes != nullptr && !isWhite(bytes, std::min(pixelBytes, plane.rowBytes()), 0xFF))
                    return false;
            }
            return true;
        }
        for (const Plane &plane : _planes) {
            const uint8_t *const bytes = plane.row(row);
            if (bytes != nullptr && !isWhite(bytes, plane.rowBytes(), _white))
                return false;
        }
        return true;
    }

    void encodeGroup(int32_t first, int32_t count)
    {
        _groupFirst = first;
        _groupCount = count;
        const int32_t tasks = (count + taskRows - 1) / taskRows;
        if (_garo->runTasks != nullptr && tasks > 1) {
            _garo->runTasks(_garo->taskRunnerContext, &ImageTransfer::runTask, this, tasks);
            return;
        }
        for (int32_t task = 0; task < tasks; ++task)
            encodeRows(task);
    }

    static void runTask(void *transfer, int32_t task) { static_cast<ImageTransfer *>(transfer)->encodeRows(task); }

    // Task `task` of the group: tells its rows' kinds and compresses the rows
    // that are sent into the task's own output. Reads the caller's rows and
    // writes nothing that another task reads.
    void encodeRows(int32_t task)
    {
        const int32_t begin = _groupFirst + task * taskRows;
        const int32_t end = std::min(begin + taskRows, _groupFirst + _groupCount);
        uint8_t *out = _taskOutput.empty() ? nullptr : _taskOutput[size_t(task)].get();
        bool afterBlank = begin > 0 && _skipBlankRows && isBlankRow(begin - 1);
        for (int32_t row = begin; row < end; ++row) {
            const size_t at = size_t(row - _groupFirst);
            const bool blank = _skipBlankRows && isBlankRow(row);
            _kinds[at] = blank ? RowKind::Blank : row == 0 || afterBlank ? RowKind::Fresh : RowKind::Seeded;
            afterBlank = blank;
            if (blank)
                continue;
            for (size_t index = 0; index < _sentPlanes; ++index)
                _encoded[at][index] = encodePlaneRow(_planes[index], row, _kinds[at] == RowKind::Fresh, out);
        }
    }

    // Compresses one plane's row into `out`, which moves past the bytes written.
    EncodedRow encodePlaneRow(const Plane &plane, int32_t row, bool fresh, uint8_t *&out) const
    {
        const uint8_t *const bytes = plane.row(row);
        const size_t rowBytes = bytes != nullptr ? plane.rowBytes() : 0;
        EncodedRow encoded;
        if (_request == requestUnencoded || _request == requestRunLength) {
            const size_t used = bytes != nullptr ? withoutWhiteTail(bytes, rowBytes, _white) : 0;
            if (_request == requestUnencoded)
                return EncodedRow{bytes, used};
            encoded.length = garo::packBitsEncode(bytes, used, out);
        } else if (rowBytes > 0) {
            encoded.length = fresh ? garo::packBitsEncode(bytes, rowBytes, out)
                                   : garo::deltaRowEncode(bytes, plane.row(row - 1), rowBytes, out);
        }
        encoded.payload = out;
        out += encoded.length;
        return encoded;
    }

    int32_t sendGroup()
    {
        for (int32_t at = 0; at < _groupCount; ++at) {
            if (_kinds[size_t(at)] == RowKind::Blank) {
                ++_garo->blankRowCount;
                continue;
            }
            if (_garo->blankRowCount > 0) {
                if (const int32_t status = garo::writeEscape(_garo, "*b%dY", _garo->blankRowCount))
                    return status;
                _garo->blankRowCount = 0;
            }
            const bool fresh = _kinds[size_t(at)] == RowKind::Fresh;
            for (size_t index = 0; index < _sentPlanes; ++index) {
                const bool lastPlane = index + 1 == _garo->planeCount;
                if (const int32_t status = sendPlaneRow(_encoded[size_t(at)][index], fresh, lastPlane))
                    return status;
            }
        }
        return GAROLIB_OK;
    }

    int32_t sendPlaneRow(const EncodedRow &row, bool fresh, bool lastPlane)
    {
        if (_request == requestDeltaRows) {
            const int method = fresh ? methodRunLength : methodDeltaRow;
            if (method != _garo->compressionMode) {
                if (const int32_t status = garo::writeEscape(_garo, "*b%dM", method))
                    return status;
                _garo->compressionMode = int16_t(method);
            }
        }
        if (const int32_t status = garo::writeEscape(_garo, lastPlane ? "*b%zuW" : "*b%zuV", row.length))
            return status;
        return row.length > 0 ? garo::writeBytes(_garo, row.payload, row.length) : GAROLIB_OK;
    }

    GAROLib_Handle_t_ *const _garo;
    const int32_t _request;
    const bool _skipBlankRows;
    const garo::FormatFamily _family;
    const uint8_t _white;
    GAROLib_RowBuffer_t_ _buffers[GAROLIB_PLANE_SLOTS] = {};
    std::vector<Plane> _planes; // used slots in slot order, pointing into _buffers
    size_t _sentPlanes = 0;     // the first planes of the list, at most the plane count
    // One output per task of a group, each taskRows rows of every sent plane at their largest.
    std::vector<std::unique_ptr<uint8_t[]>> _taskOutput;
    size_t _taskBytes = 0;
    int32_t _groupFirst = 0; // the group's first row in the band
    int32_t _groupCount = 0;
    std::array<RowKind, groupRows> _kinds{};
    std::array<std::array<EncodedRow, GAROLIB_PLANE_SLOTS>, groupRows> _encoded{};
};

} // namespace

int32_t GAROLib_SendImageData(GAROLib_Handle_t_ *inoutGAROLib, int32_t x, int32_t y, int32_t compression,
                              int32_t blankRows, void *userContext, GAROLib_UserReadFunc_t_ UserReadFunc)
{
    GAROLIB_REQUIRE(inoutGAROLib, "inoutGAROLib");
    GAROLIB_REQUIRE(UserReadFunc, "UserReadFunc");
    GAROLib_Handle_t_ *const garo = inoutGAROLib;

    int32_t request;
    switch (compression) {
    case 0:
        request = requestUnencoded;
        break;
    case 2:
        request = requestRunLength;
        break;
    case 3:
    case 256:
        request = requestDeltaRows;
        break;
    default:
        return GAROLIB_ERR_REQUEST;
    }
    if (blankRows > 1)
        return GAROLIB_ERR_REQUEST;

    if (x > 0 || y > 0) {
        if (const int32_t status = garo::writeEscape(garo, "*p%dx%dY", x, y))
            return status;
    }
    if (const int32_t status = garo::sendRasterFormat(garo))
        return status;
    if (const int32_t status = garo::writeEscape(garo, "*r1A"))
        return status;
    const int startMethod = request == requestUnencoded ? methodUnencoded : methodRunLength;
    if (startMethod != garo->compressionMode) {
        if (const int32_t status = garo::writeEscape(garo, "*b%dM", startMethod))
            return status;
        garo->compressionMode = int16_t(startMethod);
    }

    try {
        ImageTransfer transfer(garo, request, blankRows == 1);
        if (const int32_t status = transfer.run(userContext, UserReadFunc))
            return status;
    } catch (const std::bad_alloc &) {
        return GAROLIB_ERR_NO_MEMORY;
    }

    if (const int32_t status = garo::writeEscape(garo, "*rC"))
        return status;
    garo->blankRowCount = 0;
    // The next image announces its method again.
    garo->compressionMode = -1;
    return GAROLIB_OK;
}
