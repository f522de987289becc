#pragma once

#include "widgets/collection/MVXCollectionModelBase.h"

#include <QString>

#include <memory>

class MVXPrinter;

// One configured printer's tile: titled with the user's description of the
// printer (plain text), pictured by its model, badged for violet ink. Its
// itemIndex and isEnabled are the caller's to set. GUI thread only.
class MVXPrinterCVModel final : public MVXCollectionModelBase
{
public:
    // `printer` must not be nullptr.
    explicit MVXPrinterCVModel(std::shared_ptr<MVXPrinter> printer);

    QString title() const { return _title; }
    const std::shared_ptr<MVXPrinter> &printer() const { return _printer; }
    int epsonInkType() const override { return _epsonInkType; }
    void setEpsonInkType(int inkType) { _epsonInkType = inkType; }

private:
    std::shared_ptr<MVXPrinter> _printer;
    QString _title;
    int _epsonInkType = 0;
};
