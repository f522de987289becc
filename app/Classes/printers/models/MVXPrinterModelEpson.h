#pragma once

#include "printers/models/MVXPrinterModel.h"

// A model described by a printer dictionary (Epson printers and the Canon
// models that have definitions). A violet-ink definition names its model
// "<model> Vio": the model drops the suffix and is the violet variant.
// Everything is read from the dictionary when asked; nothing is cached.
class MVXPrinterModelEpson final : public MVXPrinterModel
{
public:
    explicit MVXPrinterModelEpson(const QVariantMap &dictionary);

    QString manufacturer() const override;
    QString model() const override;
    // "paper-sources" sorted by their descriptive names as written, letters
    // compared regardless of case in the user's locale.
    QList<std::shared_ptr<MVXPaperSource>> paperSources() const override;
    // "ink-sets", the entry named "Default" first, then by name and
    // descriptive name, regardless of case.
    QVariantList inkSets() const override;
    void initEpsonInkType(int inkType) override { setEpsonInkType(inkType); }
    // Sizes of the regions in use that the source allows and that have a
    // page id (an IVEC page for the Canon models).
    QList<std::shared_ptr<MVXPageSize>> sizesForPaperSource(const MVXPaperSource &source,
                                                            const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                                            const QStringList &regions) const override;
    QVariantMap prooferOptions() const override;

    const QVariantMap &dictionary() const { return _dictionary; }

private:
    QVariantMap _dictionary;
};
