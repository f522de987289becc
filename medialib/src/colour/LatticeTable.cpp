#include "LatticeTable.h"

#include "common/Bytes.h"
#include "hbc2/Hbc2Status.h"

namespace quillon::colour {

namespace {

using hbc2::fourCC;

constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kLastVersion = fourCC("001z");

// Bytes the grid values of a table need; 0 when its data type has no fixed size.
uint64_t payloadBytes(const LatticeTable &t)
{
    const uint64_t points = t.points();
    if (t.engine == Engine::Csc2)
        return 2 * points * t.outputs;
    switch (t.dataType) {
    case 0: return 6 * points;
    case 1: return (points + 1) / 2 * 9;
    case 2: {
        // Four points in 15 bytes; the last one to three points take 4, 8 or 12 bytes.
        static constexpr uint64_t tail[4] = {0, 4, 8, 12};
        return points / 4 * 15 + tail[points % 4];
    }
    case 3: return 3 * points;
    default: return 0;
    }
}

bool typeAccepted(const LatticeTable &t)
{
    if (t.engine == Engine::Csc2)
        return t.dataType == 0 || t.dataType == 4 || t.dataType == 5;
    return t.dataType <= 3 || t.dataType == 7;
}

bool countsAccepted(const LatticeTable &t)
{
    if (t.inputs != 3)
        return false;
    return t.engine == Engine::Csc1 ? t.outputs == 3 : t.outputs >= 1 && t.outputs <= 12;
}

} // namespace

int32_t LatticeTable::parse(Engine engine, std::span<const uint8_t> bytes, LatticeTable &table)
{
    table = LatticeTable{};
    table.engine = engine;
    if (bytes.size() < 4)
        return hbc2::kTooShort;
    table.magic = loadBE32(bytes.data());
    if (table.magic != (engine == Engine::Csc1 ? fourCC("csc1") : fourCC("csc2")))
        return hbc2::kFailed;
    if (bytes.size() < 8)
        return hbc2::kTooShort;
    table.version = loadBE32(bytes.data() + 4);
    if (engine == Engine::Csc1) {
        const struct {
            uint32_t code;
            Mode mode;
        } modes[] = {{fourCC("gray"), Mode::Gray}, {fourCC("blck"), Mode::Black}, {fourCC("thrh"), Mode::Through}};
        for (const auto &m : modes) {
            if (table.version == m.code) {
                table.mode = m.mode;
                return hbc2::kOk;
            }
        }
    }
    if (table.version > kLastVersion)
        return hbc2::kVersionTooNew;
    if (bytes.size() < kHeaderSize)
        return hbc2::kTooShort;
    table.inputs = bytes[8];
    table.outputs = bytes[9];
    table.gridPoints = bytes[10];
    table.dataType = bytes[11];
    // A grid needs two points per axis: an axis of one point has no cell to interpolate in.
    if (!countsAccepted(table) || !typeAccepted(table) || table.gridPoints < 2)
        return hbc2::kTooShort;
    const uint64_t coordinateBytes = 6 * uint64_t(table.gridPoints);
    if (bytes.size() < kHeaderSize + coordinateBytes)
        return hbc2::kTooShort;
    table.coordinates = bytes.subspan(kHeaderSize, coordinateBytes);
    table.values = bytes.subspan(kHeaderSize + coordinateBytes);
    const uint64_t payload = payloadBytes(table);
    // A coded stream starts with two words and must go on after them.
    const bool coded = engine == Engine::Csc1 && table.dataType == 7;
    if (coded ? table.values.size() <= 8 : table.values.size() < payload)
        return hbc2::kTooShort;
    return hbc2::kOk;
}

} // namespace quillon::colour
