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
    virtual ~MVXPrinterModel() = default;

    // A model from a printer dictionary of the definition reader.
    static std::shared_ptr<MVXPrinterModel> printerModelWithDictionary(const QVariantMap &dictionary);

    virtual QString manufacturer() const { return {}; }
    virtual QString model() const { return {}; }
    // The model's paper sources, sorted; a new list on every call.
    virtual QList<std::shared_ptr<MVXPaperSource>> paperSources() const { return {}; }
    // Ink-set entries: "name" (what media rules use) and "descriptive-name".
    virtual QVariantList inkSets() const { return {}; }
    // The model's media for the ink variant last set with initEpsonInkType().
    virtual QList<std::shared_ptr<MVXPrintMedia>> mediaTypes() const { return {}; }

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
