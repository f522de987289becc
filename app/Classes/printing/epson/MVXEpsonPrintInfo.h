#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

struct MVXEpsonPrintSettings;

// The dictionaries that the Epson print path hands to the halftone client
// (MVXEpsonHTM), built from the settings of one run: the print info (one
// dictionary for the whole run, whose size, extended-option and cut entries
// each sheet job or roll segment overwrites), and the colour info of each page.
// Keys are the MVXEpson keys; numbers keep the types the client reads (int,
// qlonglong, qulonglong, double). Values that the printer definition or the
// media give (output format, media type, gamma) go in unchanged, and are left
// out when the definition has none. Pure functions; the run logs "extended
// opts: …" with stringForExtendedOptions.
class MVXEpsonPrintInfo
{
public:
    // The entries common to sheets and rolls: formats, resolutions, margins,
    // media, micro weave; when borderless the trim margin and a left margin of
    // 0; the media options (when any) and the job data.
    static QVariantMap printInfo(const MVXEpsonPrintSettings &settings);
    // The extended options of the run before any roll cutting bits: the
    // definition's value, with the borderless bits (0x410, and on sheets the
    // definition's borderless value) when borderless.
    static quint64 extendedOptions(const MVXEpsonPrintSettings &settings);
    // The page size in dots at the input resolution (halves away from zero);
    // the height of a roll (unbounded) is 0.
    static QSize paperSizeDots(const MVXEpsonPrintSettings &settings);

    // The sheet job's entries: paper and print sizes, the extended print area
    // and trim info when the margins reach beyond the paper, the page ID and
    // the extended options. Returns the printable limit in rows from the top of
    // the rendered page: bands whose bottom edge lies below it are not sent.
    static qint64 addSheetEntries(QVariantMap &printInfo, const MVXEpsonPrintSettings &settings);
    // One roll segment's entries for a segment of `segmentPoints` (points);
    // `cutFlag` is the band iterator's flag for the segment (a cut that the
    // cutter cannot make). Returns the segment's height in dots, or none for a
    // segment of no height (nothing to print).
    static std::optional<qint64> addRollSegmentEntries(QVariantMap &printInfo, const MVXEpsonPrintSettings &settings,
                                                       const QSizeF &segmentPoints, bool cutFlag);

    // The colour info of every page.
    static QVariantMap colorInfo(const MVXEpsonPrintSettings &settings);

    // Copies the media's advanced settings that the plug-in takes ("duty",
    // "feeding-offset", "path-delay-time", "paper-thickness",
    // "vacuum-intensity", "platen-gap-mode", "roll-tension-mode",
    // "n-times-overprint") into `destination` under their print-info keys,
    // values unchanged, replacing what was there; other options are ignored.
    static void addOptionsToDictionary(const QVariantMap &options, QVariantMap &destination);
    // The two-letter codes of the bits set in `options`, bit 0 first, joined by
    // ", " ("EP, TB" for 0x410); bit 31's code also stands for any bit above it.
    static QString stringForExtendedOptions(quint64 options);

    // The cut allowance, 3 mm in whole dots at `resolution` dots per inch: taken
    // off the left margin, and part of the trim info.
    static qint64 cutAllowanceDots(int resolution);
};
