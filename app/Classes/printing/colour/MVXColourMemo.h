#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// Converts rows of 3-byte pixels (8-bit RGB in any order) in place through
// a Little CMS transform, remembering the colours it converted last: the
// pixels of a photograph repeat their colours nearby, and looking a colour
// up costs a fraction of the transform's interpolation, which the flags of
// every transform (a colour table, no shortcuts) make the most expensive
// part of a print. The colours that are not remembered go through the
// transform in one call per row. The results are the transform's own,
// pixel for pixel.
//
// One memo a thread (memoFor()), kept for the transform it last served.
class MVXColourMemo
{
public:
    // The calling thread's memo, emptied when it last served another
    // transform than the one `serial` names.
    static MVXColourMemo &memoFor(quint64 serial);

    // `width` pixels of `row`, converted in place by `transform`.
    void transformRow(void *transform, unsigned char *row, int width);

private:
    static constexpr int kIndexBits = 16;

    MVXColourMemo();
    static std::uint32_t slotOf(std::uint32_t colour)
    {
        return (colour * 2654435761u) >> (32 - kIndexBits);
    }

    quint64 _serial = 0;
    std::vector<std::uint32_t> _colours;     // the colour a slot holds, plus one; 0 for none
    std::vector<unsigned char> _converted;   // 3 bytes a slot
    std::vector<unsigned char> _missed;      // a row's colours not remembered, 3 bytes each
    std::vector<unsigned char> _missedOut;
    std::vector<int> _missedAt;
};
