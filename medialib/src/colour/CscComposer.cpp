/*
 * Builds a new controller table by running each destination grid point through a csc1 instance and
 * then through the source table's own conversion. recognise settles the table's kind and the
 * destination block length, measure sizes the work area, setCompInstance clears and aligns it, and
 * execCompose cuts it into pieces and does the conversion. The size queries go through the same
 * recognise and measure steps as compose, so the sizes they report are the ones compose checks
 * against.
 */
#include "CscComposer.h"

#include "LatticeBuilder.h"
#include "LatticeTable.h"
#include "LatticeTransform.h"
#include "common/Bytes.h"
#include "hbc2/Hbc2Status.h"

#include <cstring>

namespace quillon::colour {

namespace {

// The sample buffers are arrays of uint16_t, so both instances must take and give 16-bit values.
constexpr uint32_t kComposeFlags = kInput16 | kOutput16 | kHighQuality;
constexpr uint64_t kAlignment = 32;

uint64_t rounded(uint64_t bytes)
{
    // Rounds up to a multiple of 32: 33 becomes 64, and 32 stays 32.
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

uint64_t cube(uint64_t n)
{
    return n * n * n;
}

} // namespace

uint16_t gridCoordinate(uint32_t n, uint32_t i)
{
    // The last of 32 points is 2114 x 31 + 1 = 65535, so the grid ends at full scale. With 16
    // points the other formula gives steps of 4369.
    if (n == 32)
        return static_cast<uint16_t>(i == 0 ? 0 : 2114 * i + 1);
    return static_cast<uint16_t>(double(i) / (n - 1) * 65535.0 + 0.5);
}

// Fills _table and _destinationBlockLength, which the other methods rely on, so it must succeed
// before any of them is used.
int32_t CscComposer::recognise()
{
    const auto table = ControllerTable::recognise(_controller);
    if (!table)
        return hbc2::kUnsupported;
    _table = *table;
    const auto blockLength = _table.destinationBlockLength(_destinationGrid);
    if (!blockLength)
        return hbc2::kUnsupported;
    _destinationBlockLength = *blockLength;
    // ControllerTable::read does not check its offsets. This test is what keeps its reads inside
    // the controller table.
    if (_controller.size() < _table.sizeFor(_table.blockLength()))
        return hbc2::kTooShort;
    return hbc2::kOk;
}

int32_t CscComposer::getCompDestSize(uint32_t &size)
{
    const int32_t status = recognise();
    if (status != hbc2::kOk)
        return status;
    // The block count is one byte, so the largest size is 16 + 255 x 262224, which fits 32 bits.
    size = static_cast<uint32_t>(_table.sizeFor(_destinationBlockLength));
    return hbc2::kOk;
}

uint64_t CscComposer::plainTableSize() const
{
    const uint64_t g = _table.gridPoints();
    // A 12-byte head, three axes of 16-bit coordinates, then a 16-bit value per point and channel.
    // With 16 points and 6 channels that is 12 + 96 + 49152 = 49260 bytes.
    return 12 + 6 * g + 2 * uint64_t(_table.channels()) * cube(g);
}

int32_t CscComposer::measure(Layout &layout) const
{
    // The csc2 instances get one output per channel, so a table with too many channels is refused
    // before anything is sized.
    if (_table.channels() > kMaxOutputs)
        return hbc2::kUnsupported;
    // The grid points go through csc1 as RGB; gray and black give one sample a point.
    LatticeTable csc1;
    const int32_t parsed = LatticeTable::parse(Engine::Csc1, _csc1, csc1);
    if (parsed != hbc2::kOk)
        return parsed;
    if (csc1.mode == LatticeTable::Mode::Gray || csc1.mode == LatticeTable::Mode::Black)
        return hbc2::kUnsupported;
    uint32_t csc1Size = 0;
    const int32_t status = LatticeBuilder::getInstanceSize(Engine::Csc1, _csc1, kComposeFlags, csc1Size);
    if (status != hbc2::kOk)
        return status;
    const uint64_t points = cube(_destinationGrid);
    layout.csc1Instance = csc1Size;
    layout.csc2Instance = LatticeBuilder::sizeFor(Engine::Csc2, _table.gridPoints(), _table.channels(), kComposeFlags);
    layout.plainTable = plainTableSize();
    layout.samples = points * 3 * 2;
    layout.results = points * _table.channels() * 2;
    const uint64_t perSubTable = rounded(layout.csc2Instance) + rounded(layout.plainTable) + rounded(layout.results);
    // Must add up the same pieces, rounded the same way, as execCompose takes, because nothing
    // checks the cursor there. The 31 extra bytes pay for moving the base to a boundary.
    layout.total = (kAlignment - 1) + rounded(layout.csc1Instance) + _table.subTables() * perSubTable
        + 2 * rounded(layout.samples);
    return layout.total <= UINT32_MAX ? hbc2::kOk : hbc2::kTooShort;
}

// size is left as it was when the status is not kOk.
int32_t CscComposer::getCompInstanceSize(uint32_t &size)
{
    int32_t status = recognise();
    Layout layout;
    if (status == hbc2::kOk)
        status = measure(layout);
    if (status == hbc2::kOk)
        size = static_cast<uint32_t>(layout.total);
    return status;
}

bool CscComposer::setCompInstance(Layout &layout, uint8_t *workArea, uint32_t workAreaSize) const
{
    if (workAreaSize < layout.total)
        return false;
    std::memset(workArea, 0, layout.total);
    const auto address = reinterpret_cast<uintptr_t>(workArea);
    // An address that leaves 8 on division by 32 moves up by 24. One already on a boundary does
    // not move, which is why the outer remainder is taken.
    layout.base = workArea + (kAlignment - address % kAlignment) % kAlignment;
    return true;
}

// The values are written big-endian in the order LatticeBuilder unpacks them: point by point, with
// a point's channels together. The table must have plainTableSize() bytes, as nothing is checked
// here.
void CscComposer::setCsc2Table(std::span<uint8_t> table, uint32_t subTable) const
{
    const uint32_t g = _table.gridPoints();
    const uint32_t outputs = _table.channels();
    // Copies the 8 characters without the terminating zero; the head goes on at byte 8.
    std::memcpy(table.data(), "csc20010", 8);
    table[8] = 3;
    table[9] = static_cast<uint8_t>(outputs);
    table[10] = static_cast<uint8_t>(g);
    table[11] = 0;
    uint8_t *p = table.data() + 12;
    for (int axis = 0; axis < 3; ++axis) {
        for (uint32_t i = 0; i < g; ++i, p += 2) {
            const uint16_t v = gridCoordinate(g, i);
            p[0] = static_cast<uint8_t>(v >> 8);
            p[1] = static_cast<uint8_t>(v);
        }
    }
    for (uint32_t point = 0; point < cube(g); ++point) {
        for (uint32_t c = 0; c < outputs; ++c, p += 2) {
            const uint16_t v = _table.read(_controller, subTable, point, c);
            p[0] = static_cast<uint8_t>(v >> 8);
            p[1] = static_cast<uint8_t>(v);
        }
    }
}

bool CscComposer::prepareDestination(std::span<uint8_t> destination) const
{
    const uint64_t size = _table.sizeFor(_destinationBlockLength);
    const bool sameGrid = _destinationGrid == _table.gridPoints();
    if (_table.type() != 4 || sameGrid) {
        // Types 2 and 3 keep their grid and block length, so the table is the destination's
        // image; so is a type-4 table composed on its own grid.
        if (_table.type() != 4 && _controller.size() != size)
            return false;
        if (_controller.size() > size)
            return false;
        std::memcpy(destination.data(), _controller.data(), _controller.size());
        return true;
    }
    // A type-4 table on another grid: the head, and block heads built anew with the new block
    // length. The regions are filled below; nothing of the caller's buffer is left in between.
    std::memset(destination.data(), 0, size);
    std::memcpy(destination.data(), _controller.data(), 16);
    for (uint32_t g = 0; g < _table.blocks(); ++g) {
        // Source and destination blocks differ in length, so each side steps by its own.
        const uint8_t *from = _controller.data() + 16 + uint64_t(g) * _table.blockLength();
        uint8_t *to = destination.data() + 16 + uint64_t(g) * _destinationBlockLength;
        // In the first block these words are at 16, 20 and 24 of the table, where
        // ControllerTable::recognise looks. The word at 32 stays zero from the clearing above, so
        // the result can be recognised in turn.
        storeBE32(to, 18);
        storeBE32(to + 4, _destinationBlockLength);
        storeBE32(to + 8, 1);
        std::memcpy(to + 12, from + 12, 4);
        std::memcpy(to + 32, from + 32, 12);
        to[67] = _destinationGrid == 32 ? 1 : 0;
    }
    return true;
}

int32_t CscComposer::execCompose(std::span<uint8_t> destination, const Layout &layout) const
{
    if (!prepareDestination(destination))
        return hbc2::kFailed;

    // Pieces in their order.
    uint8_t *cursor = layout.base;
    const auto take = [&cursor](uint64_t bytes) {
        uint8_t *piece = cursor;
        cursor += rounded(bytes);
        return piece;
    };
    // The order of the take calls is the work area's layout. Each piece starts on a 32-byte
    // boundary because the base does and the sizes are rounded.
    uint8_t *csc1Instance = take(layout.csc1Instance);
    // Four entries are enough, since recognise accepts at most four sub-tables.
    uint8_t *csc2Instances[4];
    uint8_t *plainTables[4];
    uint16_t *results[4];
    const uint32_t subTables = _table.subTables();
    for (uint32_t s = 0; s < subTables; ++s)
        csc2Instances[s] = take(layout.csc2Instance);
    for (uint32_t s = 0; s < subTables; ++s)
        plainTables[s] = take(layout.plainTable);
    auto *samples = reinterpret_cast<uint16_t *>(take(layout.samples));
    auto *converted = reinterpret_cast<uint16_t *>(take(layout.samples));
    for (uint32_t s = 0; s < subTables; ++s)
        results[s] = reinterpret_cast<uint16_t *>(take(layout.results));

    const uint32_t d = _destinationGrid;
    const uint32_t points = static_cast<uint32_t>(cube(d));
    for (uint32_t point = 0; point < points; ++point) {
        // The first axis is outermost, as in ControllerTable::field, so a result's index is also
        // its grid point. With d = 16, point 273 gives 4369 on each axis.
        samples[3 * point] = gridCoordinate(d, point / (d * d));
        samples[3 * point + 1] = gridCoordinate(d, (point / d) % d);
        samples[3 * point + 2] = gridCoordinate(d, point % d);
    }
    // create returns the instance size on success and 0 on failure. measure got its size with the
    // same table and flags, so equality means success, and stateOf below depends on that.
    if (LatticeBuilder::create(Engine::Csc1, _csc1, kComposeFlags, csc1Instance,
                               static_cast<uint32_t>(layout.csc1Instance)) != layout.csc1Instance)
        return hbc2::kFailed;
    // The csc1 step does not depend on the sub-table, so it runs once and its output feeds every
    // csc2 instance.
    LatticeTransform::run(*LatticeTransform::stateOf(csc1Instance), samples, nullptr, points, converted);

    const uint32_t outputs = _table.channels();
    for (uint32_t s = 0; s < subTables; ++s) {
        const std::span<const uint8_t> plain(plainTables[s], layout.plainTable);
        // Must fill the buffer before create parses it through plain, which is a view of the same
        // bytes.
        setCsc2Table(std::span<uint8_t>(plainTables[s], layout.plainTable), s);
        // measure worked this size out from grid and channels alone, before the plain table
        // existed. A table parsed to another size is treated as a failure.
        if (LatticeBuilder::create(Engine::Csc2, plain, kComposeFlags, csc2Instances[s],
                                   static_cast<uint32_t>(layout.csc2Instance)) != layout.csc2Instance)
            return hbc2::kFailed;
        LatticeTransform::run(*LatticeTransform::stateOf(csc2Instances[s]), converted, nullptr, points, results[s]);
        for (uint32_t point = 0; point < points; ++point) {
            for (uint32_t c = 0; c < outputs; ++c) {
                // Results hold a point's channels side by side, hence point * outputs + c. By now
                // the destination may be partly written.
                if (!_table.write(destination, d, _destinationBlockLength, s, point, c, results[s][point * outputs + c]))
                    return hbc2::kFailed;
            }
        }
    }
    return hbc2::kOk;
}

int32_t CscComposer::compose(std::span<uint8_t> destination, uint8_t *workArea, uint32_t workAreaSize)
{
    int32_t status = recognise();
    Layout layout;
    if (status == hbc2::kOk)
        status = measure(layout);
    if (status != hbc2::kOk)
        return status;
    // The later steps copy and clear without checking the destination, so its size is tested here,
    // before any byte of it is touched.
    if (destination.size() < _table.sizeFor(_destinationBlockLength) || !workArea
        || !setCompInstance(layout, workArea, workAreaSize))
        return hbc2::kFailed;
    return execCompose(destination, layout);
}

} // namespace quillon::colour
