#pragma once

#include <QtGlobal>

// Takes the colour of premultiplied pixels to straight colour before a colour
// transform and back after it: a transform must see the colour itself, not the
// colour scaled by coverage. Pixels are three colour samples and one alpha
// sample of 8 or 16 bits; opaque pixels are left alone by both steps.
class MVXAlphaSteps
{
public:
    MVXAlphaSteps(int bytesPerSample, bool alphaFirst);

    // Every colour sample c of a pixel with alpha a becomes c × (max / a),
    // truncated and clamped to max (premultiplied data may hold c > a);
    // alpha 0 gives colour 0.
    void unpremultiply(uchar *row, int pixels) const;
    // Every colour sample c of a pixel with alpha a becomes c × (a / max), truncated.
    void premultiply(uchar *row, int pixels) const;

private:
    int _bytesPerSample = 1;
    bool _alphaFirst = false;
};
