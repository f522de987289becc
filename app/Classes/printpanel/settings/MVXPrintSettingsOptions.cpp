/*
 * Carries the output options between the print info and the fields that mirror them, and settles
 * whether borderless printing applies. Setters write the print info and name the undo step;
 * followOption() takes a stored value back, for some keys through those same setters, whose
 * equality checks end the round trip. Rendering intent and black-point compensation are coupled:
 * the current intent selects which bit of the stored flags the compensation stands for.
 */
#include "MVXPrintSettings.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printpanel/settings/MVXPrintSettingsChangeBatch.h"

#include <algorithm>
#include <limits>

namespace {

namespace OptionKey = gen::MVXPrintInfoAttributes;

// Rendering intents as Core Graphics numbers them.
constexpr int kAbsoluteColorimetricIntent = 1;
constexpr int kPerceptualIntent = 3;

// Copies and pages are kept in 16 bits.
constexpr int kLargestStoredCount = std::numeric_limits<qint16>::max();

// The intent also serves as a bit number in the black-point flags, so these bounds keep the shifts
// within bits 1 to 4.
bool isRenderingIntent(qint64 intent)
{
    return intent >= 1 && intent <= 4;
}

// Clamps where a plain cast would wrap: 40000 is stored as 32767 and -3 as 0, which followOption()
// reads back as 1.
qint16 storedCount(int count)
{
    return qint16(std::clamp(count, 0, kLargestStoredCount));
}

} // namespace

// --- Following the print info

void MVXPrintSettings::followOptions()
{
    // The flags before the intent, which decides what perceptual and
    // absolute colorimetric show whatever the flags hold.
    for (const QString &key : {OptionKey::blackPointFlags, OptionKey::renderingIntent, OptionKey::cropMarkMode,
                               OptionKey::numberOfCopies, OptionKey::pagesAll, OptionKey::pagesFrom, OptionKey::pagesTo})
        followOption(key);
}

void MVXPrintSettings::followOption(const QString &key)
{
    if (key == OptionKey::renderingIntent) {
        renderingIntentChanged(_printInfo->renderingIntentValue());
    } else if (key == OptionKey::blackPointFlags) {
        // Each intent has its own bit. With flags 20 (bits 2 and 4) intent 2 gives 1, so
        // compensation is on, and intent 3 gives 0.
        setBlackPointCompensation((quint16(_printInfo->blackPointFlagsValue()) >> currentIntent()) & 1u);
    } else if (key == OptionKey::numberOfCopies) {
        // Stored values below 1 (a damaged document) count as 1, and are not written back.
        _numberOfCopies = std::max(1, int(_printInfo->numberOfCopiesValue()));
    } else if (key == OptionKey::pagesAll) {
        setPagesMatrixSelectionIndex(_printInfo->pagesAllValue() ? 0 : 1);
    } else if (key == OptionKey::pagesFrom) {
        _pagesFrom = std::max(1, int(_printInfo->pagesFromValue()));
    } else if (key == OptionKey::pagesTo) {
        _pagesTo = std::max(1, int(_printInfo->pagesToValue()));
    }
}

// --- Borderless

bool MVXPrintSettings::borderlessEnabled() const
{
    if (!_selectedPaperSource || !_selectedPaperSource->allowsBorderless())
        return false;
    if (_selectedPageSize) {
        const QVariantMap ivec = _selectedPageSize->ivecPageSizeDict();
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
    // Needed even when the choice did not change: printBorderless() also depends on the selection,
    // so the menu may be out of step anyway.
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
        _borderlessEnabled = enabled;
        // Undo and redo bring the choice back with the print info.
        if (!isReplayingUndo()) {
            // Losing the possibility writes false over a stored true, so when borderless printing
            // becomes possible again the value read here is that false, and the choice stays off
            // until it is made anew.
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

// --- Rendering intent and black-point compensation

void MVXPrintSettings::setRenderingIntent(qint64 intent)
{
    const ChangeBatch batch(*this);
    if (!isRenderingIntent(intent))
        return;
    // Compensation and _blackPointAdjustable are left alone here; they are settled in
    // renderingIntentChanged(), when the stored intent is followed.
    _renderingIntent = intent;
    writePrintInfo(OptionKey::renderingIntent, QVariant::fromValue(qint16(intent)));
    setPrintInfoUndoAction();
}

void MVXPrintSettings::renderingIntentChanged(qint64 storedIntent)
{
    // 0 (the default) and values no intent has (a damaged document) print as perceptual.
    const int intent = isRenderingIntent(storedIntent) ? int(storedIntent) : kPerceptualIntent;
    // Must come before the calls below, since setBlackPointCompensation() finds its bit through
    // currentIntent().
    _renderingIntent = intent;
    // These two intents fix the compensation, on for perceptual and off for absolute colorimetric,
    // whatever their flag bit says.
    if (intent == kAbsoluteColorimetricIntent || intent == kPerceptualIntent) {
        setBlackPointCompensation(intent == kPerceptualIntent);
        _blackPointAdjustable = false;
    } else {
        setBlackPointCompensation((quint16(_printInfo->blackPointFlagsValue()) >> intent) & 1u);
        _blackPointAdjustable = true;
    }
}

int MVXPrintSettings::currentIntent() const
{
    return isRenderingIntent(_renderingIntent) ? int(_renderingIntent) : kPerceptualIntent;
}

void MVXPrintSettings::setBlackPointCompensation(bool on)
{
    const ChangeBatch batch(*this);
    if (on == _blackPointCompensation)
        return;
    _blackPointCompensation = on;
    const quint16 flags = quint16(_printInfo->blackPointFlagsValue());
    const quint16 bit = quint16(1u << currentIntent());
    // Changes the current intent's bit and keeps the others: for intent 3 the bit is 8, so flags 4
    // become 12 when turned on and 12 become 4 when turned off.
    const quint16 changed = on ? quint16(flags | bit) : quint16(flags & ~bit);
    // When the call merely follows the print info, the bit already has this value and nothing is
    // written.
    if (changed != flags)
        writePrintInfo(OptionKey::blackPointFlags, QVariant::fromValue(qint16(changed)));
    setPrintInfoUndoAction();
}

// --- Crop marks

int MVXPrintSettings::cropMarkMode() const
{
    // The mode has no field of its own and is read from the print info each time, so
    // followOption() needs no branch for its key.
    return _printInfo ? int(_printInfo->cropMarkModeValue()) : 0;
}

void MVXPrintSettings::setCropMarkMode(int mode)
{
    const ChangeBatch batch(*this);
    writePrintInfo(OptionKey::cropMarkMode, QVariant::fromValue(qint16(mode)));
    setPrintInfoUndoAction();
}

// --- Copies and pages

void MVXPrintSettings::setNumberOfCopies(int copies)
{
    const ChangeBatch batch(*this);
    writeCount(_numberOfCopies, OptionKey::numberOfCopies, copies);
}

void MVXPrintSettings::setPagesMatrixSelectionIndex(qint64 index)
{
    const ChangeBatch batch(*this);
    if (index == _pagesMatrixSelectionIndex)
        return;
    _pagesMatrixSelectionIndex = index;
    writePrintInfo(OptionKey::pagesAll, index == 0);
    setPrintInfoUndoAction();
}

void MVXPrintSettings::setPagesFrom(int page)
{
    const ChangeBatch batch(*this);
    writeCount(_pagesFrom, OptionKey::pagesFrom, page);
}

void MVXPrintSettings::setPagesTo(int page)
{
    const ChangeBatch batch(*this);
    writeCount(_pagesTo, OptionKey::pagesTo, page);
}

void MVXPrintSettings::writeCount(int &stored, const QString &key, int count)
{
    if (count == stored)
        return;
    // Set before the write, so that whatever reacts to the write reads the new count.
    stored = count;
    writePrintInfo(key, QVariant::fromValue(storedCount(count)));
    setPrintInfoUndoAction();
}

// Returns the page to use without storing it, but raises the last page when it would fall below.
// In a document of 10 pages with a last page of 4, entering 12 returns 10 and sets the last page
// to 10. The lower bound is applied last, so a document without pages still gives 1.
int MVXPrintSettings::validatePagesFrom(int page)
{
    const ChangeBatch batch(*this);
    page = std::max(1, int(std::min<qsizetype>(page, documentPageCount())));
    if (_pagesTo < page)
        setPagesTo(page);
    setPagesMatrixSelectionIndex(1);
    return page;
}

int MVXPrintSettings::validatePagesTo(int page)
{
    const ChangeBatch batch(*this);
    const int entered = page;
    page = std::max(1, int(std::min<qsizetype>(page, documentPageCount())));
    // Compares the number as entered, before the page count limited it. With 10 pages and a first
    // page of 5, entering 3 gives 5 and entering 12 gives 10.
    if (entered < _pagesFrom)
        page = _pagesFrom;
    setPagesMatrixSelectionIndex(1);
    return page;
}

qsizetype MVXPrintSettings::documentPageCount() const
{
    return _document->numberOfPages();
}
