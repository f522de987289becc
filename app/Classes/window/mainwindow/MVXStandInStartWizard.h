#pragma once

#include "shell/MVXStartWizard.h"

#include <QObject>

// Stands in for the start wizard until it exists: when shown, it finishes
// at once (after the call returns) with an A4 sheet and no printer, so that
// a new document opens its window. GUI thread only.
class MVXStandInStartWizard final : public QObject, public MVXStartWizard
{
    Q_OBJECT

public:
    void showWindow() override;

    int dialogResult() const override { return DialogCreated; }
    QString chosenPrinterName() const override { return QString(); }
    QString chosenMediaName() const override { return QString(); }
    QString chosenSourceName() const override { return QString(); }
    QString chosenQualityName() const override { return QString(); }
    QString chosenSizeName() const override { return QStringLiteral("A4"); }
    QSizeF chosenPaperSize() const override;
    bool finestDetails() const override { return false; }
};
