#pragma once

#include <QtGlobal>

class MVXCanonMediaAdvancedSettingsWindowController;
class MVXMediaManagerAdvancedSettingsWindowController;
class MVXPrintMedia;

// The advanced settings of the media the custom-media editor defines, with
// the values a new definition starts from. They travel from a base or
// edited media into the editor, from the editor to the advanced-settings
// sheet of the printer's maker and back when it was saved, and from the
// editor into the media written.
struct MVXCustomMediaValues
{
    qint64 colorDensity = 0;
    quint64 dryingTime = 0;  // Epson; the band ink drying time for Canon
    qint64 paperFeed = 0;
    quint64 thickness = 0;  // tenths of a millimetre, 0: automatic
    quint64 platenGap = 0;
    quint64 rollTensionMode = 0;
    quint64 nTimesOverprint = 1;
    qint64 bidirectionalPrint = -1;  // -1: not set
    quint64 paperSuction = 100;
    quint64 pageDryingTime = 0;
    quint64 cuttingAdjustment = 0;
    quint64 rollPaperMargin = 0;

    static MVXCustomMediaValues fromMedia(const MVXPrintMedia &media);
    // Writes every value into `media` (the base media name is the caller's).
    void writeInto(MVXPrintMedia &media) const;

    // The values the Epson sheet edits, there and back.
    void toSheet(MVXMediaManagerAdvancedSettingsWindowController &sheet) const;
    void fromSheet(const MVXMediaManagerAdvancedSettingsWindowController &sheet);
    // The values the Canon sheet edits, there and back.
    void toSheet(MVXCanonMediaAdvancedSettingsWindowController &sheet) const;
    void fromSheet(const MVXCanonMediaAdvancedSettingsWindowController &sheet);

    friend bool operator==(const MVXCustomMediaValues &, const MVXCustomMediaValues &) = default;
};
