/*
 * Keeps the printers the user has set up, the printer models known from the definitions, and the
 * page sizes and regions offered for them. Saved printers are first held as unavailable; a
 * background read of the definitions then fills the model table, and printers whose model it
 * contains move to the configured list. Adding, removing and replacing go through the print
 * services first or alongside, then save both lists and tell listeners by signal. The region list
 * follows the user defaults. Definitions are read on a worker, but their result is applied from
 * the event loop of the manager's thread, so the lists need no lock against that read.
 */
#include "MVXManagePrinting.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXCanonDatabase.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"
#include "printers/definitions/MVXPrinterDefinitionLoader.h"
#include "printers/manager/MVXPrinterServices.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"
#include "printers/manager/MVXManagedPaperSourceDirectory.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCborArray>
#include <QCborValue>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the unnamed
// one below.
static void initPrinterResources()
{
    Q_INIT_RESOURCE(printers);
}

namespace {

// The domain of the errors made here: codes 1 and 2 mean the queue is taken, 3 that no printer was
// given, 4 that the index to replace is out of range.
const QString kManagerDomain = QStringLiteral("folvio.printers");

// The region keys in the order the regions are listed.
const std::array<std::pair<const QString *, const char *>, 4> &regionKeys()
{
    // Holds the addresses of the keys, not copies, so their text is read only when a region is
    // looked up.
    static const std::array<std::pair<const QString *, const char *>, 4> keys = {{
        {&MVXManagePrinting::InternationalMeasuresKey, "international"},
        {&MVXManagePrinting::EuropeanMeasuresKey, "europe"},
        {&MVXManagePrinting::USMeasuresKey, "us"},
        {&MVXManagePrinting::JapaneseMeasuresKey, "japan"},
    }};
    return keys;
}

// Model names compared regardless of case, runs of digits by their value
// ("PRO-500" before "PRO-1000"). The collator's numeric mode is not available
// in every locale set-up, so the digit runs are compared here.
int compareModelNames(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs are compared as text without converting them to numbers, so a long run cannot
        // overflow. For "PRO-500" and "PRO-1000" the runs are "500" and "1000"; three digits
        // against four put the first name ahead.
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a.at(i).isDigit())
                ++i;
            while (j < b.size() && b.at(j).isDigit())
                ++j;
            // Equal values may differ in leading zeros: compare without them.
            QStringView digitsA = QStringView(a).mid(startA, i - startA);
            QStringView digitsB = QStringView(b).mid(startB, j - startB);
            // The last digit stays even when it is a zero, so "000" becomes "0" and not an empty
            // run.
            while (digitsA.size() > 1 && digitsA.front() == u'0')
                digitsA = digitsA.mid(1);
            while (digitsB.size() > 1 && digitsB.front() == u'0')
                digitsB = digitsB.mid(1);
            // Without leading zeros the longer run is the larger number; only runs of equal length
            // need a digit-by-digit comparison.
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size() ? -1 : 1;
            if (const int byDigits = digitsA.compare(digitsB))
                return byDigits;
            // Both positions are already behind their runs, which may differ in length ("05" and
            // "5"), so the single step at the loop's end must be skipped.
            continue;
        }
        const int byLetter = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive);
        if (byLetter != 0)
            return byLetter;
        ++i;
        ++j;
    }
    // One name is used up here, and the one with text left sorts later: "PRO-1" comes before
    // "PRO-1 S". Names such as "P05" and "P5" give 0 although they differ.
    return (a.size() - i > 0 ? 1 : 0) - (b.size() - j > 0 ? 1 : 0);
}

} // namespace

MVXManagePrinting::MVXManagePrinting(MVXPrinterServices &services, platform::UserDefaults &defaults,
                                     CanonModels canonModels, QObject *parent)
    : QObject(parent), _services(services), _defaults(defaults), _canonModels(std::move(canonModels))
{
    // Only starts the read. Its result arrives through the event loop, so applyPrinterDefinitions
    // cannot run before this constructor has returned, and the saved printers and page sizes are
    // in place by then.
    loadPrinterDefinitions();
    loadSavedPrinters();

    // The resources must be registered before the ":/printers" path below is opened.
    initPrinterResources();
    QFile table(QStringLiteral(":/printers/PageSizes.json"));
    FOLVIO_CHECK(table.open(QIODevice::ReadOnly), "The page-size table is missing from the resources", );
    _allPageSizes = readPageSizes(table.readAll());

    // Connected before the defaults are written below, so that changes announced by those writes
    // already refresh the region list.
    connect(&_defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == LastStartedBuildKey || std::any_of(regionKeys().begin(), regionKeys().end(),
                                                      [&key](const auto &region) { return *region.first == key; }))
            updateRegionsList();
    });
    // Both tests must come before the build is stored: once LastStartedBuildKey is written, a
    // first start can no longer be recognised. A later start with every region switched off also
    // turns all four on again.
    const bool anyRegion = std::any_of(regionKeys().begin(), regionKeys().end(), [this](const auto &region) {
        return _defaults.boolValue(*region.first);
    });
    // The first start (no build stored yet) offers every region.
    if (!anyRegion || !_defaults.hasStoredValue(LastStartedBuildKey)) {
        for (const auto &region : regionKeys())
            _defaults.setValue(*region.first, true);
    }
    // An application without a version stores "0", so the key has a non-empty value after the
    // first start.
    const QString version = QCoreApplication::applicationVersion();
    _defaults.setValue(LastStartedBuildKey, version.isEmpty() ? QStringLiteral("0") : version);

    platform::NotificationCenter::defaultCenter().addObserver(
        this, MVXPrinter::MediaTypesDidChangeNotification, nullptr,
        [this](const platform::Notification &) { mediaTypesDidChange(); });

    // Set before browsing starts, so that a printer found at once is not missed. The handler
    // captures `this`, which is why the destructor takes it back.
    _services.setDiscoveredPrintersHandler([this] {
        _discoveredPrinters = _services.discoveredPrinters();
        emit discoveredPrintersChanged();
    });
    _services.startBonjourBrowsing();
    scanUSBPrinters();
}

MVXManagePrinting::~MVXManagePrinting()
{
    // The services are held by reference and can outlive the manager, so their handler goes first.
    // Then every read started is waited for, superseded ones included.
    _services.setDiscoveredPrintersHandler({});
    _definitionReads.waitForFinished();
}

void MVXManagePrinting::scanUSBPrinters()
{
    _services.scanUSBPrinters();
    _usbPrinters = _services.usbPrinters();
}

MVXManagePrinting &MVXManagePrinting::sharedPrintManager()
{
    static MVXManagePrinting *manager = [] {
        // Lives as long as the process, like the questions the document model asks it.
        const CanonModels canonModels{[] { return MVXCanonDatabase::sharedDatabase().modelNames(); },
                                      &MVXPrinterModel::printerModelWithName};
        auto *shared =
            new MVXManagePrinting(MVXPrinterServices::shared(), platform::UserDefaults::standard(), canonModels);
        // Built from `shared`, not through sharedPrintManager(): calling that function here would
        // re-enter the initialisation of `manager`. Being static, the directory stays valid behind
        // the pointer handed to setShared().
        static const MVXManagedPaperSourceDirectory directory(*shared, platform::UserDefaults::standard());
        MVXPaperSourceDirectory::setShared(&directory);
        return shared;
    }();
    return *manager;
}

QList<std::shared_ptr<MVXPrinterModel>> MVXManagePrinting::sortedPrinterTypes() const
{
    QList<std::shared_ptr<MVXPrinterModel>> models = _printerModels.values();
    // Stable, so names that compare equal, such as two that differ only in case, keep the order in
    // which the model table lists them.
    std::stable_sort(models.begin(), models.end(),
                     [](const std::shared_ptr<MVXPrinterModel> &a, const std::shared_ptr<MVXPrinterModel> &b) {
                         return compareModelNames(a->model(), b->model()) < 0;
                     });
    return models;
}

bool MVXManagePrinting::definitionExistsForManufacturerModel(const QString &manufacturer, const QString &model) const
{
    // The model name must match the table's key exactly, case included, while the manufacturer may
    // differ in case. An unknown model gives a null pointer and so false.
    const std::shared_ptr<MVXPrinterModel> found = _printerModels.value(model);
    return found && found->manufacturer().compare(manufacturer, Qt::CaseInsensitive) == 0;
}

void MVXManagePrinting::mediaTypesDidChange()
{
    // Printers of both lists are refreshed before the signal goes out, so a listener that asks any
    // of them gets the new media types.
    for (const std::shared_ptr<MVXPrinter> &printer : std::as_const(_configuredPrinters))
        printer->mediaTypesChanged();
    for (const std::shared_ptr<MVXPrinter> &printer : std::as_const(_unavailablePrinters))
        printer->mediaTypesChanged();
    emit mediaTypesChanged();
}

QList<std::shared_ptr<MVXPageSize>> MVXManagePrinting::pageSizesForPaperSource(const MVXPrinter &printer,
                                                                              const MVXPaperSource &source,
                                                                              bool borderless)
{
    // The model pointer is null while the printer's model is not known, for instance before the
    // first definitions have been applied. pageSizeRegions() may build the region list on this
    // call.
    return MVXPrinter::pageSizesForPaperSource(printerModelWithName(printer).get(), source, borderless,
                                               _allPageSizes, pageSizeRegions());
}

bool MVXManagePrinting::accepts(const QString &vendor, QString modelName) const
{
    // A violet variant is judged by its base model, so the suffix is cut off first; the name is
    // taken by value for that.
    if (modelName.contains(MVXPrinterModel::VioletSuffix, Qt::CaseInsensitive))
        modelName.chop(MVXPrinterModel::VioletSuffix.size());
    return MVXPrinterCatalog::isSupportedPrinter(vendor, modelName);
}

void MVXManagePrinting::loadPrinterDefinitions()
{
    const QStringList supportFolders = MVXSupportDirectories::all();
    // The worker gets a copy of the folder list and nothing of the manager, so it shares no data
    // with the owner's thread.
    const QFuture<Definitions> read = QtConcurrent::run([supportFolders] {
        MVXManagePrintingParsingDelegate reader;
        MVXPrinterDefinitionLoader::load(reader, supportFolders);
        return Definitions{reader.parsedPrinters(), reader.parsedPrinterAliases()};
    });
    // Kept apart from the watcher, because the destructor must also wait for reads whose watcher
    // has been replaced.
    _definitionReads.addFuture(read);
    // A superseded read ends unheard.
    delete _definitionsRead;
    _definitionsRead = new QFutureWatcher<Definitions>(this);
    // Connected before setFuture(), as a read that has already finished would otherwise end
    // unnoticed.
    connect(_definitionsRead, &QFutureWatcherBase::finished, this, [this] {
        const Definitions definitions = _definitionsRead->result();
        // The watcher is still emitting this signal, so it can only be deleted later. The pointer
        // is cleared before the definitions are applied: a listener that starts a new load
        // meanwhile must find no watcher to delete.
        _definitionsRead->deleteLater();
        _definitionsRead = nullptr;
        applyPrinterDefinitions(definitions);
    });
    _definitionsRead->setFuture(read);
}

void MVXManagePrinting::applyPrinterDefinitions(const Definitions &definitions)
{
    // The new table is built aside from plain definitions, aliases and Canon models, in that
    // order. A later source replaces an earlier entry of the same name.
    QMap<QString, std::shared_ptr<MVXPrinterModel>> models;
    const QVariantMap &printers = definitions.printers;
    for (auto it = printers.cbegin(); it != printers.cend(); ++it) {
        const QVariantMap dictionary = it.value().toMap();
        if (accepts(dictionary.value(QStringLiteral("manufacturer")).toString(), it.key()))
            models.insert(it.key(), MVXPrinterModel::printerModelWithDictionary(dictionary));
    }
    const QVariantMap &aliases = definitions.aliases;
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) {
        const QVariantMap alias = it.value().toMap();
        const QString base = alias.value(QStringLiteral("base-model")).toString();
        // The base is looked up among the definitions read, not among the accepted models, so a
        // base the catalogue rejects can still serve an alias. An alias that names another alias
        // as its base is skipped unless that name also has a definition.
        if (!accepts(alias.value(QStringLiteral("manufacturer")).toString(), it.key()) || !printers.contains(base))
            continue;
        QVariantMap dictionary = printers.value(base).toMap();
        // The alias's entries replace those of the same key, the rest comes from the base: an
        // alias with its own "manufacturer" keeps it and inherits the fields it does not mention.
        dictionary.insert(alias);
        models.insert(it.key(), MVXPrinterModel::printerModelWithDictionary(dictionary));
    }
    // Canon models are added only when both functions are set; a manager made without them simply
    // has none.
    if (_canonModels.modelNames && _canonModels.modelWithName) {
        for (const QString &name : _canonModels.modelNames()) {
            if (!accepts(QStringLiteral("Canon"), name))
                continue;
            if (std::shared_ptr<MVXPrinterModel> model = _canonModels.modelWithName(name))
                models.insert(name, std::move(model));
        }
    }
    // Must be set before the loop below, since isAvailable() looks models up in this table.
    _printerModels = models;

    // Printers kept while their model was unknown join the list once it is
    // there, before anyone hears of the new models (an install that waits for
    // them must find its printer configured).
    for (qsizetype i = 0; i < _unavailablePrinters.size();) {
        // The index moves on only past a printer that stays; takeAt() below closes the gap, so the
        // next printer is then at the same index.
        if (const MVXPrinter &waiting = *_unavailablePrinters.at(i); !isAvailable(waiting)) {
            qCInfo(lcPrinters, "Printer %s (%s) has no known model now; kept as unavailable",
                   qPrintable(waiting.printerDescription()), qPrintable(waiting.printerModel()));
            ++i;
            continue;
        }
        const std::shared_ptr<MVXPrinter> printer = _unavailablePrinters.takeAt(i);
        // Both lists go into one archive, so the move itself is not saved. It goes one way: a
        // configured printer stays in its list even if a later read no longer has its model.
        _configuredPrinters.append(printer);
        // A queue the server refuses is logged; printing then names the failure.
        (void)_services.addPrintingQueue(*printer);
        emit configuredPrintersChanged(
            {MVXConfiguredPrintersChange::Kind::Insertion, {_configuredPrinters.size() - 1}, {}, {printer}});
    }
    emit printerModelsChanged();
}

std::shared_ptr<MVXPrinterModel> MVXManagePrinting::printerModelWithName(const MVXPrinter &printer) const
{
    // Violet printers have a model of their own under the suffixed name. There is no fallback to
    // the base model: if the violet entry is missing the result is null and the printer counts as
    // unavailable.
    const QString key = printer.epsonInkType() == MVXPrinterCatalog::VioletInk
                            ? printer.printerModel() + MVXPrinterModel::VioletSuffix
                            : printer.printerModel();
    return _printerModels.value(key);
}

bool MVXManagePrinting::isAvailable(const MVXPrinter &printer) const
{
    return printerModelWithName(printer) &&
           MVXPrinterCatalog::isSupportedPrinter(printer.manufacturer(), printer.printerModel());
}

void MVXManagePrinting::loadSavedPrinters()
{
    _configuredPrinters.clear();
    _unavailablePrinters.clear();
    const QByteArray archive = _defaults.value(ConfiguredPrintersKey).toByteArray();
    // Nothing stored is the normal state before a printer was added, so it is not logged.
    if (archive.isEmpty())
        return;
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(archive, &error);
    // The stored bytes are left as they are here; only the next save replaces them.
    if (error.error != QCborError::NoError || !root.isArray()) {
        qCWarning(lcPrinters, "The configured printers cannot be read (%s); the list starts empty",
                  qPrintable(error.errorString()));
        return;
    }
    // Each record is decoded by itself, so one that cannot be read costs only that printer and not
    // the list.
    for (const QCborValue &record : root.toArray()) {
        const std::optional<MVXPrinter> printer = MVXPrinter::decode(record);
        if (!printer) {
            qCWarning(lcPrinters, "A configured printer that is not a printer record was skipped");
            continue;
        }
        // Listed once the definitions tell their model.
        _unavailablePrinters.append(std::make_shared<MVXPrinter>(*printer));
    }
}

void MVXManagePrinting::saveConfiguredPrinters()
{
    // Unavailable printers are written too; otherwise any change made before the definitions
    // arrive would drop the saved printers still waiting for their model. On loading both groups
    // start as unavailable again, so the archive need not tell them apart.
    QCborArray records;
    for (const std::shared_ptr<MVXPrinter> &printer : std::as_const(_configuredPrinters))
        records.append(printer->encode());
    for (const std::shared_ptr<MVXPrinter> &printer : std::as_const(_unavailablePrinters))
        records.append(printer->encode());
    _defaults.setValue(ConfiguredPrintersKey, QCborValue(records).toCbor());
    _defaults.sync();
}

std::optional<platform::Error> MVXManagePrinting::queueTaken(const MVXPrinter &printer, const MVXPrinter *ignored) const
{
    const QString name = printer.printingQueueName();
    // Names that are identical are left to the second pass, so they get the message that fits
    // them. `ignored` is compared by address: it is the printer being replaced, whose own queue
    // must not count against it.
    for (const std::shared_ptr<MVXPrinter> &other : _configuredPrinters) {
        if (other.get() != ignored && other->printingQueueName() != name &&
            MVXPrinter::queueNamesCollide(*other, printer)) {
            qCWarning(lcPrinters, "Queue %s differs from queue %s only in case; CUPS would make them one queue",
                      qPrintable(name), qPrintable(other->printingQueueName()));
            return platform::Error{kManagerDomain, 1,
                                   tr("The printer %1 prints to a queue that CUPS takes for its own, %2.")
                                       .arg(other->printerDescription(), other->printingQueueName())};
        }
    }
    // Unavailable printers are searched as well, because they still own their queue and
    // removeUnavailablePrinterAt() would delete it.
    for (const auto *list : {&_configuredPrinters, &_unavailablePrinters}) {
        for (const std::shared_ptr<MVXPrinter> &other : *list) {
            if (other.get() != ignored && other->printingQueueName() == name) {
                qCWarning(lcPrinters, "Queue %s belongs to a printer already", qPrintable(name));
                return platform::Error{kManagerDomain, 2,
                                       tr("The printer %1 prints to the queue %2 already.")
                                           .arg(other->printerDescription(), name)};
            }
        }
    }
    return std::nullopt;
}

platform::Result<void> MVXManagePrinting::insertPrinter(std::shared_ptr<MVXPrinter> printer, qsizetype index)
{
    if (!printer)
        return platform::Error{kManagerDomain, 3, tr("There is no printer to add.")};
    // An identical queue name would make two printers share one queue, and
    // deleting either would remove the other's.
    if (std::optional<platform::Error> taken = queueTaken(*printer, nullptr))
        return *taken;
    // A printer without its queue could not print: it is not added.
    if (platform::Result<void> queue = _services.addPrintingQueue(*printer); !queue)
        return queue;
    // In a list of three, -1 becomes 0 and 99 becomes 3. The signal carries this position, not the
    // index passed in. A refusal above leaves the list, the archive and the listeners untouched.
    const qsizetype position = std::clamp<qsizetype>(index, 0, _configuredPrinters.size());
    _configuredPrinters.insert(position, printer);
    saveConfiguredPrinters();
    emit configuredPrintersChanged({MVXConfiguredPrintersChange::Kind::Insertion, {position}, {}, {printer}});
    return {};
}

void MVXManagePrinting::removePrinterAt(qsizetype index)
{
    if (index < 0 || index >= _configuredPrinters.size())
        return;
    // The shared pointer keeps the printer alive after it has left the list, as both the queue
    // removal and the signal still need it.
    const std::shared_ptr<MVXPrinter> printer = _configuredPrinters.takeAt(index);
    _services.removePrintingQueue(*printer);
    saveConfiguredPrinters();
    emit configuredPrintersChanged({MVXConfiguredPrintersChange::Kind::Removal, {index}, {printer}, {}});
}

void MVXManagePrinting::removeUnavailablePrinterAt(qsizetype index)
{
    if (index < 0 || index >= _unavailablePrinters.size())
        return;
    // No signal goes out, since the configured list that listeners show has not changed.
    const std::shared_ptr<MVXPrinter> printer = _unavailablePrinters.takeAt(index);
    _services.removePrintingQueue(*printer);
    saveConfiguredPrinters();
}

platform::Result<void> MVXManagePrinting::replacePrinterAt(qsizetype index, const MVXPrinter &replacement)
{
    if (index < 0 || index >= _configuredPrinters.size())
        return platform::Error{kManagerDomain, 4, tr("There is no printer to change.")};
    const std::shared_ptr<MVXPrinter> replaced = _configuredPrinters.at(index);
    MVXPrinter &printer = *replaced;
    // All comparisons are made now, because the setters below overwrite the old values in the same
    // object.
    const bool sameQueueName = printer.printingQueueName() == replacement.printingQueueName();
    const bool sameQueue = printer.address() == replacement.address() && sameQueueName;
    // The lists a printer keeps belong to its model and ink variant.
    const bool sameModel = printer.printerModel() == replacement.printerModel() &&
                           printer.epsonInkType() == replacement.epsonInkType();
    // A change of model, ink set or description that leaves address and queue name alone does not
    // touch the queue.
    if (!sameQueue) {
        // Two printers on one queue: deleting either would remove the other's.
        if (std::optional<platform::Error> taken = queueTaken(replacement, &printer))
            return *taken;
        // The new queue first: a printer whose new queue cannot be made keeps its old one.
        if (platform::Result<void> queue = _services.addPrintingQueue(replacement); !queue)
            return queue;
        // If only the address changed, the queue just made has the old name, and removing it would
        // leave the printer without one. With a new name the old queue goes, while `printer` still
        // carries the values it was made with.
        if (!sameQueueName)
            _services.removePrintingQueue(printer);
    }
    // The values are copied into the existing object, so whoever holds a pointer to this printer
    // sees the change too.
    printer.setPrinterModel(replacement.printerModel());
    printer.setInkSet(replacement.inkSet());
    printer.setPrinterDescription(replacement.printerDescription());
    printer.setAddress(replacement.address());
    printer.setEpsonInkType(replacement.epsonInkType());
    // Called after the setters so that the printer already has its new model and ink type when it
    // reacts.
    if (!sameModel)
        printer.modelChanged();
    saveConfiguredPrinters();
    emit configuredPrintersChanged({MVXConfiguredPrintersChange::Kind::Replacement, {index}, {replaced}, {replaced}});
    return {};
}

QString MVXManagePrinting::modelNameFromQueueName(const QString &queueName) const
{
    for (auto it = _printerModels.cbegin(); it != _printerModels.cend(); ++it) {
        // Works on a copy, as replace() changes the string in place. "SC-P5000 Series" is searched
        // as "SC-P5000_Series", so a queue name with text around it matches too; the first
        // matching key in table order wins.
        QString name = it.key();
        if (queueName.contains(name.replace(QLatin1Char(' '), QLatin1Char('_'))))
            return it.key();
    }
    return {};
}

std::shared_ptr<MVXPrinter> MVXManagePrinting::printerWithQueueName(const QString &queueName) const
{
    for (const std::shared_ptr<MVXPrinter> &printer : _configuredPrinters) {
        if (printer->printingQueueName() == queueName)
            return printer;
    }
    // No exact match: the queue name may still contain a known model, and then the first
    // configured printer of that model is taken. Unavailable printers are not considered, and null
    // means that none fits.
    const QString model = modelNameFromQueueName(queueName);
    if (model.isEmpty())
        return nullptr;
    for (const std::shared_ptr<MVXPrinter> &printer : _configuredPrinters) {
        if (printer->printerModel() == model)
            return printer;
    }
    return nullptr;
}

QStringList MVXManagePrinting::pageSizeRegions()
{
    // Built on first use. updateRegionsList() sets the list in every case, so the optional can be
    // dereferenced, but it also emits pageSizeRegionsChanged during this call.
    if (!_pageSizeRegions)
        updateRegionsList();
    return *_pageSizeRegions;
}

void MVXManagePrinting::updateRegionsList()
{
    QStringList regions;
    for (const auto &[key, region] : regionKeys()) {
        if (_defaults.boolValue(*key))
            regions.append(QString::fromLatin1(region));
    }
    // With no region switched on, the locale decides: a metric one gives "international" and
    // "europe", any other "international" and "us". The result is therefore never empty.
    if (regions.isEmpty()) {
        regions.append(QStringLiteral("international"));
        regions.append(QLocale().measurementSystem() == QLocale::MetricSystem ? QStringLiteral("europe")
                                                                              : QStringLiteral("us"));
    }
    // Stored before the signal, so a listener that calls pageSizeRegions() gets the new list.
    _pageSizeRegions = regions;
    emit pageSizeRegionsChanged(regions);
}

QList<std::shared_ptr<MVXPageSize>> MVXManagePrinting::readPageSizes(const QByteArray &json)
{
    QList<std::shared_ptr<MVXPageSize>> sizes;
    // Text that is not valid JSON gives an empty document and thus an empty list, with no error;
    // entries of "sizes" that are not objects are left out, and the others keep their order.
    const QJsonDocument document = QJsonDocument::fromJson(json);
    for (const QJsonValue &entry : document.object().value(QStringLiteral("sizes")).toArray()) {
        if (entry.isObject())
            sizes.append(MVXPageSize::initWithDictionary(entry.toObject().toVariantMap()));
    }
    return sizes;
}
