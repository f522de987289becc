/*
 * Keeps four things in step: the size menu, the selected page size, the custom size and the
 * document's page size. A size coming from the document or kept across a menu rebuild is matched
 * to an entry by selectPageWithSizeInPoints(); setSelectedPageSize() then writes the selection to
 * the document. _updatedInternally is set during that write, so the document's own change is not
 * matched again. The custom size is held in the user's unit and turned into millimetres for page
 * size objects, so its two lengths and _customUnit must change together.
 */
#include "MVXPrintSettings.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "layout/kinds/MVXLayout.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printpanel/settings/MVXPrintPanelLog.h"

#include <cmath>

namespace {

QString pageSizeLogText(const QSizeF &points)
{
    return QStringLiteral("{%1, %2}").arg(points.width()).arg(points.height());
}

} // namespace

bool MVXPrintSettings::isUsablePageSize(const QSizeF &points)
{
    return std::isfinite(points.width()) && points.width() > 0 && points.height() > 0;
}

bool MVXPrintSettings::isSelectedPageSizeCustom() const
{
    return _selectedPageSize && _selectedPageSize->region() == u"custom";
}

// --- The size menu

void MVXPrintSettings::updatePageSizeMenu()
{
    const ChangeBatch batch(*this);
    // Nothing selected yet (or nothing the menu had): the document's size is kept.
    const QSizeF kept = _selectedPageSize ? _selectedPageSize->sizeInPoints() : _document->pageSize();
    // Must be set before a page is selected below: that can lead back to followBorderless(), which
    // would find the old value out of step and rebuild the menu once more.
    _sizeMenuBorderless = printBorderless();
    if (_selectedPaperSource) {
        const QList<std::shared_ptr<MVXPageSize>> sizes =
            _selectedPrinter
                ? _printManager.pageSizesForPaperSource(*_selectedPrinter, *_selectedPaperSource, _sizeMenuBorderless)
                : QList<std::shared_ptr<MVXPageSize>>();
        _sizeMenu = MVXPageSizeMenu::build(sizes, isRollPaperSelected(), _sizeMenuBorderless, makeCustomPageSize());
    } else {
        // Without a source there are no sizes, and no limits for a custom one.
        _sizeMenu = MVXPageSizeMenu();
    }
    // A new menu stands at its first entry until the size picks one.
    _sizeEntry = _sizeMenu.entries().isEmpty() ? -1 : 0;
    selectPageWithSizeInPoints(kept);
}

qsizetype MVXPrintSettings::entryIndexForSize(const QSizeF &points)
{
    const MVXPageSizeMenu::Match match = _sizeMenu.entryForSize(points, !_sizeMenuBorderless);
    // A size no entry has becomes the custom size.
    if (!match.exact && match.index >= 0 && match.index == _sizeMenu.customIndex() && points.width() > 0 &&
        points.height() > 0) {
        setCustomWidthAndHeight(points);
        // Needed besides the call above, which refreshes the menu's custom entry only if the
        // custom size changed and a page size is selected.
        updateCustomPageSizeItem();
    }
    return match.index;
}

void MVXPrintSettings::selectPageWithSizeInPoints(const QSizeF &points)
{
    if (_updatedInternally)
        return;
    _sizeEntry = entryIndexForSize(points);
    // Without a matching entry the selection is cleared, and the document keeps its size.
    setSelectedPageSize(_sizeEntry >= 0 ? _sizeMenu.entries().at(_sizeEntry).size : nullptr);
}

void MVXPrintSettings::documentPageSizeChanged()
{
    const QSizeF size = _document->pageSize();
    // Matching again could move the selection to another entry of the same size, such as from the
    // custom entry to a standard one.
    if (_selectedPageSize && _selectedPageSize->sizeInPoints() == size)
        return;
    selectPageWithSizeInPoints(size);
}

void MVXPrintSettings::choosePageSizeEntry(qsizetype index)
{
    const ChangeBatch batch(*this);
    if (index < 0 || index >= _sizeMenu.entries().size() || !_sizeMenu.entries().at(index).size)
        return;
    // Set before the call, because selecting the size can rebuild the menu and settle on another
    // index, which must not be overwritten.
    _sizeEntry = index;
    setSelectedPageSize(_sizeMenu.entries().at(index).size);
}

void MVXPrintSettings::setSelectedPageSize(std::shared_ptr<MVXPageSize> size)
{
    const ChangeBatch batch(*this);
    // Two separate objects describing the same size count as no change, as do two empty
    // selections; this also ends the recursion through a menu rebuild.
    if (size == _selectedPageSize || (size && _selectedPageSize && size->isEqual(*_selectedPageSize)))
        return;
    _selectedPageSize = std::move(size);
    // The document is written further down, so a listener that reads its page size now may still
    // get the old one.
    emit selectedPageSizeChanged();
    // No size to offer: the document keeps its own.
    if (_selectedPageSize) {
        const QSizeF points = _selectedPageSize->sizeInPoints();
        qCInfo(lcPrintPanel, "New page size: %s", qPrintable(pageSizeLogText(points)));
        const QList<MVXSection *> sections = _document->sections();
        for (qsizetype index = 0; index < sections.size(); ++index) {
            const MVXLayout *layout = sections.at(index)->layout();
            // An incompatible layout is just logged; the new size is applied all the same.
            if (layout && !layout->isCompatibleWithPageSizeAndMargins(points, _document->printingMargins()))
                qCInfo(lcPrintPanel, "section %lld layout '%s' is incompatible with selected page size '%s'",
                       qint64(index), qPrintable(layout->name()), qPrintable(pageSizeLogText(points)));
        }
        writePageSize(points);
    }
    // A size may allow borderless printing or not.
    updateBorderlessEnabled();
}

void MVXPrintSettings::writePageSize(const QSizeF &points)
{
    if (writesHeld())
        return;
    // Restored rather than cleared, because during start-up the flag is already set and has to
    // stay so after this write.
    const bool following = _updatedInternally;
    _updatedInternally = true;
    _document->setPageSize(points);
    _updatedInternally = following;
}

// --- Custom sizes

void MVXPrintSettings::setCustomWidthAndHeight(const QSizeF &points)
{
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    const double width = units->pixelsToUnits(points.width());
    const double height = units->pixelsToUnits(points.height());
    // The unit counts as well: 10 held in inches and 10 held in centimetres are different lengths.
    // The comparison has to precede the assignments below.
    const bool changed = width != _customWidth || height != _customHeight || _customUnit != units->measurementToUse();
    _customWidth = width;
    _customHeight = height;
    _customUnit = units->measurementToUse();
    emit customSizeChanged();
    if (changed)
        updateCustomPageSize();
}

QSizeF MVXPrintSettings::customPageSizeInMillimeters() const
{
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    // The custom size holds what a single-precision number holds, as the document does.
    const auto millimetres = [units](double length) {
        // Centimetres times ten: 8.5 held in inches is 21.59 cm and gives 215.9 mm.
        return units->unitsToMeasure(double(float(length)), MVXMeasurementUtils::Centimeters) * 10.0;
    };
    return QSizeF(millimetres(_customWidth), millimetres(_customHeight));
}

std::shared_ptr<MVXPageSize> MVXPrintSettings::makeCustomPageSize() const
{
    const QSizeF millimetres = customPageSizeInMillimeters();
    // A roll page is made from the width alone; the custom height plays no part.
    if (isRollPaperSelected())
        return MVXPageSize::initWithRollWidthCustom(millimetres.width(), true);
    return MVXPageSize::initWithCustomSize(millimetres);
}

void MVXPrintSettings::updateCustomPageSizeItem()
{
    _sizeMenu.setCustomSize(makeCustomPageSize());
}

void MVXPrintSettings::updateCustomPageSize()
{
    if (!_selectedPageSize)
        return;
    updateCustomPageSizeItem();
    // While a standard size is selected, just the menu's custom entry takes the new lengths, and
    // the document is left alone.
    if (!isSelectedPageSizeCustom() || _sizeMenu.customIndex() < 0)
        return;
    // Replaced directly, so selectedPageSizeChanged() is not sent and borderless printing is not
    // reconsidered; listeners learn of the new lengths from customSizeChanged().
    _selectedPageSize = _sizeMenu.entries().at(_sizeMenu.customIndex()).size;
    const QSizeF points = _selectedPageSize->sizeInPoints();
    if (_document->pageSize() != points)
        writePageSize(points);
}

void MVXPrintSettings::updateCustomSizeLimits()
{
    if (!_selectedPaperSource) {
        _customLimits = {};
        return;
    }
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    const auto inUserUnit = [units](double millimetres) {
        return units->unitsFromMeasure(millimetres / 10.0, MVXMeasurementUtils::Centimeters);
    };
    const QSizeF minimum = _selectedPaperSource->minimumPageSizeMM();
    const QSizeF maximum = _selectedPaperSource->maximumPageSizeMM();
    // The order is least width, greatest width, least height, greatest height; all four are
    // doubles, so the compiler would not notice a swap.
    _customLimits = {inUserUnit(minimum.width()), inUserUnit(maximum.width()), inUserUnit(minimum.height()),
                     inUserUnit(maximum.height())};
}

std::optional<QString> MVXPrintSettings::enterCustomLength(Qt::Orientation orientation, std::optional<double> value)
{
    const ChangeBatch batch(*this);
    const bool isWidth = orientation == Qt::Horizontal;
    const QString unit = MVXMeasurementUtils::instance()->measurementUnit();
    const std::optional<QString> error =
        isWidth ? _customLimits.widthError(value, isRollPaperSelected(), unit) : _customLimits.heightError(value, unit);
    double &stored = isWidth ? _customWidth : _customHeight;
    // Reading *value relies on the limits returning an error for a missing number. An unchanged
    // length returns the empty error and sends no customSizeChanged().
    if (error || *value == stored)
        return error;
    stored = *value;
    emit customSizeChanged();
    updateCustomPageSize();
    return std::nullopt;
}

void MVXPrintSettings::refreshLocale()
{
    updateCustomSizeLimits();
    // The same custom size, in the new unit.
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    // Converts once per change of unit: 21 held in centimetres becomes about 8.27 in inches.
    // Recording the new unit below keeps a second call from converting the result again.
    if (_customUnit != units->measurementToUse()) {
        _customWidth = units->unitsFromMeasure(_customWidth, _customUnit);
        _customHeight = units->unitsFromMeasure(_customHeight, _customUnit);
        _customUnit = units->measurementToUse();
        emit customSizeChanged();
        updateCustomPageSize();
    }
}
