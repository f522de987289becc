/*
 * Takes a found printer through ink detection, a comparison of dates, download, unpacking and
 * reloading of the definitions until it is added to the printer manager. The state of each
 * installation sits in _installs under the printer's key, from install() until finish() takes it
 * out. Slow work runs in the worker or a download thread, and its results come back as callbacks
 * that look the key up again, since the installation may have ended meanwhile. Both outcomes pass
 * through finish(): fail() reports a message, addPrinter() a printer added.
 */
#include "MVXPrinterInstaller.h"

#include "MVXPrinterFileArchive.h"
#include "MVXPrinterFileServer.h"
#include "MVXPrinterFileVersion.h"

#include "media/downloads/MVXDownloadFailure.h"
#include "media/downloads/MVXDownloadThread.h"
#include "printers/canon/MVXCanonDatabase.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/definitions/MVXPrinterDefinitionLoader.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {

// What the server check found.
struct ServerCheck
{
    std::optional<QDateTime> serverDate;
    std::optional<QDateTime> installedDate;
};

// These keys label the values a download carries with it, so that its reports need not read
// _installs from the download's thread.
const QString kKey = QStringLiteral("key");
const QString kRequiredEntry = QStringLiteral("requiredEntry");
const QString kModelName = QStringLiteral("modelName");

// The unpacked printer file gives the printer's model: its definition loads
// and describes the model, or the Canon model database it brings lists it.
platform::Result<void> givesModel(const QString &unpacked, const QString &requiredEntry, const QString &modelName)
{
    const QString path = QDir(unpacked).filePath(requiredEntry);
    // A required entry other than the database folder is a definition file, which the loader can
    // check by itself.
    if (requiredEntry != MVXSupportDirectories::CanonDatabase)
        return MVXPrinterDefinitionLoader::checkGivesModel(path, requiredEntry, modelName);
    if (MVXCanonDatabase::modelNamesIn(path).contains(modelName))
        return platform::ResultOk();
    return platform::Error{MVXPrinterFileArchive::ErrorDomain, MVXPrinterFileArchive::UnusableDefinition,
                           QStringLiteral("The Canon model database \"%1\" does not list the %2")
                               .arg(requiredEntry, modelName)};
}

} // namespace

MVXPrinterInstaller::MVXPrinterInstaller(MVXManagePrinting &manager, QString supportFolder, QString probePluginPath,
                                         QObject *parent)
    : QObject(parent), _manager(manager), _supportFolder(std::move(supportFolder)), _probe(std::move(probePluginPath))
{
}

MVXPrinterInstaller::~MVXPrinterInstaller()
{
    // The download threads report to this object: they end (cancelled and
    // waited for) before it does, those still to be deleted too.
    qDeleteAll(findChildren<MVXDownloadThread *>(Qt::FindDirectChildrenOnly));
}

MVXPrinterInstaller &MVXPrinterInstaller::shared()
{
    // Owned by the application object, so it is destroyed with it and not during static
    // destruction; the application must therefore exist before the first call.
    static MVXPrinterInstaller *installer =
        new MVXPrinterInstaller(MVXManagePrinting::sharedPrintManager(), MVXPrinterCatalog::printerFilePath(),
                                MVXVioletInkProbe::defaultPluginPath(), QCoreApplication::instance());
    return *installer;
}

QString MVXPrinterInstaller::printerFileOf(const FoundPrinter &printer)
{
    return tr("The printer file of the %1 %2").arg(printer.vendor, printer.model);
}

std::shared_ptr<MVXPrinter> MVXPrinterInstaller::printerFor(const FoundPrinter &printer, int epsonInkType)
{
    return std::make_shared<MVXPrinter>(printer.model, printer.vendor, QStringLiteral("Default"),
                                        QStringLiteral("%1 %2").arg(printer.vendor, printer.model), printer.address,
                                        epsonInkType);
}

MVXPrinterInstaller::Phase MVXPrinterInstaller::phase(const QString &key) const
{
    // An unknown key yields a null pointer, so Idle means both never started and already finished.
    const auto install = _installs.value(key);
    return install ? install->phase : Phase::Idle;
}

double MVXPrinterInstaller::progress(const QString &key) const
{
    const auto install = _installs.value(key);
    return install ? install->progress : 0;
}

void MVXPrinterInstaller::install(const FoundPrinter &printer)
{
    const QString key = keyOf(printer);
    // A second request for the same printer is ignored while the first runs; once finish() has
    // removed the key, it can be installed anew.
    if (_installs.contains(key))
        return;
    auto install = std::make_shared<Install>();
    install->printer = printer;
    _installs.insert(key, install);
    emit installChanged(key);

    // Only models that can hold violet ink need the probe; the others go straight to the server
    // check with the ink type a new Install starts with.
    if (!MVXVioletInkProbe::isVioletCapable(printer.model)) {
        checkServer(key);
        return;
    }
    _worker.start(
        [probe = _probe, printer](const platform::OwnedWorker::IsCancelled &) {
            // Works on copies of the probe and the printer, so it touches no member of the
            // installer while it runs.
            return probe.doesEpsonPrinterContainsVioletInk(printer.model, printer.bonjourUrl);
        },
        [this, key](MVXVioletInkProbe::Answer answer) {
            const auto install = _installs.value(key);
            if (!install)
                return;
            if (answer != MVXVioletInkProbe::Answer::Unknown) {
                install->epsonInkType = answer == MVXVioletInkProbe::Answer::VioletInk ? MVXPrinterCatalog::VioletInk
                                                                                       : MVXPrinterCatalog::StandardInk;
                checkServer(key);
                return;
            }
            // With nobody to ask, an undecided probe counts as standard ink, so the installation
            // goes on instead of waiting.
            if (!_inkQuestion) {
                install->epsonInkType = MVXPrinterCatalog::StandardInk;
                checkServer(key);
                return;
            }
            _inkQuestion(install->printer, [this, key, weak = std::weak_ptr<Install>(install)](int inkType) {
                // The answer may come long after the question. If the installation has ended, or a
                // new one has begun under the same key, the pointers no longer agree and the
                // answer is dropped.
                if (const auto current = weak.lock(); current && _installs.value(key) == current) {
                    current->epsonInkType = inkType;
                    checkServer(key);
                }
            });
        });
}

// The key must be in _installs, as the entry is used without a test; the callers insert or check
// it just before.
void MVXPrinterInstaller::checkServer(const QString &key)
{
    const auto install = _installs.value(key);
    const FoundPrinter printer = install->printer;
    // Without a definition for the model the dates do not matter, so the server is not asked and
    // the file is fetched at once.
    if (!_manager.definitionExistsForManufacturerModel(printer.vendor, printer.model)) {
        decide(key, true);
        return;
    }
    const QUrl url = MVXPrinterCatalog::printerDownloadUrl(printer.vendor, printer.model, install->epsonInkType);
    _worker.start(
        [url, printer, inkType = install->epsonInkType, folder = _supportFolder](
            const platform::OwnedWorker::IsCancelled &) {
            return ServerCheck{MVXPrinterFileServer::modificationDateOfPrinterDriverAtURL(url),
                               MVXPrinterFileVersion::installedDate(folder, printer.vendor, printer.model, inkType)};
        },
        [this, key](const ServerCheck &check) {
            if (!_installs.contains(key))
                return;
            // A missing server date does not end the installation: an installed version with a
            // readable date is used as it is, and without one the download is still tried.
            if (!check.serverDate)
                qCWarning(lcPrinters, "Printer driver does not exist on the Folvio server. Please contact the support.");
            // The server must be more than two days ahead. For a server date of 10 June 12:00 the
            // limit is 8 June 12:00: a version installed with exactly that date is kept, one a
            // minute older is replaced.
            const bool download = MVXPrinterFileVersion::needsDownload(check.installedDate, check.serverDate);
            if (download && check.serverDate)
                qCInfo(lcPrinters, "Installed printer version: %s",
                       qPrintable(check.installedDate ? check.installedDate->toString(Qt::ISODate)
                                                      : QStringLiteral("none")));
            decide(key, download);
        });
}

// Without a download the definitions already loaded serve, so the printer is added directly,
// skipping the Installing phase and the reload.
void MVXPrinterInstaller::decide(const QString &key, bool download)
{
    if (download)
        startDownload(key);
    else
        addPrinter(key);
}

void MVXPrinterInstaller::startDownload(const QString &key)
{
    // This pointer keeps `printer` below valid even after fail() has taken the entry out of
    // _installs.
    const auto install = _installs.value(key);
    const FoundPrinter &printer = install->printer;
    const std::optional<MVXPrinterCatalog::Row> row = MVXPrinterCatalog::getPrinterDefs(printer.vendor, printer.model);
    if (!row) {
        fail(key, tr("%1 %2 is not a supported printer.").arg(printer.vendor, printer.model));
        return;
    }
    const bool violet = install->epsonInkType == MVXPrinterCatalog::VioletInk;
    // For a row id "Epson_X" this gives "printer-Epson_X.xml", or "printer-Epson_X_Vio.xml" for
    // violet ink. The name decides below whether a definition or the Canon database is demanded of
    // the archive.
    const QString definitionFile =
        QStringLiteral("printer-%1%2.xml").arg(row->id, violet ? QStringLiteral("_Vio") : QString());
    // What the file must bring: the printer's definition, or the Canon model
    // database that serves the models without one.
    const QString requiredEntry = MVXPrinterDefinitionLoader::wantedFileNames().contains(definitionFile)
                                      ? MVXSupportDirectories::PrinterDefinitions + QLatin1Char('/') + definitionFile
                                      : MVXSupportDirectories::CanonDatabase;
    // Each download has a file of its own: two printers of one model never
    // share (or delete) each other's.
    QDir().mkpath(_supportFolder);
    // Opening creates the file and so reserves its unique name.
    QTemporaryFile reserved(QDir(_supportFolder).filePath(QStringLiteral(".printer-download-XXXXXX.zip")));
    // The object goes at the end of this function while the download still needs the path;
    // downloadFinished() or downloadFailed() removes the file instead.
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        fail(key, tr("The printer file cannot be stored in %1.").arg(_supportFolder));
        return;
    }
    install->downloadPath = reserved.fileName();
    reserved.close();

    install->phase = Phase::Downloading;
    install->progress = 0;
    // As a child of the installer the thread is found by the destructor, should it still be
    // running then.
    install->download = new MVXDownloadThread(this);
    install->download->setLimits(MVXPrinterFileServer::limits());
    // The name the printer manager knows the model by.
    const QString modelName = violet ? printer.model + MVXPrinterModel::VioletSuffix : printer.model;
    // Set before the start, because the reports read the context from the first one on.
    install->download->setContext(QVariantMap{{kKey, key}, {kRequiredEntry, requiredEntry}, {kModelName, modelName}});
    install->download->startDownload(MVXPrinterCatalog::printerDownloadUrl(*row, install->epsonInkType),
                                     install->downloadPath, this);
    emit installChanged(key);
}

void MVXPrinterInstaller::downloadDidBegin(MVXDownloadThread &download)
{
    downloadDidProgress(download, 0);
}

void MVXPrinterInstaller::downloadDidProgress(MVXDownloadThread &download, double percent)
{
    const QString key = download.context().toMap().value(kKey).toString();
    // Hands the report over to this object's thread, where _installs is used. The key is copied,
    // since the download may be gone by the time the function runs.
    QMetaObject::invokeMethod(this, [this, key, percent] {
        // A report delivered after the phase has moved on, or after the installation has ended, is
        // dropped.
        if (const auto install = _installs.value(key); install && install->phase == Phase::Downloading) {
            install->progress = std::clamp(percent, 0.0, 100.0);
            emit installChanged(key);
        }
    });
}

void MVXPrinterInstaller::downloadFinished(MVXDownloadThread &download)
{
    // Unpacking runs here, on the download's thread; the GUI thread is only told.
    const QVariantMap context = download.context().toMap();
    const QString path = download.destinationURL();
    const QString requiredEntry = context.value(kRequiredEntry).toString();
    const auto installed = MVXPrinterFileArchive::install(
        path, _supportFolder, requiredEntry,
        [requiredEntry, modelName = context.value(kModelName).toString()](const QString &unpacked) {
            return givesModel(unpacked, requiredEntry, modelName);
        });
    // The zip is removed whether or not it could be installed; its contents have been moved into
    // place or refused by now.
    QFile::remove(path);
    std::optional<platform::Error> error;
    if (!installed) {
        error = installed.error();
        qCWarning(lcPrinters).noquote() << "The printer file was not installed:" << error->description;
    }
    // An empty `error` tells unpacked() of success. The URL is copied for the message, as the
    // download may not outlive this call.
    QMetaObject::invokeMethod(this, [this, key = context.value(kKey).toString(), url = download.url(), error] {
        unpacked(key, url, error);
    });
}

void MVXPrinterInstaller::downloadFailed(MVXDownloadThread &download, const platform::Error &error)
{
    const QString key = download.context().toMap().value(kKey).toString();
    QFile::remove(download.destinationURL());
    qCWarning(lcPrinters).noquote() << "The printer file was not downloaded:" << error.description;
    QMetaObject::invokeMethod(this, [this, key, url = download.url(), error] {
        // The message needs the printer from the entry, so the key is looked up here although
        // fail() tests it again.
        if (const auto install = _installs.value(key))
            fail(key, MVXDownloadFailure::downloadMessage(printerFileOf(install->printer), url, error,
                                                          MVXPrinterCatalog::MVXPreferencesPrinterServer));
    });
}

void MVXPrinterInstaller::unpacked(const QString &key, const QUrl &url, const std::optional<platform::Error> &error)
{
    const auto install = _installs.value(key);
    if (!install)
        return;
    if (error) {
        // A fault of the file is reported with its URL and the printer server setting; a fault of
        // this machine, such as a folder that cannot be written, gets a plain message with the
        // reason.
        fail(key, MVXPrinterFileArchive::isFaultOfTheFile(*error)
                      ? MVXDownloadFailure::installMessage(printerFileOf(install->printer), url, error->description,
                                                           MVXPrinterCatalog::MVXPreferencesPrinterServer)
                      : tr("%1 could not be installed: %2").arg(printerFileOf(install->printer), error->description));
        return;
    }
    install->phase = Phase::Installing;
    emit installChanged(key);
    // The printer is added once the definitions read after this one have
    // built the model table.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&_manager, &MVXManagePrinting::printerModelsChanged, this, [this, key, connection] {
        // Once only: the signal comes with later reloads too. The handle is shared because the
        // function is made before connect() returns it.
        disconnect(*connection);
        addPrinter(key);
    });
    // Called after the connection is made, so that a signal sent from within this call is not
    // missed.
    _manager.loadPrinterDefinitions();
}

void MVXPrinterInstaller::addPrinter(const QString &key)
{
    const auto install = _installs.value(key);
    if (!install)
        return;
    const std::shared_ptr<MVXPrinter> printer = printerFor(install->printer, install->epsonInkType);
    const std::shared_ptr<MVXPrinterModel> model = _manager.printerModelWithName(*printer);
    // The file may have been installed correctly and the manager still not know the model, so this
    // is tested even after a successful download.
    if (!model) {
        fail(key, tr("The printer file holds no usable description of the %1.").arg(install->printer.model));
        return;
    }
    // "Default" stands for the model's default ink set, which the printer
    // then prints with (its profiles are looked up by it).
    printer->setInkSet(MVXPrinter::defaultInkSet(model.get()));
    // A kept printer of this queue may have rejoined with the new definition.
    const bool present = std::any_of(_manager.configuredPrinters().cbegin(), _manager.configuredPrinters().cend(),
                                     [&](const std::shared_ptr<MVXPrinter> &configured) {
                                         // The print queue decides, not the model: two printers of
                                         // one model with different queues are both added.
                                         return configured->printingQueueName() == printer->printingQueueName();
                                     });
    // A printer already present counts as success and is not inserted again; a new one goes to the
    // end of the list.
    if (!present) {
        // Refused with the reason: a queue CUPS would not make, or another printer's.
        if (const platform::Result<void> added = _manager.insertPrinter(printer, _manager.configuredPrinters().size());
            !added) {
            fail(key, tr("The printer could not be added: %1").arg(added.error().description));
            return;
        }
    }
    // The entry is removed before the signal, so a listener finds the key Idle and may start
    // another installation.
    finish(key);
    emit printerAdded(key);
}

void MVXPrinterInstaller::fail(const QString &key, const QString &message)
{
    // An installation that has already ended is not reported as failed again.
    if (!_installs.contains(key))
        return;
    finish(key);
    emit installFailed(key, message);
}

void MVXPrinterInstaller::finish(const QString &key)
{
    const std::shared_ptr<Install> install = _installs.take(key);
    // A finished download's thread may still be returning from its report.
    if (install && install->download)
        install->download->deleteLater();
    // Sent after the entry is gone, so phase() and progress() already answer Idle and 0.
    emit installChanged(key);
}
