/*
 * Adds five settings to the advanced-settings form and matches them to the printer model.
 * makeControls() creates the controls and must run before showValues(), which uses their pointers.
 * showValues() enables a control when the model's option mask has its bit and then shows the
 * stored value in it; for the four pop-ups made here, a handler stores the user's choice back in
 * the matching field.
 */
#include "media/window/MVXCanonMediaAdvancedSettingsWindowController.h"

#include "printers/canon/MVXPrinterModelCanon.h"

#include <QComboBox>
#include <QFormLayout>

MVXCanonMediaAdvancedSettingsWindowController::MVXCanonMediaAdvancedSettingsWindowController(
    std::shared_ptr<MVXPrinterModel> printerModel, QObject *parent)
    : MVXMediaManagerAdvancedSettingsWindowController(std::move(printerModel), false, parent)
{
}

void MVXCanonMediaAdvancedSettingsWindowController::makeControls(QFormLayout &form)
{
    // Made without a handler of its own here, unlike the four pop-ups below.
    _bidirectionalPrintButton = makeBidirectionalPrintButton();
    form.addRow(tr("Bidirectional printing:"), _bidirectionalPrintButton);
    // The handler gets a signed value and the field is unsigned; fillCanonPopup() casts back to
    // signed, so a value survives the round trip unchanged.
    _dryingTimeButton = makePopUp([this](qint64 value) { _dryingTime = quint64(value); });
    form.addRow(tr("Drying time between bands:"), _dryingTimeButton);
    _pageDryingTimeButton = makePopUp([this](qint64 value) { _pageDryingTime = quint64(value); });
    form.addRow(tr("Drying time per page:"), _pageDryingTimeButton);
    _cuttingAdjustmentButton = makePopUp([this](qint64 value) { _cuttingAdjustment = quint64(value); });
    form.addRow(tr("Cutting adjustment:"), _cuttingAdjustmentButton);
    _rollPaperMarginButton = makePopUp([this](qint64 value) { _rollPaperMargin = quint64(value); });
    form.addRow(tr("Roll paper margin:"), _rollPaperMarginButton);
}

void MVXCanonMediaAdvancedSettingsWindowController::showValues()
{
    MVXMediaManagerAdvancedSettingsWindowController::showValues();
    // The cast gives null for a model of another kind or for none. The base class has shown its
    // values by then, and the five controls here stay as they are.
    const auto *canon = dynamic_cast<const MVXPrinterModelCanon *>(printerModel().get());
    if (!canon)
        return;
    // A bit mask with one bit for each of the five controls. If it holds just PageInkDryingTime
    // and RollPaperMargin, those two are enabled and filled, and the other three are disabled.
    const quint64 options = canon->mediaOptions();

    _pageDryingTimeButton->setEnabled(options & MVXPrinterModel::PageInkDryingTime);
    if (options & MVXPrinterModel::PageInkDryingTime)
        fillCanonPopup(_pageDryingTimeButton, canon->pageInkDryingTimes(), QStringLiteral("page-ink-drying-time"),
                       _pageDryingTime);
    // This one setting goes by two names: the PathDelayTime bit decides whether it is offered,
    // while its choices are the model's band drying times under the key "band-ink-drying-time".
    _dryingTimeButton->setEnabled(options & MVXPrinterModel::PathDelayTime);
    if (options & MVXPrinterModel::PathDelayTime)
        fillCanonPopup(_dryingTimeButton, canon->bandInkDryingTimes(), QStringLiteral("band-ink-drying-time"),
                       _dryingTime);
    _bidirectionalPrintButton->setEnabled(options & MVXPrinterModel::BidirectionalPrint);
    // No list is read from the model here; only the selection is set, by the item's tag.
    if (options & MVXPrinterModel::BidirectionalPrint)
        selectItemWithTag(_bidirectionalPrintButton, _bidirectionalPrint);
    _cuttingAdjustmentButton->setEnabled(options & MVXPrinterModel::CuttingAdjustment);
    if (options & MVXPrinterModel::CuttingAdjustment)
        fillCanonPopup(_cuttingAdjustmentButton, canon->cuttingAdjustmentModes(),
                       QStringLiteral("cutting-adjustment-mode"), _cuttingAdjustment);
    _rollPaperMarginButton->setEnabled(options & MVXPrinterModel::RollPaperMargin);
    if (options & MVXPrinterModel::RollPaperMargin)
        fillCanonPopup(_rollPaperMarginButton, canon->rollPaperMargins(), QStringLiteral("roll-paper-margin"),
                       _rollPaperMargin);
}

// Fixes the arguments the four list pop-ups share: titles are passed as they stand, and "Please
// choose" goes along as the prompt. `key` must name the entry that holds the value in the
// dictionaries of `list`.
void MVXCanonMediaAdvancedSettingsWindowController::fillCanonPopup(QComboBox *popUp, const QVariantList &list,
                                                                   const QString &key, quint64 value)
{
    fillPopup(popUp, list, key, qint64(value), Titles::AsTheyStand, tr("Please choose"));
}
