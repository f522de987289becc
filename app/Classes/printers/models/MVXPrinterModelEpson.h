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
    // The media of the model's media packages and of the media file its
    // definition includes ("xi:include"), built as mediaTypesFromDictionaries() does.
    QList<std::shared_ptr<MVXPrintMedia>> mediaTypes() const override;
    // One media per dictionary, sorted by name: a custom media (one that
    // inherits) over its base (logged and left out when there is none), the
    // others unless not recommended; equal media only once.
    QList<std::shared_ptr<MVXPrintMedia>> mediaTypesFromDictionaries(const QVariantList &dictionaries) const override;
    // The bits of the "capabilities" texts (exact texts).
    quint64 mediaOptions() const override;
    QVariantList platenGapModes() const override;
    QVariantList rollTensionModes() const override;
    QVariantList feedRollerTypes() const override;
    QVariantList cuttingAdjustmentModes() const override;
    QString workflowType() const override;
    // The first halftone module for "rgb" on "mac"; empty when there is none.
    QVariantMap htmConfig() const;
    // The halftone options of the definition.
    QVariantMap htmOptions() const;
    // Sizes of the regions in use that the source allows: for the Epson
    // models those with a page id; for the Canon models every one, since the
    // IVEC job sends a size without an IVEC page as a user-defined size.
    QList<std::shared_ptr<MVXPageSize>> sizesForPaperSource(const MVXPaperSource &source,
                                                            const QList<std::shared_ptr<MVXPageSize>> &allPageSizes,
                                                            const QStringList &regions) const override;
    QVariantMap prooferOptions() const override;

    const QVariantMap &dictionary() const { return _dictionary; }

private:
    QVariantMap _dictionary;
};
