#include "MVXPrintViewController.h"
#include "printpanel/palette/MVXPrintPaletteLayout.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "layout/kinds/MVXLayout.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printpanel/palette/MVXPrintPanelLog.h"
#include "views/MVXUnitLabels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

namespace {

QString sizeString(const QSizeF &points)
{
    return QStringLiteral("{%1, %2}").arg(points.width()).arg(points.height());
}

// A custom field's number as the user reads it: the locale's digits, at most two decimals.
QString customFieldText(double value)
{
    if (!std::isfinite(value))
        return QString();
    const double hundredths = std::round(value * 100.0);
    const int decimals = std::fmod(hundredths, 100.0) == 0 ? 0 : (std::fmod(hundredths, 10.0) == 0 ? 1 : 2);
    return QLocale().toString(hundredths / 100.0, 'f', decimals);
}

} // namespace

bool MVXPrintViewController::isUsablePageSize(const QSizeF &points)
{
    return std::isfinite(points.width()) && points.width() > 0 && points.height() > 0;
}

bool MVXPrintViewController::isSelectedPageSizeCustom() const
{
    return _selectedPageSize && _selectedPageSize->region() == u"custom";
}

QString MVXPrintViewController::customSizeError() const
{
    return _customSizeErrorLabel->isHidden() ? QString() : _customSizeErrorLabel->text();
}

// --- The size menu

void MVXPrintViewController::updatePaperSizePopup()
{
    // Nothing selected yet (or nothing the menu had): the document's size is kept.
    const QSizeF kept = _selectedPageSize ? _selectedPageSize->sizeInPoints() : _document->pageSize();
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
    {
        const QSignalBlocker blocker(_pageSizePopUpButton);
        _pageSizePopUpButton->clear();
        for (const MVXPageSizeMenu::Entry &entry : _sizeMenu.entries()) {
            if (entry.kind == MVXPageSizeMenu::Entry::Kind::Separator)
                _pageSizePopUpButton->insertSeparator(_pageSizePopUpButton->count());
            else
                _pageSizePopUpButton->addItem(entry.title);
        }
    }
    _pageSizeLabel->setText(_sizeMenu.caption());
    selectPageWithSizeInPoints(kept);
}

qsizetype MVXPrintViewController::entryIndexForSize(const QSizeF &points)
{
    const MVXPageSizeMenu::Match match = _sizeMenu.entryForSize(points, !_sizeMenuBorderless);
    // A size no entry has becomes the custom size.
    if (!match.exact && match.index >= 0 && match.index == _sizeMenu.customIndex() && points.width() > 0 &&
        points.height() > 0) {
        setCustomWidthAndHeight(points);
        updateCustomPageSizeItem();
    }
    return match.index;
}

void MVXPrintViewController::selectPageWithSizeInPoints(const QSizeF &points)
{
    if (_updatedInternally)
        return;
    const qsizetype index = entryIndexForSize(points);
    {
        const QSignalBlocker blocker(_pageSizePopUpButton);
        _pageSizePopUpButton->setCurrentIndex(int(index));
    }
    setSelectedPageSize(index >= 0 ? _sizeMenu.entries().at(index).size : nullptr);
}

void MVXPrintViewController::documentPageSizeChanged()
{
    const QSizeF size = _document->pageSize();
    if (_selectedPageSize && _selectedPageSize->sizeInPoints() == size)
        return;
    selectPageWithSizeInPoints(size);
}

void MVXPrintViewController::didSelectPageSize(int index)
{
    if (index >= 0 && index < _sizeMenu.entries().size() && _sizeMenu.entries().at(index).size)
        setSelectedPageSize(_sizeMenu.entries().at(index).size);
}

void MVXPrintViewController::setSelectedPageSize(std::shared_ptr<MVXPageSize> size)
{
    if (size == _selectedPageSize || (size && _selectedPageSize && size->isEqual(*_selectedPageSize)))
        return;
    const bool custom = size && size->region() == u"custom";
    setShowsCustomSize(custom);
    if (custom) {
        _sizeWidthText->setFocus();
        _sizeWidthText->selectAll();
    }
    _selectedPageSize = std::move(size);
    // No size to offer: the document keeps its own.
    if (_selectedPageSize) {
        const QSizeF points = _selectedPageSize->sizeInPoints();
        qCInfo(lcPrintPanel, "New page size: %s", qPrintable(sizeString(points)));
        const QList<MVXSection *> sections = _document->sections();
        for (qsizetype index = 0; index < sections.size(); ++index) {
            const MVXLayout *layout = sections.at(index)->layout();
            if (layout && !layout->isCompatibleWithPageSizeAndMargins(points, _document->printingMargins()))
                qCInfo(lcPrintPanel, "section %lld layout '%s' is incompatible with selected page size '%s'",
                       qint64(index), qPrintable(layout->name()), qPrintable(sizeString(points)));
        }
        writePageSize(points);
    }
    // A size may allow borderless printing or not.
    updateBorderlessEnabled();
    emit printSettingsChanged();
}

void MVXPrintViewController::writePageSize(const QSizeF &points)
{
    if (writesHeld())
        return;
    const bool following = _updatedInternally;
    _updatedInternally = true;
    _document->setPageSize(points);
    _updatedInternally = following;
}

void MVXPrintViewController::setShowsCustomSize(bool shows)
{
    _paletteLayout->setShowsCustomSize(shows);
}

// --- Custom sizes

void MVXPrintViewController::setCustomWidthAndHeight(const QSizeF &points)
{
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    const double width = units->pixelsToUnits(points.width());
    const double height = units->pixelsToUnits(points.height());
    const bool changed = width != _customWidth || height != _customHeight || _customUnit != units->measurementToUse();
    _customWidth = width;
    _customHeight = height;
    _customUnit = units->measurementToUse();
    showCustomFields();
    if (changed)
        updateCustomPageSize();
}

QSizeF MVXPrintViewController::customPageSizeInMillimeters() const
{
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    // The fields hold what a single-precision number holds, as the document does.
    const auto millimetres = [units](double length) {
        return units->unitsToMeasure(double(float(length)), MVXMeasurementUtils::Centimeters) * 10.0;
    };
    return QSizeF(millimetres(_customWidth), millimetres(_customHeight));
}

std::shared_ptr<MVXPageSize> MVXPrintViewController::makeCustomPageSize() const
{
    const QSizeF millimetres = customPageSizeInMillimeters();
    if (isRollPaperSelected())
        return MVXPageSize::initWithRollWidthCustom(millimetres.width(), true);
    return MVXPageSize::initWithCustomSize(millimetres);
}

void MVXPrintViewController::updateCustomPageSizeItem()
{
    _sizeMenu.setCustomSize(makeCustomPageSize());
}

void MVXPrintViewController::updateCustomPageSize()
{
    if (!_selectedPageSize)
        return;
    updateCustomPageSizeItem();
    if (!isSelectedPageSizeCustom() || _sizeMenu.customIndex() < 0)
        return;
    _selectedPageSize = _sizeMenu.entries().at(_sizeMenu.customIndex()).size;
    const QSizeF points = _selectedPageSize->sizeInPoints();
    if (_document->pageSize() != points)
        writePageSize(points);
}

void MVXPrintViewController::updateCustomSizeLimits()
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
    _customLimits = {inUserUnit(minimum.width()), inUserUnit(maximum.width()), inUserUnit(minimum.height()),
                     inUserUnit(maximum.height())};
}

void MVXPrintViewController::showCustomFields()
{
    _sizeWidthText->setText(customFieldText(_customWidth));
    _sizeHeightText->setText(customFieldText(_customHeight));
}

void MVXPrintViewController::commitCustomField(QLineEdit *field, double &stored, bool isWidth)
{
    if (field->text() == customFieldText(stored)) {
        showCustomSizeError(std::nullopt);
        return;
    }
    bool ok = false;
    const double typed = QLocale().toDouble(field->text().trimmed(), &ok);
    const std::optional<double> value = ok ? std::optional<double>(typed) : std::nullopt;
    const QString unit = MVXMeasurementUtils::instance()->measurementUnit();
    const std::optional<QString> error = isWidth ? _customLimits.widthError(value, isRollPaperSelected(), unit)
                                                 : _customLimits.heightError(value, unit);
    showCustomSizeError(error);
    if (error || *value == stored)
        return;
    stored = *value;
    showCustomFields();
    updateCustomPageSize();
}

void MVXPrintViewController::showCustomSizeError(const std::optional<QString> &error)
{
    _customSizeErrorLabel->setText(error.value_or(QString()));
    if (_customSizeErrorLabel->isHidden() != error.has_value())
        return;
    _customSizeErrorLabel->setVisible(error.has_value());
    // The container takes the message's room, or gives it back.
    _paletteLayout->update();
}

void MVXPrintViewController::refreshLocale()
{
    updateUnitsInViewsWithTag(this, UnitLabelTag);
    updateCustomSizeLimits();
    // The same custom size, in the new unit.
    const MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    if (_customUnit != units->measurementToUse()) {
        _customWidth = units->unitsFromMeasure(_customWidth, _customUnit);
        _customHeight = units->unitsFromMeasure(_customHeight, _customUnit);
        _customUnit = units->measurementToUse();
        showCustomFields();
        updateCustomPageSize();
    }
}
