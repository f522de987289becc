#pragma once

#include <QByteArray>
#include <QColorSpace>

#include <memory>
#include <optional>

// A picture's CMYK samples turned into RGB through the picture's own CMYK
// profile, for the decoders whose readers would turn them as though every
// ink were a pure primary. The RGB is Adobe RGB (1998), wide enough for any
// press's inks, so the colours keep on their way to a printer's space;
// relative colorimetric with black-point compensation, 8 bits a sample.
// One thread at a time.
class MVXCmykToRgb final
{
public:
    // None when `profile` is not a CMYK profile Little CMS transforms from.
    // `inverted`: the samples are stored inverted (255 for no ink), as
    // Photoshop writes CMYK JPEGs. `sixteenBits`: the samples are 16-bit, in
    // the machine's byte order (an RGB sample stays 8-bit).
    static std::optional<MVXCmykToRgb> fromProfile(const QByteArray &profile, bool inverted,
                                                   bool sixteenBits = false);

    // Whether `profile` is a CMYK profile, read without making the transform
    // (which fromProfile() may still fail to make from it).
    static bool takes(const QByteArray &profile);

    // The colour space of the RGB samples.
    static const QColorSpace &rgbSpace();

    // `pixels` CMYK pixels (4 samples each) into RGB ones (3 bytes each).
    void convert(const uchar *cmyk, uchar *rgb, int pixels) const;

private:
    struct TransformDeleter
    {
        void operator()(void *transform) const;
    };
    explicit MVXCmykToRgb(void *transform) : _transform(transform) {}

    std::unique_ptr<void, TransformDeleter> _transform;
};
