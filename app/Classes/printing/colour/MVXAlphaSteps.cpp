/*
 * Scales the colour samples of four-sample pixels by their alpha, in place, in either direction.
 * The two public methods only pick the sample width and pass the row to a template, which finds
 * alpha first or last in each pixel. The two steps are meant as a pair around a colour transform,
 * with alpha itself never written.
 */
#include "MVXAlphaSteps.h"

#include <algorithm>
#include <limits>

namespace {

// Single precision, truncating: a round trip through both steps may lose one
// step of a sample, which is below what a transform changes anyway.
template<typename Sample>
void unpremultiplyRow(Sample *pixel, int pixels, bool alphaFirst)
{
    constexpr Sample max = std::numeric_limits<Sample>::max();
    const int alphaIndex = alphaFirst ? 0 : 3;
    const int firstColour = alphaFirst ? 1 : 0;
    for (int i = 0; i < pixels; ++i, pixel += 4) {
        const Sample alpha = pixel[alphaIndex];
        if (alpha == max)
            continue;
        // Alpha 0 has no colour to recover and would divide by zero.
        const float factor = alpha == 0 ? 0.0f : float(max) / float(alpha);
        // In 8 bits, colour 64 at alpha 128 becomes 127.5, stored as 127. Colour 200 would reach
        // 398, too large for the sample, hence the clamp.
        for (int c = firstColour; c < firstColour + 3; ++c)
            pixel[c] = Sample(std::min(float(pixel[c]) * factor, float(max)));
    }
}

template<typename Sample>
void premultiplyRow(Sample *pixel, int pixels, bool alphaFirst)
{
    constexpr Sample max = std::numeric_limits<Sample>::max();
    const int alphaIndex = alphaFirst ? 0 : 3;
    const int firstColour = alphaFirst ? 1 : 0;
    for (int i = 0; i < pixels; ++i, pixel += 4) {
        const Sample alpha = pixel[alphaIndex];
        if (alpha == max)
            continue;
        // Below 1 here, so no clamp is needed: 127 at alpha 128 gives 63.7, stored as 63.
        const float factor = float(alpha) / float(max);
        for (int c = firstColour; c < firstColour + 3; ++c)
            pixel[c] = Sample(float(pixel[c]) * factor);
    }
}

} // namespace

MVXAlphaSteps::MVXAlphaSteps(int bytesPerSample, bool alphaFirst)
    : _bytesPerSample(bytesPerSample), _alphaFirst(alphaFirst)
{}

// 16-bit rows come from QImage, whose rows start on 4-byte boundaries.
void MVXAlphaSteps::unpremultiply(uchar *row, int pixels) const
{
    // Any sample size other than 2 is handled as 8-bit.
    if (_bytesPerSample == 2)
        unpremultiplyRow(reinterpret_cast<quint16 *>(row), pixels, _alphaFirst);
    else
        unpremultiplyRow(row, pixels, _alphaFirst);
}

void MVXAlphaSteps::premultiply(uchar *row, int pixels) const
{
    if (_bytesPerSample == 2)
        premultiplyRow(reinterpret_cast<quint16 *>(row), pixels, _alphaFirst);
    else
        premultiplyRow(row, pixels, _alphaFirst);
}
