/*
 * Wraps Little CMS for profiles held in memory: opening, saving, asking for the colour space, and
 * testing whether a profile can be printed into. Handles obtained from openProfile() close
 * themselves, so the helpers can return early at any point. The functions that open, save or test
 * profiles install the shared error handler first, so that a failure in the library reaches the
 * log. Failures come back as an empty or zero value, or as a reason in words.
 */
#include "MVXLittleCMS.h"

#include "platform/Log.h"

#include <QString>

#include <limits>
#include <mutex>

namespace MVXLittleCMS {

namespace {

void logLittleCMSError(cmsContext, cmsUInt32Number code, const char *text)
{
    qCWarning(lcFolvio, "Little CMS error %u: %s", code, text);
}

// Little CMS reports why a profile or transform could not be made only through
// this handler; without it the reason would be lost.
void installLogHandler()
{
    // The handler is set for the whole process, so one installation serves every thread.
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(logLittleCMSError); });
}

} // namespace

Profile openProfile(const QByteArray &iccData)
{
    installLogHandler();
    if (iccData.isEmpty() || quint64(iccData.size()) > std::numeric_limits<cmsUInt32Number>::max())
        return {};
    return Profile(cmsOpenProfileFromMem(iccData.constData(), cmsUInt32Number(iccData.size())));
}

QByteArray saveProfile(cmsHPROFILE profile)
{
    installLogHandler();
    cmsUInt32Number size = 0;
    // Called without a buffer, cmsSaveProfileToMem only reports the size needed; the second call
    // below does the writing.
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return {};
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, data.data(), &size))
        return {};
    data.truncate(qsizetype(size));
    return data;
}

cmsColorSpaceSignature colourSpaceOf(const QByteArray &iccData)
{
    const Profile profile = openProfile(iccData);
    return profile ? cmsGetColorSpace(profile.get()) : cmsColorSpaceSignature(0);
}

QByteArray rgbProfileOfGray(const QByteArray &gray)
{
    const Profile profile = openProfile(gray);
    if (!profile || cmsGetColorSpace(profile.get()) != cmsSigGrayData)
        return {};
    // Both tags belong to the open profile: they are not freed here, and `profile` must stay open
    // until the RGB profile has been built from them.
    auto *curve = static_cast<cmsToneCurve *>(cmsReadTag(profile.get(), cmsSigGrayTRCTag));
    const auto *white = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile.get(), cmsSigMediaWhitePointTag));
    if (!curve)
        return {};
    // D50 stands when the grey profile has no white point tag.
    cmsCIExyY whitePoint = *cmsD50_xyY();
    if (white)
        cmsXYZ2xyY(&whitePoint, white);
    // Any primaries do: a neutral's three equal channels add up to the white.
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const Profile rgb(cmsCreateRGBProfile(&whitePoint, &primaries, curves));
    return saveProfile(rgb.get());
}

QByteArray signatureText(cmsUInt32Number signature)
{
    // The highest byte comes first whatever the machine's byte order: 0x47524159 gives "GRAY".
    const char text[4] = {char(signature >> 24), char(signature >> 16), char(signature >> 8), char(signature)};
    return QByteArray(text, 4);
}

QString printTransformProblem(cmsHPROFILE output)
{
    installLogHandler();
    if (cmsGetColorSpace(output) != cmsSigRgbData)
        return QStringLiteral("it is a profile of %1 colours, not of an RGB printer")
            .arg(QString::fromLatin1(signatureText(cmsGetColorSpace(output)).trimmed()));
    const Profile srgb(cmsCreate_sRGBProfile());
    for (const cmsUInt32Number intent :
         {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION, INTENT_ABSOLUTE_COLORIMETRIC}) {
        // Four intents, each with and without compensation, make eight trial transforms; the first
        // that cannot be made ends the test.
        for (const cmsUInt32Number compensation : {cmsUInt32Number(0), cmsUInt32Number(cmsFLAGS_BLACKPOINTCOMPENSATION)}) {
            const cmsHTRANSFORM transform = cmsCreateTransform(srgb.get(), TYPE_RGB_8, output, TYPE_RGB_8, intent,
                                                               cmsFLAGS_NOOPTIMIZE | compensation);
            if (!transform)
                return QStringLiteral("Little CMS can make no colour transform into it");
            cmsDeleteTransform(transform);
        }
    }
    return {};
}

} // namespace MVXLittleCMS
