#pragma once

#include "media/window/MVXMediaManagerAdvancedSettingsWindowController.h"

// The advanced media settings of a custom media for a Canon printer, as a
// sheet: bidirectional printing, band and page ink drying time, cutting
// adjustment and roll paper margin. Each pop-up is enabled when the Canon
// model's media options list its setting. A filled pop-up starts with a
// hidden "Please choose" item (value 0), which it shows for a value no
// choice carries. With a model that is no Canon model the pop-ups stay empty.
// GUI thread only.
class MVXCanonMediaAdvancedSettingsWindowController final : public MVXMediaManagerAdvancedSettingsWindowController
{
    Q_OBJECT

public:
    explicit MVXCanonMediaAdvancedSettingsWindowController(std::shared_ptr<MVXPrinterModel> printerModel,
                                                           QObject *parent = nullptr);

    quint64 pageDryingTime() const { return _pageDryingTime; }
    void setPageDryingTime(quint64 value) { _pageDryingTime = value; }
    quint64 cuttingAdjustment() const { return _cuttingAdjustment; }
    void setCuttingAdjustment(quint64 value) { _cuttingAdjustment = value; }
    quint64 rollPaperMargin() const { return _rollPaperMargin; }
    void setRollPaperMargin(quint64 value) { _rollPaperMargin = value; }

    QComboBox *dryingTimeButton() const { return _dryingTimeButton; }
    QComboBox *pageDryingTimeButton() const { return _pageDryingTimeButton; }
    QComboBox *cuttingAdjustmentButton() const { return _cuttingAdjustmentButton; }
    QComboBox *rollPaperMarginButton() const { return _rollPaperMarginButton; }

protected:
    void makeControls(QFormLayout &form) override;
    void showValues() override;

private:
    // Fills `popUp` after the hidden "Please choose" item with the titles of `list` as they stand.
    static void fillCanonPopup(QComboBox *popUp, const QVariantList &list, const QString &key, quint64 value);

    quint64 _pageDryingTime = 0;
    quint64 _cuttingAdjustment = 0;
    quint64 _rollPaperMargin = 0;

    QComboBox *_dryingTimeButton = nullptr;
    QComboBox *_pageDryingTimeButton = nullptr;
    QComboBox *_cuttingAdjustmentButton = nullptr;
    QComboBox *_rollPaperMarginButton = nullptr;
};
