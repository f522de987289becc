/*
 * Makes small ICC profiles in memory with Little CMS, along with a colour difference measure and a
 * file writer for tests. The makers build a profile, describe it where needed and hand it to
 * save(), which serialises and closes it. The simulated printer and the gray scanner are table
 * based: sampler callbacks compute the colour at each grid point while writeTable() runs.
 * relabelled() and withTagsOutsideTheFile() instead derive a variant from the bytes of an existing
 * profile.
 */
#include "TestProfiles.h"

#include <QFile>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TestProfiles {

namespace {

// Takes over the profile: it is closed here and the caller must not use the handle again.
QByteArray save(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray data(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, data.data(), &size);
    cmsCloseProfile(profile);
    // Little CMS stamps a profile with the time it was made. A fixed date keeps
    // a profile made twice byte-identical, which the suites compare and dedupe.
    static constexpr unsigned char fixedDate[12] = {0x07, 0xE4, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}; // 2020-01-01
    // The creation date fills bytes 24 to 35 of the ICC header, so anything shorter than 36 bytes
    // has no room for it.
    if (data.size() >= 36)
        std::copy(std::begin(fixedDate), std::end(fixedDate), data.begin() + 24);
    return data;
}

void setDescription(cmsHPROFILE profile, const char *text)
{
    cmsMLU *mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    // cmsWriteTag() keeps its own copy, so the text can be freed at once.
    cmsMLUfree(mlu);
}

// Packs four characters big-endian, the way ICC signatures are stored: "prtr" gives 0x70727472.
// The text must have at least four characters.
cmsUInt32Number signature(const char *text)
{
    return (cmsUInt32Number(quint8(text[0])) << 24) | (cmsUInt32Number(quint8(text[1])) << 16) |
           (cmsUInt32Number(quint8(text[2])) << 8) | cmsUInt32Number(quint8(text[3]));
}

// The printer's colours are sRGB colours with lightness squeezed into
// [kBlackL, kBlackL + kLightScale × 100] and chroma scaled by kChroma.
constexpr double kBlackL = 12.0;
// Lightness 0 becomes 12 and 100 becomes 12 + 85 = 97, so this printer reaches neither full black
// nor full white.
constexpr double kLightScale = 0.85;
constexpr double kChroma = 0.7;

// The two transforms the samplers share, passed through the cargo pointer. They have to stay alive
// while the tables are sampled.
struct PrinterTables
{
    cmsHTRANSFORM rgbToLab = nullptr;
    cmsHTRANSFORM labToRGB = nullptr;
};

// Gives the Lab colour the printer shows for a device RGB value: the sRGB colour after the
// squeeze. A grid point at white comes out with L 97.
cmsInt32Number deviceToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo)
{
    const auto *tables = static_cast<const PrinterTables *>(cargo);
    cmsCIELab lab;
    cmsDoTransform(tables->rgbToLab, in, &lab, 1);
    lab.L = kBlackL + kLightScale * lab.L;
    lab.a *= kChroma;
    lab.b *= kChroma;
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

void labToDevice(const PrinterTables &tables, cmsCIELab lab, cmsUInt16Number out[])
{
    cmsDoTransform(tables.labToRGB, &lab, out, 1);
}

// Colorimetric: undo the squeeze where the colour is printable, clip elsewhere.
cmsInt32Number labToDeviceColorimetric(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo)
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    // Lightness 50 becomes (50 - 12) / 0.85 = 44.7, which deviceToLab() turns back into 50.
    // Lightness 5 is darker than the printer's black and ends at 0.
    lab.L = std::clamp((lab.L - kBlackL) / kLightScale, 0.0, 100.0);
    lab.a /= kChroma;
    lab.b /= kChroma;
    labToDevice(*static_cast<const PrinterTables *>(cargo), lab, out);
    return TRUE;
}

// Perceptual: take the colour as it is, so the printer's squeeze compresses it.
cmsInt32Number labToDevicePerceptual(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo)
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    // Without undoing the squeeze, a requested lightness of 50 prints as 12 + 0.85 * 50 = 54.5.
    labToDevice(*static_cast<const PrinterTables *>(cargo), lab, out);
    return TRUE;
}

// A colour table of `sampler` from `inputs` device channels (RGB or gray)
// into Lab, or from Lab into RGB.
void writeTable(cmsHPROFILE profile, cmsTagSignature tag, cmsSAMPLER16 sampler, void *cargo, int inputs = 3)
{
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), 3);
    // The grid has 33 points for one input but 17 per axis for three, which is already 17 * 17 *
    // 17 = 4913 points.
    cmsStage *clut = cmsStageAllocCLut16bit(nullptr, inputs == 1 ? 33 : 17, cmsUInt32Number(inputs), 3, nullptr);
    cmsStageSampleCLut16bit(clut, sampler, cargo, 0);
    // A v4 colour table needs curve sets on both sides; identity ones do.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(inputs), nullptr));
    // The pipeline takes ownership of its stages, so freeing it below also frees the colour table.
    cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, tag, pipeline);
    cmsPipelineFree(pipeline);
}

// A scanner's grays: the relative luminance of device value v is v^1.8.
cmsInt32Number grayToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void *)
{
    // A device value of half the range gives 0.5^1.8 = 0.287. Scaling all of D50 white by it keeps
    // the colour neutral, so a and b stay at 0.
    const double y = std::pow(in[0] / 65535.0, 1.8);
    const cmsCIEXYZ white = *cmsD50_XYZ();
    const cmsCIEXYZ xyz = {white.X * y, white.Y * y, white.Z * y};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &xyz);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

} // namespace

QByteArray sRGB()
{
    return save(cmsCreate_sRGBProfile());
}

// An RGB profile whose green primary (0.21, 0.71) lies well outside the sRGB one (0.30, 0.60); red
// and blue are the same as in sRGB.
QByteArray wideGamut()
{
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve *curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    // The profile holds its own copies of the curve. The array names one curve three times, so it
    // is freed once.
    cmsFreeToneCurve(gamma);
    setDescription(profile, "Wide Test RGB");
    return save(profile);
}

QByteArray gray()
{
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    setDescription(profile, "Test Gray");
    return save(profile);
}

QByteArray lab()
{
    return save(cmsCreateLab4Profile(nullptr));
}

// An RGB output profile with tables in both directions. The way into Lab is the same for both
// intents; they differ in the way back, where the perceptual table leaves the squeeze in and the
// colorimetric one undoes it.
QByteArray printer()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    PrinterTables tables;
    tables.rgbToLab = cmsCreateTransform(srgb, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    tables.labToRGB = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0);

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    setDescription(profile, "Test Printer");
    cmsCIEXYZ paper;
    // Paper white has the lightness device white comes out with, 97, and a slight yellow tint from
    // b = 4.
    const cmsCIELab paperLab = {kBlackL + kLightScale * 100.0, 0.0, 4.0};
    cmsLab2XYZ(cmsD50_XYZ(), &paper, &paperLab);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, &paper);
    writeTable(profile, cmsSigAToB0Tag, deviceToLab, &tables);
    writeTable(profile, cmsSigAToB1Tag, deviceToLab, &tables);
    writeTable(profile, cmsSigBToA0Tag, labToDevicePerceptual, &tables);
    writeTable(profile, cmsSigBToA1Tag, labToDeviceColorimetric, &tables);

    // The tables were sampled inside writeTable(), so the saved profile no longer needs the
    // transforms.
    cmsDeleteTransform(tables.rgbToLab);
    cmsDeleteTransform(tables.labToRGB);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    return save(profile);
}

QByteArray grayScanner()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigGrayData);
    cmsSetPCS(profile, cmsSigLabData);
    setDescription(profile, "Test Gray Scanner");
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // One input channel selects the gray grid, and grayToLab() needs no cargo.
    writeTable(profile, cmsSigAToB0Tag, grayToLab, nullptr, 1);
    return save(profile);
}

// Rewrites a profile with another description and device class while its other tags stay. The
// class is given as its four-character signature, such as "prtr" or "mntr".
QByteArray relabelled(const QByteArray &data, const char *description, const char *deviceClass)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size()));
    setDescription(profile, description);
    cmsSetDeviceClass(profile, cmsProfileClassSignature(signature(deviceClass)));
    return save(profile);
}

QByteArray liftedBlack()
{
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    // Y = (aX + b)^g + e above d, cX + f below: device black at Y 0.015
    // (L* 13), device white at 1.
    constexpr double kBlackY = 0.015;
    // The factor a is 0.985^(1/2.2), so full input gives 0.985 + 0.015 = 1 and zero input gives
    // 0.015. With d at 0 the lower branch does not apply to inputs above zero; its constant has
    // the same value, so the curve has no jump.
    const double parameters[7] = {2.2, std::pow(1.0 - kBlackY, 1.0 / 2.2), 0.0, 0.0, 0.0, kBlackY, kBlackY};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 5, parameters);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    setDescription(profile, "Test Lifted Black");
    return save(profile);
}

// Returns a copy in which the tags whose signature starts with the prefix point past the end of
// the data. Their sizes and the tag data itself stay as they were.
QByteArray withTagsOutsideTheFile(const QByteArray &profile, const char *prefix)
{
    // The tag count follows the 128-byte header; each entry is a signature,
    // an offset and a size of 4 bytes each, big-endian.
    QByteArray damaged = profile;
    const auto word = [&damaged](qsizetype at) {
        return quint32(quint8(damaged[at])) << 24 | quint32(quint8(damaged[at + 1])) << 16 |
               quint32(quint8(damaged[at + 2])) << 8 | quint32(quint8(damaged[at + 3]));
    };
    const qsizetype prefixLength = qsizetype(std::strlen(prefix));
    // Data too short to hold a tag count is treated as having no tags, and the loop also stops at
    // the last entry that fits, whatever the count claims.
    const quint32 count = damaged.size() >= 132 ? word(128) : 0;
    for (quint32 i = 0; i < count && 132 + qsizetype(i + 1) * 12 <= damaged.size(); ++i) {
        const qsizetype entry = 132 + qsizetype(i) * 12;
        // The prefix may be shorter than a signature: "A2B" finds both A2B0 and A2B1.
        if (damaged.mid(entry, prefixLength) != QByteArray(prefix))
            continue;
        // An offset equal to the file size is the first position outside it. A size of 3000 is
        // stored as the bytes 0, 0, 0x0B, 0xB8.
        const quint32 outside = quint32(damaged.size());
        for (int b = 0; b < 4; ++b)
            damaged[entry + 4 + b] = char(outside >> (24 - 8 * b));
    }
    return damaged;
}

// CIEDE2000 difference of two sRGB colours whose channels run from 0 to max, such as 255 for 8-bit
// values.
double deltaE(const double rgbA[3], const double rgbB[3], double max)
{
    // Built on the first call and kept for the life of the process, since making a transform costs
    // far more than using it.
    static const cmsHTRANSFORM toLab = [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        cmsHTRANSFORM transform =
            cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
        return transform;
    }();
    // Floating-point RGB runs from 0 to 1 in Little CMS, so 128 of 255 goes in as 0.502.
    const double a[3] = {rgbA[0] / max, rgbA[1] / max, rgbA[2] / max};
    const double b[3] = {rgbB[0] / max, rgbB[1] / max, rgbB[2] / max};
    cmsCIELab labA, labB;
    cmsDoTransform(toLab, a, &labA, 1);
    cmsDoTransform(toLab, b, &labB, 1);
    return cmsCIE2000DeltaE(&labA, &labB, 1, 1, 1);
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Replaces an existing file but does not create folders, so the parent must exist; a short
    // write gives false.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace TestProfiles
