/*
 * Builds a Little CMS transform from a CMYK profile to 8-bit RGB and applies it to runs of pixels.
 * fromProfile() and takes() share one check of the profile, and the resulting object owns the
 * transform until it is destroyed.
 */
#include "MVXCmykToRgb.h"

#include "printing/colour/MVXLittleCMS.h"

namespace {

// The profile opened when it is a CMYK one.
MVXLittleCMS::Profile openCmyk(const QByteArray &profile)
{
    MVXLittleCMS::Profile cmyk = MVXLittleCMS::openProfile(profile);
    // The null test comes first, so the colour space is asked only of a profile that opened.
    return cmyk && cmsGetColorSpace(cmyk.get()) == cmsSigCmykData ? std::move(cmyk) : nullptr;
}

} // namespace

std::optional<MVXCmykToRgb> MVXCmykToRgb::fromProfile(const QByteArray &profile, bool inverted, bool sixteenBits)
{
    const MVXLittleCMS::Profile cmyk = openCmyk(profile);
    if (!cmyk)
        return std::nullopt;
    const MVXLittleCMS::Profile rgb = MVXLittleCMS::openProfile(rgbSpace().iccProfile());
    if (!rgb)
        return std::nullopt;
    // The _REV layouts make Little CMS flip inverted samples itself, so convert() needs no extra
    // pass.
    const cmsUInt32Number input = sixteenBits ? (inverted ? TYPE_CMYK_16_REV : TYPE_CMYK_16)
                                              : (inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8);
    // Both profile handles close when this function returns; a finished transform no longer needs
    // them.
    void *transform = cmsCreateTransform(cmyk.get(), input, rgb.get(), TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    if (!transform)
        return std::nullopt;
    return MVXCmykToRgb(transform);
}

bool MVXCmykToRgb::takes(const QByteArray &profile)
{
    return bool(openCmyk(profile));
}

const QColorSpace &MVXCmykToRgb::rgbSpace()
{
    static const QColorSpace adobeRgb(QColorSpace::AdobeRgb);
    return adobeRgb;
}

void MVXCmykToRgb::convert(const uchar *cmyk, uchar *rgb, int pixels) const
{
    cmsDoTransform(_transform.get(), cmyk, rgb, cmsUInt32Number(pixels));
}

void MVXCmykToRgb::TransformDeleter::operator()(void *transform) const
{
    cmsDeleteTransform(transform);
}
