/*
 * Turns a csc1 or csc2 table into a self-contained instance in the caller's memory: a LatticeState
 * followed by coordinates, values, cell maps and reciprocals, reached by offsets in the state.
 * create parses the table for its size, then setInstance parses it again and fills the memory.
 * buildLattice does the filling with 8-bit or, for high quality, 16-bit values. sizeFor must allow
 * for every piece that buildLattice places, or the build fails for lack of room.
 */
#include "LatticeBuilder.h"

#include "Samples.h"
#include "common/Bytes.h"
#include "hbc2/CodeReader.h"
#include "hbc2/Hbc2Status.h"

#include <cstring>
#include <new>

namespace quillon::colour {

namespace {

constexpr uint64_t kPieceAlignment = 32;
// One share for each piece buildLattice places: three coordinate lists, the values, three maps and
// three reciprocal lists. Each can lose up to 31 bytes to alignment.
constexpr uint64_t kAlignmentSlack = 10 * (kPieceAlignment - 1);

uint32_t mapEntries(bool highQuality)
{
    return samples::maximum(highQuality) + 1;
}

// Writes the pieces of the variable part one after the other, each on a 32-byte boundary.
class PieceWriter
{
public:
    // start leaves room for the state at the front. Offsets count from base.
    PieceWriter(uint8_t *base, uint64_t capacity, uint64_t start)
        : _base(base), _capacity(capacity), _cursor(start)
    {}

    // Offset of a new piece of bytes, or false when it would pass the capacity.
    bool place(uint64_t bytes, uint32_t &offset)
    {
        // The address is aligned, not the offset. If the base leaves 8 on division by 32 and the
        // cursor is 100, the piece starts at offset 120. A failed call changes neither the cursor
        // nor the offset.
        const auto address = reinterpret_cast<uintptr_t>(_base) + _cursor;
        const uint64_t start = _cursor + (kPieceAlignment - address % kPieceAlignment) % kPieceAlignment;
        if (start + bytes > _capacity)
            return false;
        offset = static_cast<uint32_t>(start);
        _cursor = start + bytes;
        return true;
    }
    uint64_t used() const { return _cursor; }

private:
    uint8_t *_base;
    uint64_t _capacity;
    uint64_t _cursor;
};

// Reads values of a fixed width, most significant bit first, without gaps.
class PackedBits
{
public:
    explicit PackedBits(const uint8_t *data) : _data(data) {}
    // At width 12, the bytes 12 34 56 (hex) give 123 and then 456. The end of the data is not
    // checked, so the table must hold enough bits for every call.
    uint32_t next(int width)
    {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++_bit)
            v = (v << 1) | ((_data[_bit >> 3] >> (7 - (_bit & 7))) & 1);
        return v;
    }

private:
    const uint8_t *_data;
    uint64_t _bit = 0;
};

template<typename Value>
Value *pieceOf(uint8_t *instance, uint32_t offset)
{
    return reinterpret_cast<Value *>(instance + offset);
}

// Stores the values point by point, state.stride apart. csc1 fills 3 of its 4 places and leaves
// the fourth at the zero set by setInstance. False means the difference code could not be read to
// its end.
template<typename Value>
bool unpackValues(const LatticeTable &table, const LatticeState &state, Value *values)
{
    const bool hq = state.highQuality();
    const uint64_t points = table.points();
    const uint8_t *data = table.values.data();
    const auto put = [&](uint64_t point, unsigned channel, uint32_t v, int bits) {
        values[point * state.stride + channel] = static_cast<Value>(samples::keep(v, bits, hq));
    };
    if (table.engine == Engine::Csc2) {
        // 16-bit words holding 16-, 12- or 10-bit values.
        const int bits = table.dataType == 4 ? 12 : table.dataType == 5 ? 10 : 16;
        // Narrower values sit in the low bits of their word, and the mask drops whatever is above
        // them.
        const uint32_t mask = (1u << bits) - 1;
        for (uint64_t p = 0; p < points; ++p) {
            for (unsigned c = 0; c < table.outputs; ++c)
                put(p, c, loadBE16(data + 2 * (p * table.outputs + c)) & mask, bits);
        }
        return true;
    }
    switch (table.dataType) {
    case 0:
        for (uint64_t p = 0; p < points; ++p) {
            for (unsigned c = 0; c < 3; ++c)
                put(p, c, loadBE16(data + 6 * p + 2 * c), 16);
        }
        return true;
    case 1:
    case 2: {
        const int bits = table.dataType == 1 ? 12 : 10;
        PackedBits packed(data);
        for (uint64_t p = 0; p < points; ++p) {
            for (unsigned c = 0; c < 3; ++c)
                put(p, c, packed.next(bits), bits);
        }
        return true;
    }
    case 3:
        for (uint64_t p = 0; p < points; ++p) {
            for (unsigned c = 0; c < 3; ++c)
                put(p, c, data[3 * p + c], 8);
        }
        return true;
    default: {
        // The difference code: all points of channel 0, then of channel 1, then of channel 2.
        hbc2::CodeReader reader(hbc2::CodeReader::Code::Csc1);
        if (!reader.load(data, data + table.values.size()))
            return false;
        for (unsigned c = 0; c < 3; ++c) {
            // Each channel is a sequence of its own, so the reader starts afresh. This is also why
            // the channel loop is outside the point loop here, unlike the other formats.
            reader.restartSequence();
            for (uint64_t p = 0; p < points; ++p) {
                uint16_t v = 0;
                if (!reader.next(v))
                    return false;
                put(p, c, v, 8);
            }
        }
        return true;
    }
    }
}

template<typename Value>
bool buildLattice(const LatticeTable &table, LatticeState &state, uint8_t *instance, PieceWriter &pieces)
{
    const bool hq = state.highQuality();
    const uint32_t n = table.gridPoints;
    for (int axis = 0; axis < 3; ++axis) {
        if (!pieces.place(n * sizeof(Value), state.coordinates[axis]))
            return false;
        Value *g = pieceOf<Value>(instance, state.coordinates[axis]);
        for (uint32_t i = 0; i < n; ++i) {
            g[i] = static_cast<Value>(samples::keep(loadBE16(table.coordinates.data() + 2 * (axis * n + i)), 16, hq));
            // Coordinates must still rise after being reduced to the stored width: two that differ
            // in 16 bits can become equal in 8. An equal pair would make the reciprocal below
            // divide by zero.
            if (i > 0 && g[i] <= g[i - 1])
                return false;
        }
    }
    if (!pieces.place(table.points() * state.stride * sizeof(Value), state.values)
        || !unpackValues(table, state, pieceOf<Value>(instance, state.values)))
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        if (!pieces.place(mapEntries(hq), state.maps[axis]))
            return false;
        const Value *g = pieceOf<Value>(instance, state.coordinates[axis]);
        uint8_t *map = instance + state.maps[axis];
        uint32_t cell = 0;
        for (uint32_t v = 0; v < mapEntries(hq); ++v) {
            // Finds the last cell starting at or below v, with cell n - 2 as the limit so that
            // g[cell + 1] exists. Since v and the coordinates both rise, cell carries on from the
            // previous v. With coordinates 0, 100 and 255, v = 99 gives cell 0, while 100 and 255
            // give cell 1.
            while (cell < n - 2 && v >= g[cell + 1])
                ++cell;
            map[v] = static_cast<uint8_t>(cell);
        }
    }
    const double unit = hq ? 4194304.0 : 65536.0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!pieces.place(4 * uint64_t(n - 1), state.reciprocals[axis]))
            return false;
        const Value *g = pieceOf<Value>(instance, state.coordinates[axis]);
        auto *reciprocal = pieceOf<uint32_t>(instance, state.reciprocals[axis]);
        for (uint32_t c = 0; c + 1 < n; ++c)
            reciprocal[c] = static_cast<uint32_t>(unit / double(g[c + 1] - g[c]));
    }
    // The last point has the highest coordinate on all three axes. Its values are kept in output
    // form as white.
    const Value *far = pieceOf<Value>(instance, state.values) + (table.points() - 1) * state.stride;
    for (unsigned c = 0; c < state.responses; ++c)
        state.white[c] = samples::toOutput(far[c], hq, state.flags & kOutput16);
    return true;
}

} // namespace

// 16-bit input or output brings high quality with it. Sizing and building both use this function,
// so they agree on the width of the values.
uint32_t LatticeBuilder::keptFlags(uint32_t flags)
{
    flags &= ~kClearedFlag;
    if (flags & (kInput16 | kOutput16))
        flags |= kHighQuality;
    return flags;
}

// An upper bound on what buildLattice uses. For csc1 with 16 points in high quality, the
// coordinates take 96 bytes, the values 4096 x 4 x 2 = 32768 and the reciprocals 180.
uint64_t LatticeBuilder::sizeFor(Engine engine, uint32_t n, uint32_t outputs, uint32_t flags)
{
    const bool hq = keptFlags(flags) & kHighQuality;
    const uint64_t valueBytes = hq ? 2 : 1;
    const uint64_t stride = engine == Engine::Csc1 ? 4 : outputs;
    const uint64_t points = uint64_t(n) * n * n;
    return sizeof(LatticeState) + 3 * uint64_t(n) * valueBytes + points * stride * valueBytes
        + 3 * uint64_t(mapEntries(hq)) + 12 * (uint64_t(n) - 1) + kAlignmentSlack;
}

int32_t LatticeBuilder::getInstanceSize(Engine engine, std::span<const uint8_t> bytes, uint32_t flags,
                                        uint32_t &size)
{
    LatticeTable table;
    const int32_t status = LatticeTable::parse(engine, bytes, table);
    if (status != hbc2::kOk)
        return status;
    // The other modes place no pieces, so the state alone is enough.
    const uint64_t total = table.mode == LatticeTable::Mode::Lattice
        ? sizeFor(engine, table.gridPoints, table.outputs, flags) : sizeof(LatticeState);
    if (total > UINT32_MAX)
        return hbc2::kTooShort;
    size = static_cast<uint32_t>(total);
    return hbc2::kOk;
}

int32_t LatticeBuilder::setInstance(Engine engine, std::span<const uint8_t> bytes, uint32_t flags,
                                    uint8_t *instance, uint32_t capacity, uint32_t &used)
{
    LatticeTable table;
    // The state is constructed in place at the start of the instance, which therefore has to be
    // large enough and suitably aligned for it.
    if (LatticeTable::parse(engine, bytes, table) != hbc2::kOk || capacity < sizeof(LatticeState)
        || reinterpret_cast<uintptr_t>(instance) % alignof(LatticeState) != 0)
        return hbc2::kFailed;
    std::memset(instance, 0, capacity);
    auto *state = new (instance) LatticeState;
    state->flags = keptFlags(flags);
    state->engine = engine;
    state->mode = table.mode;
    state->magic = table.magic;
    state->version = table.version;
    state->inputs = table.inputs;
    state->outputs = table.outputs;
    state->gridPoints = table.gridPoints;
    state->dataType = table.dataType;
    // Gray and black give one value a point, csc1 otherwise three, and csc2 as many as the table
    // has outputs.
    state->responses = table.mode == LatticeTable::Mode::Gray || table.mode == LatticeTable::Mode::Black
        ? 1 : engine == Engine::Csc1 ? 3 : table.outputs;
    state->stride = engine == Engine::Csc1 ? 4 : table.outputs;
    PieceWriter pieces(instance, capacity, sizeof(LatticeState));
    if (table.mode == LatticeTable::Mode::Lattice) {
        const bool built = state->highQuality() ? buildLattice<uint16_t>(table, *state, instance, pieces)
                                                : buildLattice<uint8_t>(table, *state, instance, pieces);
        if (!built)
            return hbc2::kFailed;
    }
    state->used = static_cast<uint32_t>(pieces.used());
    // Set last: a build that fails returns before reaching this line.
    state->tag = LatticeState::kTag;
    used = state->used;
    return hbc2::kOk;
}

uint32_t LatticeBuilder::create(Engine engine, std::span<const uint8_t> table, uint32_t flags, void *instance,
                                uint32_t capacity)
{
    uint32_t size = 0;
    if (getInstanceSize(engine, table, flags, size) != hbc2::kOk)
        return 0;
    if (!instance)
        return size;
    uint32_t used = 0;
    // Passes size rather than capacity, so bytes beyond size in a larger buffer are not cleared or
    // written.
    if (capacity < size
        || setInstance(engine, table, flags, static_cast<uint8_t *>(instance), size, used) != hbc2::kOk) {
        return 0;
    }
    // Returns the size asked for, not the bytes used, which can be fewer when alignment needs less
    // than its allowance. The size query and the build thus give the same number.
    return size;
}

} // namespace quillon::colour
