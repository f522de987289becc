#pragma once

#include "printers/models/MVXPrinterModel.h"

// A model described by a printer dictionary (Epson printers and the Canon
// models that have definitions). A violet-ink definition names its model
// "<model> Vio": the model drops the suffix and is the violet variant.
class MVXPrinterModelEpson final : public MVXPrinterModel
{
public:
    explicit MVXPrinterModelEpson(const QVariantMap &dictionary);

    QString manufacturer() const override;
    QString model() const override;
    QVariantList inkSets() const override;
    void initEpsonInkType(int inkType) override { setEpsonInkType(inkType); }

    const QVariantMap &dictionary() const { return _dictionary; }

private:
    QVariantMap _dictionary;
};
