#pragma once

#include "FakeWindowOf.h"

#include "document/persistence/MVXStartWizard.h"

// The start wizard as a test drives it: finished with chosen values, or cancelled.
class FakeStartWizard final : public FakeWindowOf<MVXStartWizard>
{
public:
    struct Choices
    {
        QString printerName;
        QString mediaName;
        QString sourceName;
        QString qualityName;
        QString sizeName;
        QSizeF paperSize;
        bool finestDetails = false;
    };

    // The user finishes with the create button: the wizard closes.
    void finish(const Choices &choices);
    // The user cancels: the wizard closes.
    void cancel();

    int dialogResult() const override { return _result; }
    QString chosenPrinterName() const override { return _choices.printerName; }
    QString chosenMediaName() const override { return _choices.mediaName; }
    QString chosenSourceName() const override { return _choices.sourceName; }
    QString chosenQualityName() const override { return _choices.qualityName; }
    QString chosenSizeName() const override { return _choices.sizeName; }
    QSizeF chosenPaperSize() const override { return _choices.paperSize; }
    bool finestDetails() const override { return _choices.finestDetails; }

private:
    int _result = DialogCancelled;
    Choices _choices;
};
