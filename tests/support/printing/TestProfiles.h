#pragma once

#include <QByteArray>
#include <QString>

// ICC profiles made with Little CMS for the colour suites.
namespace TestProfiles {

QByteArray sRGB();
// A wide-gamut RGB display profile (Adobe RGB primaries, D65, gamma 2.2).
QByteArray wideGamut();
// A gray display profile, gamma 2.2.
QByteArray gray();
// The CIE Lab profile (version 4) of Little CMS.
QByteArray lab();
// A printer-like RGB output profile built from colour tables: a smaller gamut
// than sRGB, black lifted to L* 12, a paper white; its colorimetric tables clip
// where its perceptual ones compress.
QByteArray printer();
// A gray scanner profile of a colour table (gray into Lab, luminance v^1.8),
// which Qt's colour space cannot hold.
QByteArray grayScanner();
// `profile` with another description and device class ("mntr", "prtr", …).
QByteArray relabelled(const QByteArray &profile, const char *description, const char *deviceClass = "mntr");
// A version 2 RGB printer profile of curves and primaries whose device
// black is a dark grey (L* 13): compensating the black point maps picture
// black onto it at every intent, the perceptual one included, while without
// it the darkest picture colours all print as device black.
QByteArray liftedBlack();
// `profile` with a damaged tag table: the entries whose signature begins with
// `prefix` ("B2A": every device-from-PCS table) point past the end of the
// file, so that Little CMS drops those tags when it opens the profile.
QByteArray withTagsOutsideTheFile(const QByteArray &profile, const char *prefix);

// CIE ΔE 2000 between two sRGB colours of 8 (max 255) or 16 bits (max 65535).
double deltaE(const double rgbA[3], const double rgbB[3], double max);

bool writeFile(const QString &path, const QByteArray &data);

} // namespace TestProfiles
