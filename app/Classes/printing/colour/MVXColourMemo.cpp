/*
 * Converts pixel rows through a direct-mapped cache of 65,536 colours, one per slot.
 * transformRow() first overwrites the remembered pixels in place and gathers the others, then
 * converts those in a single call, writes them back and stores them. The stored results hold for
 * one serial, so memoFor() has to come before transformRow() whenever the transform changes.
 */
#include "MVXColourMemo.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>

MVXColourMemo::MVXColourMemo()
    : _colours(size_t(1) << kIndexBits, 0), _converted((size_t(1) << kIndexBits) * 3)
{
}

MVXColourMemo &MVXColourMemo::memoFor(quint64 serial)
{
    thread_local MVXColourMemo memo;
    if (memo._serial != serial) {
        // Clearing the keys is enough, because a slot's converted bytes are read only when its key
        // matches.
        std::fill(memo._colours.begin(), memo._colours.end(), 0u);
        memo._serial = serial;
    }
    return memo;
}

void MVXColourMemo::transformRow(void *transform, unsigned char *row, int width)
{
    if (_missedAt.size() < size_t(width)) {
        _missed.resize(size_t(width) * 3);
        _missedOut.resize(size_t(width) * 3);
        _missedAt.resize(size_t(width));
    }
    int missed = 0;
    unsigned char *pixel = row;
    for (int x = 0; x < width; ++x, pixel += 3) {
        const std::uint32_t colour = std::uint32_t(pixel[0]) | std::uint32_t(pixel[1]) << 8
                                     | std::uint32_t(pixel[2]) << 16;
        const std::uint32_t slot = slotOf(colour);
        // Adding one keeps black (0) apart from an empty slot.
        if (_colours[slot] == colour + 1) {
            std::memcpy(pixel, &_converted[size_t(slot) * 3], 3);
            continue;
        }
        std::memcpy(&_missed[size_t(missed) * 3], pixel, 3);
        // A colour new to the row is gathered at each occurrence, since slots are filled only
        // after the transform.
        _missedAt[size_t(missed++)] = x;
    }
    if (missed == 0)
        return;
    cmsDoTransform(transform, _missed.data(), _missedOut.data(), cmsUInt32Number(missed));
    for (int i = 0; i < missed; ++i) {
        const unsigned char *in = &_missed[size_t(i) * 3];
        const unsigned char *out = &_missedOut[size_t(i) * 3];
        std::memcpy(row + size_t(_missedAt[size_t(i)]) * 3, out, 3);
        const std::uint32_t colour = std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16;
        const std::uint32_t slot = slotOf(colour);
        _colours[slot] = colour + 1;
        std::memcpy(&_converted[size_t(slot) * 3], out, 3);
    }
}
