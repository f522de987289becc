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
// A printer-like RGB output profile built from colour tables: a smaller gamut
// than sRGB, black lifted to L* 12, a paper white; its colorimetric tables clip
// where its perceptual ones compress.
QByteArray printer();
// `profile` with another description and device class ("mntr", "prtr", …).
QByteArray relabelled(const QByteArray &profile, const char *description, const char *deviceClass = "mntr");

// CIE ΔE 2000 between two sRGB colours of 8 (max 255) or 16 bits (max 65535).
double deltaE(const double rgbA[3], const double rgbB[3], double max);

bool writeFile(const QString &path, const QByteArray &data);

} // namespace TestProfiles
