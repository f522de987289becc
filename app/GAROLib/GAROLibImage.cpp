// Raster image transfer: bands from the caller's read function become
// compressed raster rows, white rows are skipped and announced in one command.

#include "GAROLibHandle.h"

#include "DeltaRow.h"
#include "PackBits.h"

#include <algorithm>
#include <climits>
#include <cstring>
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
            if (const int32_t status = prepareBand(buffers, width))
                return status;
            for (int32_t row = 0; row < rows; ++row) {
                if (const int32_t status = sendRow(row))
                    return status;
            }
        }
    }

private:
    // Checks the band, builds its plane list and sizes the work buffer so that
    // every encoded row fits.
    int32_t prepareBand(const GAROLib_RowBuffer_t_ (&buffers)[GAROLIB_PLANE_SLOTS], int32_t width)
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

        if (_request == requestUnencoded)
            return GAROLIB_OK;
        const int64_t maxRowBytes = std::max<int64_t>(0, (int64_t(maxDepth) * width + 7) / 8);
        for (const Plane &plane : _planes) {
            if (plane.buffer->Rows > 0 && plane.buffer->RowBytes > maxRowBytes)
                return garo::preconditionFailed("GAROLib_SendImageData", "RowBytes <= (depth * Width + 7) / 8");
        }
        int64_t size = int64_t(garo::packBitsBound(size_t(maxRowBytes)));
        if (_request == requestDeltaRows)
            size = std::max(size, int64_t(garo::deltaRowBound(size_t(maxRowBytes))));
        if (size > INT32_MAX)
            return GAROLIB_ERR_NO_MEMORY;
        try {
            // Exactly the size needed, so that the sanitizer build sees any byte past it.
            if (_work.size() != size_t(size))
                std::vector<uint8_t>(size_t(size)).swap(_work);
        } catch (const std::bad_alloc &) {
            return GAROLIB_ERR_NO_MEMORY;
        }
        return GAROLIB_OK;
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

    int32_t sendRow(int32_t row)
    {
        if (_skipBlankRows && isBlankRow(row)) {
            ++_garo->blankRowCount;
            return GAROLIB_OK;
        }
        if (_garo->blankRowCount > 0) {
            if (const int32_t status = garo::writeEscape(_garo, "*b%dY", _garo->blankRowCount))
                return status;
            _garo->blankRowCount = 0;
            // The printer's seed rows are gone after a skip: start over as on a band's first row.
            _restart = true;
        }
        const size_t planeCount = _garo->planeCount;
        const size_t planes = std::min(_planes.size(), planeCount);
        for (size_t index = 0; index < planes; ++index) {
            if (const int32_t status = sendPlaneRow(_planes[index], row, index + 1 == planeCount))
                return status;
        }
        if (_request == requestDeltaRows)
            _restart = false;
        return GAROLIB_OK;
    }

    int32_t sendPlaneRow(const Plane &plane, int32_t row, bool lastPlane)
    {
        const uint8_t *const bytes = plane.row(row);
        const size_t rowBytes = bytes != nullptr ? plane.rowBytes() : 0;
        const uint8_t *payload = bytes;
        size_t length = 0;

        if (_request == requestUnencoded || _request == requestRunLength) {
            const size_t used = bytes != nullptr ? withoutWhiteTail(bytes, rowBytes, _white) : 0;
            if (_request == requestUnencoded) {
                length = used;
            } else {
                length = garo::packBitsEncode(bytes, used, _work.data());
                payload = _work.data();
            }
        } else {
            const bool fresh = row == 0 || _restart;
            const int method = fresh ? methodRunLength : methodDeltaRow;
            if (rowBytes > 0) {
                length = fresh ? garo::packBitsEncode(bytes, rowBytes, _work.data())
                               : garo::deltaRowEncode(bytes, plane.row(row - 1), rowBytes, _work.data());
                payload = _work.data();
            }
            if (method != _garo->compressionMode) {
                if (const int32_t status = garo::writeEscape(_garo, "*b%dM", method))
                    return status;
                _garo->compressionMode = int16_t(method);
            }
        }

        if (const int32_t status = garo::writeEscape(_garo, lastPlane ? "*b%zuW" : "*b%zuV", length))
            return status;
        return length > 0 ? garo::writeBytes(_garo, payload, length) : GAROLIB_OK;
    }

    GAROLib_Handle_t_ *const _garo;
    const int32_t _request;
    const bool _skipBlankRows;
    const garo::FormatFamily _family;
    const uint8_t _white;
    GAROLib_RowBuffer_t_ _buffers[GAROLIB_PLANE_SLOTS] = {};
    std::vector<Plane> _planes; // used slots in slot order, pointing into _buffers
    std::vector<uint8_t> _work; // one encoded row
    bool _restart = false;      // the row after announced white rows starts a new seed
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
