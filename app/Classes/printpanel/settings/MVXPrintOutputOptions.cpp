/*
 * Mirrors the output options between fields and the print info. Setters change a field and write
 * it through the shared settings, while follow() brings stored values in, partly through the same
 * setters; these stop at an unchanged value, which ends the round trip of a write. Black-point
 * compensation is kept as one bit per rendering intent in a single flag word, so the current
 * intent must be set before a bit is read or written.
 */
#include "printpanel/settings/MVXPrintOutputOptions.h"

#include "document/model/MVXPrintInfo.h"
#include "printpanel/settings/MVXPrintSettingsWrites.h"

#include <algorithm>
#include <limits>

namespace {

namespace OptionKey = gen::MVXPrintInfoAttributes;

// Rendering intents as Core Graphics numbers them.
constexpr int kAbsoluteColorimetricIntent = 1;
constexpr int kPerceptualIntent = 3;

// Copies and pages are kept in 16 bits.
constexpr int kLargestStoredCount = std::numeric_limits<qint16>::max();

bool isRenderingIntent(qint64 intent)
{
    return intent >= 1 && intent <= 4;
}

qint16 storedCount(int count)
{
    // Clamped before the cast: 40000 is stored as 32767 and -3 as 0, whereas a bare cast would
    // turn 40000 into -25536.
    return qint16(std::clamp(count, 0, kLargestStoredCount));
}

} // namespace

MVXPrintOutputOptions::MVXPrintOutputOptions(const MVXPrintInfo *printInfo, MVXPrintSettingsWrites &writes,
                                             std::function<qsizetype()> pageCount)
    : _printInfo(printInfo), _writes(writes), _pageCount(std::move(pageCount))
{
}

// --- Following the print info

void MVXPrintOutputOptions::follow()
{
    // The flags before the intent, which decides what perceptual and
    // absolute colorimetric show whatever the flags hold.
    for (const QString &key : {OptionKey::blackPointFlags, OptionKey::renderingIntent, OptionKey::cropMarkMode,
                               OptionKey::numberOfCopies, OptionKey::pagesAll, OptionKey::pagesFrom, OptionKey::pagesTo})
        follow(key);
}

void MVXPrintOutputOptions::follow(const QString &key)
{
    if (key == OptionKey::renderingIntent) {
        renderingIntentChanged(_printInfo->renderingIntentValue());
    } else if (key == OptionKey::blackPointFlags) {
        // The intent's number is the position of its bit: flags of 4 give 1 for intent 2 and 0 for
        // intent 4.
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

// --- Rendering intent and black-point compensation

void MVXPrintOutputOptions::setRenderingIntent(qint64 intent)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    if (!isRenderingIntent(intent))
        return;
    _renderingIntent = intent;
    // Compensation is not touched here. The changed attribute comes back through follow(), and
    // renderingIntentChanged() then sets the compensation that belongs to the intent.
    _writes.writePrintInfo(OptionKey::renderingIntent, QVariant::fromValue(qint16(intent)));
    _writes.setPrintInfoUndoAction();
}

void MVXPrintOutputOptions::renderingIntentChanged(qint64 storedIntent)
{
    // 0 (the default) and values no intent has (a damaged document) print as perceptual.
    const int intent = isRenderingIntent(storedIntent) ? int(storedIntent) : kPerceptualIntent;
    // Set before the compensation, because setBlackPointCompensation() picks the bit to write by
    // the current intent.
    _renderingIntent = intent;
    if (intent == kAbsoluteColorimetricIntent || intent == kPerceptualIntent) {
        setBlackPointCompensation(intent == kPerceptualIntent);
        _blackPointAdjustable = false;
    } else {
        // Intents 2 and 4 take their stored bit. Flags of 16 turn compensation on for intent 4 (16
        // >> 4 is 1) and off for intent 2 (16 >> 2 is 4, whose lowest bit is 0).
        setBlackPointCompensation((quint16(_printInfo->blackPointFlagsValue()) >> intent) & 1u);
        _blackPointAdjustable = true;
    }
}

int MVXPrintOutputOptions::currentIntent() const
{
    return isRenderingIntent(_renderingIntent) ? int(_renderingIntent) : kPerceptualIntent;
}

void MVXPrintOutputOptions::setBlackPointCompensation(bool on)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    if (on == _blackPointCompensation)
        return;
    // Set before the write, so that the change coming back through follow() finds an equal value
    // and stops above.
    _blackPointCompensation = on;
    const quint16 flags = quint16(_printInfo->blackPointFlagsValue());
    const quint16 bit = quint16(1u << currentIntent());
    // Only the current intent's bit changes. With flags of 4 and intent 3, switching on gives 4 |
    // 8 = 12, and switching off again gives 4.
    const quint16 changed = on ? quint16(flags | bit) : quint16(flags & ~bit);
    // The shown state can change while the word does not, for instance when a new intent's bit
    // already holds the wanted value.
    if (changed != flags)
        _writes.writePrintInfo(OptionKey::blackPointFlags, QVariant::fromValue(qint16(changed)));
    _writes.setPrintInfoUndoAction();
}

// --- Crop marks

int MVXPrintOutputOptions::cropMarkMode() const
{
    // Crop marks have no field here; the mode is read from the print info each time.
    return _printInfo ? int(_printInfo->cropMarkModeValue()) : 0;
}

void MVXPrintOutputOptions::setCropMarkMode(int mode)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    _writes.writePrintInfo(OptionKey::cropMarkMode, QVariant::fromValue(qint16(mode)));
    _writes.setPrintInfoUndoAction();
}

// --- Copies and pages

void MVXPrintOutputOptions::setNumberOfCopies(int copies)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    writeCount(_numberOfCopies, OptionKey::numberOfCopies, copies);
}

void MVXPrintOutputOptions::setPagesMatrixSelectionIndex(qint64 index)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    if (index == _pagesMatrixSelectionIndex)
        return;
    _pagesMatrixSelectionIndex = index;
    // Index 0 is stored as all pages, and another index as a page range.
    _writes.writePrintInfo(OptionKey::pagesAll, index == 0);
    _writes.setPrintInfoUndoAction();
}

void MVXPrintOutputOptions::setPagesFrom(int page)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    writeCount(_pagesFrom, OptionKey::pagesFrom, page);
}

void MVXPrintOutputOptions::setPagesTo(int page)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    writeCount(_pagesTo, OptionKey::pagesTo, page);
}

void MVXPrintOutputOptions::writeCount(int &stored, const QString &key, int count)
{
    if (count == stored)
        return;
    stored = count;
    _writes.writePrintInfo(key, QVariant::fromValue(storedCount(count)));
    _writes.setPrintInfoUndoAction();
}

int MVXPrintOutputOptions::validatePagesFrom(int page)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    // With 10 pages, 15 becomes 10 and 0 becomes 1. In a document without pages the result is
    // still 1. The page is returned to the caller, not stored.
    page = std::max(1, int(std::min<qsizetype>(page, _pageCount())));
    // A first page of 8 with a last page of 5 raises the last page to 8.
    if (_pagesTo < page)
        setPagesTo(page);
    setPagesMatrixSelectionIndex(1);
    return page;
}

int MVXPrintOutputOptions::validatePagesTo(int page)
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    const int entered = page;
    page = std::max(1, int(std::min<qsizetype>(page, _pageCount())));
    // With 10 pages and a first page of 4, entering 2 gives 4 and entering 30 gives 10.
    if (entered < _pagesFrom)
        page = _pagesFrom;
    setPagesMatrixSelectionIndex(1);
    return page;
}

MVXPageRange MVXPrintOutputOptions::pageRange(int &to) const
{
    return MVXPrintConfiguration::chosenPageRange(_pageCount(), _pagesMatrixSelectionIndex == 0, _pagesFrom, to);
}

MVXPageRange MVXPrintOutputOptions::printedPageRange()
{
    const MVXPrintSettingsChangeBatch batch(_writes);
    // A copy is passed in because pageRange() may raise it. It is written back only when it
    // differs, so asking again for a valid range adds no step.
    int to = _pagesTo;
    const MVXPageRange range = pageRange(to);
    if (to != _pagesTo)
        setPagesTo(to);
    return range;
}
