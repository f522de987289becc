#pragma once

#include "printers/manager/MVXConfiguredPrintersChange.h"
#include "printers/manager/MVXPrinter.h"

#include "platform/Error.h"

#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MVXPageSize;
class MVXPaperSource;
class MVXPrinterModel;
class MVXPrinterServices;

namespace platform {
class UserDefaults;
}

// The printer manager: the printers the user set up (kept in the settings),
// the table of known printer models built from the printer definitions and
// the Canon model database, and the page-size regions the user wants offered
// first. It makes sure every configured printer has its CUPS queue.
//
// GUI thread only.
class MVXManagePrinting : public QObject
{
    Q_OBJECT

public:
    static inline const QString ConfiguredPrintersKey = QStringLiteral("MVXPreferencesConfiguredPrinters");
    static inline const QString LastStartedBuildKey = QStringLiteral("MVXPreferencesFolvioLastStartedBuild");
    static inline const QString InternationalMeasuresKey = QStringLiteral("MVXPreference International Measures");
    static inline const QString EuropeanMeasuresKey = QStringLiteral("MVXPreference European Measures");
    static inline const QString USMeasuresKey = QStringLiteral("MVXPreference US Measures");
    static inline const QString JapaneseMeasuresKey = QStringLiteral("MVXPreference Japanese Measures");

    // The Canon models that have no printer definition: their names and a
    // factory. Empty (no Canon database models) unless given.
    struct CanonModels
    {
        std::function<QStringList()> modelNames;
        std::function<std::shared_ptr<MVXPrinterModel>(const QString &)> modelWithName;
    };

    // The process-wide manager, created on first use over the installed
    // printer services (MVXPrinterServices::shared()) and the standard user
    // defaults. Creating it also answers
    // the document model's paper-source questions from then on.
    static MVXManagePrinting &sharedPrintManager();

    // Starts up in this order: the reading of the printer definitions (off
    // the GUI thread; see loadPrinterDefinitions), saved printers (unavailable
    // until their models are known), the page-size table, region defaults
    // and the build version, Bonjour browsing, the USB scan. `services` and
    // `defaults` must outlive the manager.
    MVXManagePrinting(MVXPrinterServices &services, platform::UserDefaults &defaults, CanonModels canonModels = {},
                      QObject *parent = nullptr);
    // Waits for definitions still being read.
    ~MVXManagePrinting() override;

    // Reads the definitions of the support folders on a worker thread, then,
    // back on the GUI thread, rebuilds the model table (models the catalogue
    // supports; aliases over their base model; the Canon database's models);
    // printers that were unavailable and now have a model join the configured
    // list and get their queue; then it tells all with printerModelsChanged().
    // A read started while another runs supersedes it.
    void loadPrinterDefinitions();
    // Whether definitions are being read: the model table is not yet theirs.
    bool isLoadingPrinterDefinitions() const { return _definitionsRead != nullptr; }
    const QMap<QString, std::shared_ptr<MVXPrinterModel>> &printerModels() const { return _printerModels; }
    // The printer's model: under its model name, followed by " Vio" for violet ink.
    std::shared_ptr<MVXPrinterModel> printerModelWithName(const MVXPrinter &printer) const;

    // Every model, sorted by model name regardless of case, numbers in names by value.
    QList<std::shared_ptr<MVXPrinterModel>> sortedPrinterTypes() const;
    // The table holds `model` and that model's vendor is `manufacturer` (ignoring case).
    bool definitionExistsForManufacturerModel(const QString &manufacturer, const QString &model) const;

    // The settings the manager keeps its printers in; the printers' media
    // and paper-source answers read them too.
    platform::UserDefaults &userDefaults() const { return _defaults; }

    // The configured printers with a known model, in the order added. Every
    // change is announced by configuredPrintersChanged().
    const QList<std::shared_ptr<MVXPrinter>> &configuredPrinters() const { return _configuredPrinters; }
    // Saved printers whose model is not known now (definitions missing,
    // unreadable or still being read): kept, saved again, shown as unavailable.
    const QList<std::shared_ptr<MVXPrinter>> &unavailablePrinters() const { return _unavailablePrinters; }
    // Creates the queue, inserts at `index` and saves. Refused (an error
    // saying why for the user, logged) when another printer, configured or
    // unavailable, has this queue name, or one that differs only in case
    // (CUPS would make them one queue), or when the queue cannot be made.
    platform::Result<void> insertPrinter(std::shared_ptr<MVXPrinter> printer, qsizetype index);
    // Forgets the unavailable printer at `index` (removing a queue it may
    // still have) and saves.
    void removeUnavailablePrinterAt(qsizetype index);
    // Removes the queue and the printer, and saves.
    void removePrinterAt(qsizetype index);
    // The printer at `index` takes over the model, ink set, description,
    // address and ink type of `replacement`; its queue is made again only
    // when its address or queue name changes (the new one first, the old one
    // removed once it is there). A new model or ink type makes it read its
    // media and paper sources afresh. Saves. Refused as insertPrinter()
    // refuses (another printer's queue, a queue that cannot be made; the
    // printer then stays as it was), and for an index without a printer.
    platform::Result<void> replacePrinterAt(qsizetype index, const MVXPrinter &replacement);
    void saveConfiguredPrinters();

    // The configured printer whose queue has this name; failing that, one of
    // the model named inside the queue name; else nullptr.
    std::shared_ptr<MVXPrinter> printerWithQueueName(const QString &queueName) const;
    QString modelNameFromQueueName(const QString &queueName) const;

    // "international", "europe", "us", "japan" as the settings switch them
    // on; with all off, "international" and "europe" or "us" by the locale's
    // measurement system.
    QStringList pageSizeRegions();
    void updateRegionsList();

    // The page-size table (resource "PageSizes"), in file order; read at start-up.
    const QList<std::shared_ptr<MVXPageSize>> &allPageSizes() const { return _allPageSizes; }
    // The page sizes `printer`'s model offers for `source` (see MVXPrinter::pageSizesForPaperSource).
    QList<std::shared_ptr<MVXPageSize>> pageSizesForPaperSource(const MVXPrinter &printer,
                                                                const MVXPaperSource &source, bool borderless);

    // Reads a page-size table: {"sizes": [entry, ...]} with the entries
    // MVXPageSize::initWithDictionary takes. Empty when it is not one.
    static QList<std::shared_ptr<MVXPageSize>> readPageSizes(const QByteArray &json);

    // Printers found to offer when adding one: the network printers browsing
    // has resolved (replaced on every change of the browser's list) and the
    // USB printers of the last scan (printer dictionaries).
    QList<QVariantMap> discoveredPrinters() const { return _discoveredPrinters; }
    QList<QVariantMap> usbPrinters() const { return _usbPrinters; }
    // Lists the USB printers again, at once (the CUPS device listing).
    void scanUSBPrinters();

signals:
    // After the definitions read last have rebuilt the model table.
    void printerModelsChanged();
    // After each insertion, removal and replacement of configured printers.
    void configuredPrintersChanged(const MVXConfiguredPrintersChange &change);
    // After the printers have dropped their media lists on "MVXMediaTypesDidChange":
    // lists of media built from the printers are rebuilt on this.
    void mediaTypesChanged();
    void discoveredPrintersChanged();
    void pageSizeRegionsChanged(const QStringList &regions);

private:
    // What the definition files say: printers by model name and aliases by
    // alias model name (see MVXManagePrintingParsingDelegate).
    struct Definitions
    {
        QVariantMap printers;
        QVariantMap aliases;
    };

    void applyPrinterDefinitions(const Definitions &definitions);
    bool accepts(const QString &vendor, QString modelName) const;
    void loadSavedPrinters();
    bool isAvailable(const MVXPrinter &printer) const;
    // Why `printer` may not have its queue: another printer than `ignored`,
    // configured or unavailable, has that queue or one CUPS would take for it.
    std::optional<platform::Error> queueTaken(const MVXPrinter &printer, const MVXPrinter *ignored) const;
    // Every printer, listed or unavailable, rebuilds its media list.
    void mediaTypesDidChange();

    MVXPrinterServices &_services;
    platform::UserDefaults &_defaults;
    CanonModels _canonModels;
    QMap<QString, std::shared_ptr<MVXPrinterModel>> _printerModels;
    QList<std::shared_ptr<MVXPrinter>> _configuredPrinters;
    QList<std::shared_ptr<MVXPrinter>> _unavailablePrinters;
    std::optional<QStringList> _pageSizeRegions;
    QList<std::shared_ptr<MVXPageSize>> _allPageSizes;
    QList<QVariantMap> _discoveredPrinters;
    QList<QVariantMap> _usbPrinters;
    // The read whose result is applied, while it runs; every read started,
    // for the destructor to wait on.
    QFutureWatcher<Definitions> *_definitionsRead = nullptr;
    QFutureSynchronizer<Definitions> _definitionReads;
};
