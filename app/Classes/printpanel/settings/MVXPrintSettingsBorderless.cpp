/*
 * Tells whether the current selection can print borderless and brings the stored choice, the print
 * info and the size menu into line with that. Changes of the selection enter at
 * updateBorderlessEnabled(), a choice made directly at setPrintBorderless(); both lead to
 * followBorderless(), which rebuilds the size menu when it no longer fits.
 */
#include "MVXPrintSettings.h"

#include "document/model/MVXPrintInfo.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"

namespace {

namespace OptionKey = gen::MVXPrintInfoAttributes;

} // namespace

// --- Borderless

bool MVXPrintSettings::borderlessEnabled() const
{
    if (!_selectedPaperSource || !_selectedPaperSource->allowsBorderless())
        return false;
    if (_selectedPageSize) {
        const QVariantMap ivec = _selectedPageSize->ivecPageSizeDict();
        // An empty dictionary leaves the decision to the media, while a filled one without this
        // key refuses, because a missing value reads as false.
        if (!ivec.isEmpty() && !ivec.value(QStringLiteral("IVEC_Borderless")).toBool())
            return false;
    }
    return _selectedMedia &&
           _selectedMedia->allowsPaperSourceQualityBorderless(*_selectedPaperSource, selectedQuality().get(), true);
}

void MVXPrintSettings::setPrintBorderless(bool borderless)
{
    const ChangeBatch batch(*this);
    if (borderless != _printBorderless) {
        _printBorderless = borderless;
        writePrintInfo(OptionKey::printBorderless, borderless);
    }
    followBorderless();
    setPrintInfoUndoAction();
}

void MVXPrintSettings::updateBorderlessEnabled()
{
    // Start-up takes the state it ends in, changing nothing.
    if (!_observing)
        return;
    const bool enabled = borderlessEnabled();
    if (enabled != _borderlessEnabled) {
        // Recorded first, because a menu rebuild below can reselect the page size and re-enter
        // this method.
        _borderlessEnabled = enabled;
        // Undo and redo bring the choice back with the print info.
        if (!isReplayingUndo()) {
            setPrintBorderless(enabled && _printInfo->printBorderlessValue());
            return;
        }
    }
    followBorderless();
}

void MVXPrintSettings::followBorderless()
{
    if (printBorderless() != _sizeMenuBorderless)
        updatePageSizeMenu();
}
