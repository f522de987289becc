#pragma once

#include <QByteArray>
#include <QString>

#include <lcms2.h>

#include <memory>

// Little CMS handles and helpers shared by the colour classes. Only their .cpp
// files include this header, so lcms2.h stays out of the headers other code sees.
namespace MVXLittleCMS {

struct ProfileCloser
{
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
// An open profile, closed when the handle goes.
using Profile = std::unique_ptr<void, ProfileCloser>;

// Opens ICC data held in memory. None (and a log line from Little CMS) when the
// data is empty, too large for Little CMS's 32-bit length or not a profile.
Profile openProfile(const QByteArray &iccData);

// The profile serialised as ICC data; empty when it cannot be written.
QByteArray saveProfile(cmsHPROFILE profile);

// The colour space of ICC data (cmsSigRgbData, cmsSigGrayData, …); 0 when
// the data is no profile.
cmsColorSpaceSignature colourSpaceOf(const QByteArray &iccData);

// An RGB profile whose neutrals are the greys of the grey profile `gray`:
// its tone curve on every channel and its white. Empty when `gray` is no
// grey profile of a tone curve.
QByteArray rgbProfileOfGray(const QByteArray &gray);

// The four-character ICC signature as text ("RGB ", "GRAY", "mntr").
QByteArray signatureText(cmsUInt32Number signature);

// Why pictures cannot be printed into the open profile `output`: empty when
// it is an RGB profile into which Little CMS makes a transform of RGB pixels
// at every rendering intent, with and without black-point compensation, as
// a print run makes them; otherwise the reason.
QString printTransformProblem(cmsHPROFILE output);

} // namespace MVXLittleCMS
