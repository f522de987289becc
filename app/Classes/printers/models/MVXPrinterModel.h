#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class MVXPageSize;
class MVXPaperSource;
class MVXPrintMedia;

// What one printer model can do. Abstract base: the Epson model (also used
// for the Canon models that have printer definitions) answers from a printer
// dictionary, the Canon model from the Canon model database. Models are made
// once per loading of the definitions and shared by every configured printer
// of that model. GUI thread.
class MVXPrinterModel
{
public:
    // Names of the violet-ink variants of a model carry this, in any case.
    static inline const QString VioletSuffix = QStringLiteral(" Vio");

    virtual ~MVXPrinterModel() = default;

    // A model from a printer dictionary of the definition reader.
    static std::shared_ptr<MVXPrinterModel> printerModelWithDictionary(const QVariantMap &dictionary);
    // The Canon model `modelName` of the process-wide Canon model database;
    // nullptr when the database has no such model or its device cannot be initialised.
    static std::shared_ptr<MVXPrinterModel> printerModelWithName(const QString &modelName);

    virtual QString manufacturer() const { return {}; }
    virtual QString model() const { return {}; }
    // The model's paper sources, sorted; a new list on every call.
    virtual QList<std::shared_ptr<MVXPaperSource>> paperSources() const { return {}; }
    // Ink-set entries: "name" (what media rules use) and "descriptive-name".
    virtual QVariantList inkSets() const { return {}; }
    // The model's media for the ink variant last set with initEpsonInkType().
    virtual QList<std::shared_ptr<MVXPrintMedia>> mediaTypes() const { return {}; }
    virtual QList<std::shared_ptr<MVXPrintMedia>> specialMediaTypes() const { return {}; }
    // Media built from media dictionaries (see MVXMediaFileParser).
    virtual QList<std::shared_ptr<MVXPrintMedia>> mediaTypesFromDictionaries(const QVariantList & /*dictionaries*/) const
    {
        return {};
    }

    // The advanced media settings the model supports, one bit each (MediaOption).
    enum MediaOption : quint64 {
        BidirectionalPrint = 0x1,
        Duty = 0x2,
        FeedingOffset = 0x4,
        PathDelayTime = 0x8,
        PaperThickness = 0x10,
        VacuumIntensity = 0x20,
        PlatenGapMode = 0x40,
        RollTensionMode = 0x80,
        NTimesOverprint = 0x100,
        CuttingAdjustment = 0x200,
        FeedRollerType = 0x400,
        PageInkDryingTime = 0x800,
        RollPaperMargin = 0x1000,
    };
    virtual quint64 mediaOptions() const { return 0; }
    // Choices of the advanced settings: the title under the setting's key
    // ("platen-gap-mode", ...), the number under "value", and "Default" = true
    // on the device's default.
    virtual QVariantList platenGapModes() const { return {}; }
    virtual QVariantList rollTensionModes() const { return {}; }
    virtual QVariantList feedRollerTypes() const { return {}; }
    virtual QVariantList cuttingAdjustmentModes() const { return {}; }
    virtual QVariantList pageInkDryingTimes() const { return {}; }
    virtual QVariantList bandInkDryingTimes() const { return {}; }
    virtual QVariantList rollPaperMargins() const { return {}; }
    // The colour workflow ("rgb", ...) that media packages are made for.
    virtual QString workflowType() const { return {}; }

    // The media dictionaries of every support folder, user folder first: the
    // media of `includeFile` (a media XML file named by the definition,
    // relative to the support folder; empty for none).
    QVariantList mediaPackagesIncludingCustom(const QString &includeFile) const;

    // The sizes of `allPageSizes` (the page-size table, in its order) that
    // `source` can print, of the regions in `regions`.
    virtual QList<std::shared_ptr<MVXPageSize>> sizesForPaperSource(const MVXPaperSource & /*source*/,
                                                                    const QList<std::shared_ptr<MVXPageSize>> & /*allPageSizes*/,
                                                                    const QStringList & /*regions*/) const
    {
        return {};
    }
    // The SpectroProofer options of the definition; empty when the model has none.
    virtual QVariantMap prooferOptions() const { return {}; }

    // 2 marks the violet-ink variant of an Epson model; 0 at creation.
    int epsonInkType() const { return _epsonInkType; }
    void setEpsonInkType(int inkType) { _epsonInkType = inkType; }
    // The model's answer to a printer's ink variant; the base keeps 0.
    virtual void initEpsonInkType(int inkType);

private:
    int _epsonInkType = 0;
};
