// How the instance's planes are described to the printer: the resolution and
// raster configuration commands, and the format family that decides white.

#include "GAROLibHandle.h"

namespace {

// Tells the printer the resolution and the depth of each plane slot, and sorts the handle's format
// into a family that fixes the byte for white. sendRasterFormat sends the resolution, then
// sendConfiguration picks one of several block layouts from the color space and the set of used
// slots. Both the set and the depth bytes come from planeDepth, so they agree on which slots are
// in use.
constexpr uint16_t slotBit(int slot)
{
    return uint16_t(1u << slot);
}

// Bit n stands for slot n: slots 0, 1, 3 and 5 in use give 0x2B.
uint16_t usedSlots(const GAROLib_Handle_t_ *garo)
{
    uint16_t used = 0;
    for (int slot = 0; slot < GAROLIB_PLANE_SLOTS; ++slot) {
        if (garo::planeDepth(garo, slot) > 0)
            used |= slotBit(slot);
    }
    return used;
}

// The configuration's depth byte of a slot: 0 for a slot that is not used.
uint8_t depthByte(const GAROLib_Handle_t_ *garo, int slot)
{
    const int depth = garo::planeDepth(garo, slot);
    return depth > 0 ? uint8_t(depth) : 0;
}

int32_t sendConfiguration(GAROLib_Handle_t_ *garo)
{
    const uint16_t used = usedSlots(garo);
    const uint8_t planes = garo->planeCount;
    // The longest layout below fills all 14 bytes, so a longer one needs a larger array.
    uint8_t bytes[14];
    size_t length = 0;
    const auto put = [&](std::initializer_list<uint8_t> values) {
        for (const uint8_t value : values)
            bytes[length++] = value;
    };
    const auto d = [garo](int slot) { return depthByte(garo, slot); };

    const uint16_t rgbSlots = slotBit(8) | slotBit(9) | slotBit(10);
    const uint16_t firstSevenSlots = 0x7F;
    const uint16_t inkAndRgbSlots = slotBit(0) | slotBit(1) | slotBit(3) | slotBit(5) | rgbSlots;
    const bool eightOrTwelveInks = garo->printSetting != nullptr
                                   && (garo->printSetting->PrinterColors == 8 || garo->printSetting->PrinterColors == 12);

    // Must come before the general 'f' case, which would also match but has no place for slot 0.
    // The plane count is written as 1 here, whatever planeCount holds.
    if (garo->colorSpace == 'f' && (used & slotBit(0)) && !(used & rgbSlots)) {
        put({2, 1, 0, 0, 0, 0, d(0), 0, 0, 0});
    } else if (garo->colorSpace == 'f') {
        put({2, planes, 0, d(8), d(9), d(10)});
    } else if (garo->colorSpace == 'g'
               && ((used & firstSevenSlots) == firstSevenSlots || used == inkAndRgbSlots
                   || (used == slotBit(0) && eightOrTwelveInks))) {
        put({5, planes, 0, d(8), d(9), d(10), d(0), d(1), d(3), d(5), d(2), d(4), d(6), d(7)});
    } else {
        // An unused slot 3 has depth byte 0, so it selects form 5 just as depth 1 does.
        const uint8_t form = d(3) < 2 ? 5 : 3;
        put({form, planes, 0, d(8), d(9), d(10), d(0), d(1), d(3), d(5)});
        // The block grows from 10 to 12 bytes only if both slots are used; one alone is not
        // reported in this layout.
        if ((used & slotBit(2)) && (used & slotBit(4)))
            put({d(2), d(4)});
    }
    if (const int32_t status = garo::writeEscape(garo, "*v%zuW", length))
        return status;
    return garo::writeBytes(garo, bytes, length);
}

} // namespace

namespace garo {

// The byte is read as signed, so only 1 to 127 count as a depth; 0 and 200 (read as -56) both give
// -1. The slot is not checked and must be below GAROLIB_PLANE_SLOTS.
int planeDepth(const GAROLib_Handle_t_ *garo, int slot)
{
    const int depth = int8_t(garo->planeDepths[slot]);
    return depth >= 1 ? depth : -1;
}

// Color space and plane count must both match; 'f' with 4 planes, for example, is Other, whose
// white is 0x00.
FormatFamily formatFamily(const GAROLib_Handle_t_ *garo)
{
    if (garo->colorSpace == 'f' && garo->planeCount == 1)
        return FormatFamily::Gray;
    if (garo->colorSpace == 'f' && garo->planeCount == 3)
        return FormatFamily::RGB;
    if (garo->colorSpace == 'g' && garo->planeCount == 1)
        return FormatFamily::Mono;
    if (garo->colorSpace == 'g' && garo->planeCount == 4)
        return FormatFamily::FourPlane;
    return FormatFamily::Other;
}

uint8_t whiteByte(FormatFamily family)
{
    return family == FormatFamily::Gray || family == FormatFamily::RGB ? 0xFF : 0x00;
}

int32_t sendRasterFormat(GAROLib_Handle_t_ *garo)
{
    const int32_t horizontal = garo->graphicResolution[0];
    const int32_t vertical = garo->graphicResolution[1];
    // Unequal values need two commands. writeEscape adds only the first escape byte, so the second
    // is part of the format: 600 by 1200 sends "$r600X" and "$r1200Y", each after its own escape.
    const int32_t status = horizontal == vertical ? writeEscape(garo, "*t%dR", horizontal)
                                                  : writeEscape(garo, "$r%dX\x1b$r%dY", horizontal, vertical);
    if (status != GAROLIB_OK)
        return status;
    return sendConfiguration(garo);
}

} // namespace garo
