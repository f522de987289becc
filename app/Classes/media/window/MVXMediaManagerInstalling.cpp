// The media manager's installing side: the media server's package list, the
// media the packages offer, updates, installing the chosen media, dropped
// package archives and the progress display of these transfers.

#include "media/window/MVXMediaManagerWindowController.h"

#include "editing/MVXWindowActions.h"
#include "media/downloads/MVXDownloadFailure.h"
#include "media/downloads/MVXMediaLoader.h"
#include "media/downloads/MVXPackageLoader.h"
#include "media/downloads/MVXProgress.h"
#include "media/downloads/MVXURLDownload.h"
#include "media/manager/MVXMediaPackageManager.h"
#include "media/packages/MVXMediaPackage.h"
#include "media/window/DHCircularProgressView.h"
#include "media/window/MVXMediaListPane.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/support/MVXSupportDirectories.h"
#include "scene/MVXScheduler.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The server's package list is a small property list.
constexpr qint64 kMaxServerPackageListBytes = 16 * 1024 * 1024;
// The window's progress counts this many units per package so that a
// transfer of one package still moves between 0 and 1.
constexpr qint64 kProgressUnitsPerEntry = 1000;
// One key for the delayed hiding of the progress display, so that a new transfer can cancel the
// hiding that an earlier one has scheduled.
const QString kHideProgressKey = QStringLiteral("MVXMediaManager.hideProgressView");

// The media the printer model builds from a downloaded package, each with
// the package's entry, by maker: {"media": the media, "entry": the entry's dictionary}.
MVXMediaLoader::MediaBuilder offeredMediaBuilder(std::shared_ptr<MVXPrinterModel> model)
{
    // The returned function shares ownership of the model, which thus lives as long as the loader
    // may still build media, even if another printer is chosen meanwhile. The model must not be
    // null; loadMediaXMLs() checks that first.
    return [model = std::move(model)](MVXMediaPackage &package, const PackagePlistEntry &entry) {
        QMap<QString, QVariantList> byVendor;
        for (const std::shared_ptr<MVXPrintMedia> &media : model->mediaTypesFromDictionaries(package.mediaDicts())) {
            // Media of one package may fall under several makers, and each row carries the same
            // entry. installSelectedMedia() therefore has to weed out repeated packages.
            byVendor[media->vendorName()].append(
                QVariantMap{{"media", QVariant::fromValue(media)}, {"entry", entry.plistDict()}});
        }
        return byVendor;
    };
}

// The local regular files among the dropped URLs; web links and folders are not taken.
QStringList droppedLocalFiles(const QMimeData &data)
{
    // Keeps the order of the drop. A link to a file counts as a file, because isFile() follows
    // links.
    QStringList paths;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool isZipFile(const QString &path)
{
    // Goes by the name's last suffix alone, in either case: "media.v2.ZIP" matches. The contents
    // are not looked at.
    return QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Starts the chain that fills the tab of available media: the package list is fetched here,
// packageListEnded() reads it, loadMediaXMLs() fetches the media of each package, and
// finishedLoadingMediaXMLs() builds the tiles and looks for updates. Each step starts the next one
// when its download has ended.
void MVXMediaManagerWindowController::fillAvailableMedia()
{
    // A non-null _packageListDownload means a list is on its way, so a second call does nothing
    // instead of starting a parallel download.
    if (!_window || _packageListDownload)
        return;
    _available->selectItemAtIndex(-1);

    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        showAlertMessage(tr("The list of media packages cannot be downloaded: %1").arg(folder->errorString()));
        return;
    }
    MVXURLDownload::Limits limits;
    limits.maximumBytes = kMaxServerPackageListBytes;
    limits.stallTimeoutMs = 60 * 1000;
    limits.localFiles = true;
    // Kept in a member because the folder deletes its files when it is destroyed; it has to last
    // until packageListEnded() has read the list.
    _packageListFolder = std::move(folder);
    _packageListDownload = new MVXURLDownload(MVXMediaPackageManager::serverPackagesURL(),
                                              QDir(_packageListFolder->path()).filePath("packages.plist"), limits, this);
    _sessionProgress->setLocalizedDescription(tr("Loading list of certified Folvio media packages"));
    // Sets the fraction to 0, the state in which progressChanged() shows the display and locks the
    // other tabs.
    beginTransfer(1);
    // Without a size the list shows no progress until it has arrived; with
    // one, the last byte counts only once the transfer has ended.
    auto expected = std::make_shared<qint64>(-1);
    // For 2000 announced bytes the total becomes 2001, so the full file stands at 2000 of 2001 and
    // the fraction stays below 1 until packageListEnded() completes it. The size is shared with
    // the next handler, which has to know whether one was given.
    connect(_packageListDownload, &MVXURLDownload::responded, this, [this, expected](qint64 expectedBytes) {
        *expected = expectedBytes;
        if (expectedBytes > 0) {
            _sessionProgress->setTotalUnitCount(expectedBytes + 1);
            _sessionProgress->setCompletedUnitCount(0);
        }
    });
    connect(_packageListDownload, &MVXURLDownload::progressed, this, [this, expected](qint64 receivedBytes) {
        // Capped at the announced size, so that a longer reply cannot complete the progress early.
        if (*expected > 0)
            _sessionProgress->setCompletedUnitCount(std::min(receivedBytes, *expected));
    });
    connect(_packageListDownload, &MVXURLDownload::finished, this, &MVXMediaManagerWindowController::packageListEnded);
    _packageListDownload->start();
}

// Runs for success and failure alike. A failed download and an unreadable file both end up as the
// error in list and are reported in one place.
void MVXMediaManagerWindowController::packageListEnded()
{
    const platform::Result<QString> written = _packageListDownload->result();
    // The file has to be read before the folder is released below, which deletes it.
    const auto list = written ? MVXSupportDirectories::readFile(written.value(), kMaxServerPackageListBytes)
                              : platform::Result<QByteArray>(written.error());
    const QUrl url = _packageListDownload->url();
    // Deleted later, not at once, because this method runs from a signal of that very object.
    // Clearing the pointer lets fillAvailableMedia() start again.
    _packageListDownload->deleteLater();
    _packageListDownload = nullptr;
    _packageListFolder.reset();
    // Completes the progress before the error check, so that a failed download also unlocks the
    // window.
    _sessionProgress->setCompletedUnitCount(_sessionProgress->totalUnitCount());

    if (!list) {
        // Once per window: without a connection every visit of the tab would ask again.
        if (!std::exchange(_didShowInternetWarning, true))
            showAlertMessage(MVXDownloadFailure::downloadMessage(tr("The list of media packages"), url, list.error(),
                                                                 MVXMediaPackageManager::MVXPreferencesMediaServer));
        return;
    }
    // The manager needs the new list before it is asked for installable packages. Without a
    // current printer the list passed on is empty, which still leads to the tiles being rebuilt.
    _mediaPackageManager->setServerData(list.value());
    loadMediaXMLs(_currentPrinter ? _mediaPackageManager->installablePackagesForPrinter(*_currentPrinter)
                                  : QList<PackagePlistEntry>());
}

void MVXMediaManagerWindowController::loadMediaXMLs(const QList<PackagePlistEntry> &entries)
{
    const std::shared_ptr<MVXPrinterModel> model = currentPrinterModel();
    // With nothing to load the next step runs at once, as switched-off media still have to be
    // listed and updates looked for.
    if (entries.isEmpty() || !model) {
        finishedLoadingMediaXMLs({});
        return;
    }
    beginTransfer(entries.size());
    QPointer<MVXMediaManagerWindowController> self(this);
    // The loader is a child of this controller and goes with it if it is still running. The
    // message handler holds a guarded pointer and does nothing once the controller is gone.
    auto *loader = new MVXMediaLoader(
        offeredMediaBuilder(model), [self](const QString &message) {
            if (self)
                self->showAlertMessage(message);
        },
        {}, this);
    loader->setCompletionHandler([this, loader, printer = _currentPrinter](const QMap<QString, QVariantList> &mediaByVendor) {
        // The handler is called by the loader itself, so the loader may only be deleted later. The
        // progress is completed before the printer is compared, so results that are dropped unlock
        // the window as well.
        loader->deleteLater();
        _sessionProgress->setCompletedUnitCount(_sessionProgress->totalUnitCount());
        // The media of a printer no longer shown: the list of the one shown
        // is on its way, and installing must never file these under it.
        if (printer != _currentPrinter)
            return;
        finishedLoadingMediaXMLs(mediaByVendor);
    });
    connect(&loader->downloadProgress(), &MVXProgress::changed, this, [this, loader] {
        followLoaderProgress(loader->downloadProgress());
    });
    // Downloads are added last, when the completion handler and the progress connection are in
    // place to receive them.
    for (const PackagePlistEntry &entry : entries)
        loader->addDownload(MVXMediaPackageManager::serverMediaURL(entry.mediaSubpath()), entry);
}

// Builds the tiles from two sources: media switched off for the current printer, which are already
// installed, and media offered by the server. Only offered rows carry a package entry, and
// installSelectedMedia() tells by it what has to be downloaded.
void MVXMediaManagerWindowController::finishedLoadingMediaXMLs(const QMap<QString, QVariantList> &mediaByVendor)
{
    const std::shared_ptr<MVXPrinterModel> model = currentPrinterModel();
    MVXPrintMediaCVModel::MediaList switchedOff;
    if (model)
        switchedOff = _currentPrinter->disabledMediaTypes(model.get(), _manager.userDefaults());
    MVXPrintMediaCVModel::VendorMap vendors = MVXPrintMediaCVModel::dictFromMediaArray(switchedOff, std::nullopt);
    // A maker with switched-off and offered media shows both in one tile.
    for (auto vendor = mediaByVendor.begin(); vendor != mediaByVendor.end(); ++vendor) {
        for (const QVariant &offered : vendor.value()) {
            const QVariantMap row = offered.toMap();
            const auto media = row.value("media").value<std::shared_ptr<MVXPrintMedia>>();
            // Skipped before the map is indexed, since indexing would leave a null tile for a
            // maker without usable media.
            if (!media)
                continue;
            // Indexing adds an empty pointer for a new maker, which the next lines fill. A maker
            // already present from the switched-off media keeps its tile.
            std::unique_ptr<MVXPrintMediaCVModel> &tile = vendors[vendor.key()];
            if (!tile) {
                tile = std::make_unique<MVXPrintMediaCVModel>(*media);
                tile->setIsEnabled(true);
            }
            tile->addMediaType(media, PackagePlistEntry(row.value("entry").toMap()));
        }
    }
    _available->setTiles(sortedMediaFromDictionary(std::move(vendors)));
    // New tiles start without an active one, so the first is chosen; with an empty list this
    // selects none.
    _available->selectItemAtIndex(0);
    _available->checkForScrollbar();
    updateAvailableButtons();

    if (_mediaPackageManager->updateablePackages().isEmpty())
        finishedUpdatingMedia();
    else
        askForUpdates();
}

void MVXMediaManagerWindowController::askForUpdates()
{
    const platform::Alert question{
        tr("There are updates for your installed packages available. Should the updates be installed?"),
        {},
        {tr("OK"), tr("Cancel")},
        1};
    QPointer<MVXMediaManagerWindowController> self(this);
    // The answer arrives later through the callback, by which time the controller may be gone.
    // Answer 0 is the first button, OK; anything else leaves the packages as they are.
    platform::AlertPresenter::beginSheetModal(question, _window.get(), [self](int answer) {
        if (!self || answer != 0)
            return;
        // The updates are asked for again rather than remembered from before the question, so the
        // list is the one valid at the time of the answer.
        self->downloadServerPackages(self->_mediaPackageManager->updateablePackages(), [self] {
            if (!self)
                return;
            self->finishedUpdatingMedia();
            // The updated packages are no longer offered as updates.
            self->fillAvailableMedia();
        });
    });
}

// Downloads and unpacks packages, then runs completion. For an empty list completion runs before
// this method returns and no transfer is shown, so callers must be ready for both orders.
void MVXMediaManagerWindowController::downloadServerPackages(const QList<PackagePlistEntry> &entries,
                                                             std::function<void()> completion,
                                                             std::shared_ptr<MVXPrinterModel> forModel)
{
    if (entries.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    beginTransfer(entries.size());
    QPointer<MVXMediaManagerWindowController> self(this);
    // The unpacking function shares ownership of forModel and passes a plain pointer on. Updates
    // give no model and so pass null; installing passes the current printer's model.
    auto *loader = new MVXPackageLoader(
        [this, forModel = std::move(forModel)](const PackagePlistEntry &entry, const QString &zipFile) {
            return _mediaPackageManager->unzipMediaPackage(entry, zipFile, forModel.get());
        },
        [self](const QString &message) {
            if (self)
                self->showAlertMessage(message);
        },
        {}, _sessionProgress, this);
    loader->setCompletionHandler([this, loader, completion = std::move(completion)] {
        loader->deleteLater();
        // Has to come before completion, which may begin another transfer, as it does after
        // updates. Completing the progress afterwards would end that new transfer's display at
        // once.
        _sessionProgress->setCompletedUnitCount(_sessionProgress->totalUnitCount());
        if (completion)
            completion();
    });
    connect(&loader->downloadProgress(), &MVXProgress::changed, this, [this, loader] {
        followLoaderProgress(loader->downloadProgress());
    });
    for (const PackagePlistEntry &entry : entries)
        loader->addDownload(MVXMediaPackageManager::serverMediaURL(entry.zipFilename()), entry);
}

void MVXMediaManagerWindowController::followLoaderProgress(const MVXProgress &loaderProgress)
{
    // Complete only once the loader's completion has run (and set it so).
    const qint64 total = _sessionProgress->totalUnitCount();
    // Scales the loader's fraction to the session's units: with two packages the total is 2000, so
    // 0.25 gives 500, and 1.0 gives 1999 instead of 2000.
    _sessionProgress->setCompletedUnitCount(
        std::min(qint64(loaderProgress.fractionCompleted() * double(total)), total - 1));
}

void MVXMediaManagerWindowController::beginTransfer(qint64 units)
{
    // Three packages make 3000 units, with none completed.
    _sessionProgress->setTotalUnitCount(units * kProgressUnitsPerEntry);
    _sessionProgress->setCompletedUnitCount(0);
}

void MVXMediaManagerWindowController::finishedUpdatingMedia()
{
    // The media types are reloaded first, so that the installed list is filled from the new state.
    MVXPrinter::reloadMediaTypes();
    fillInstalledMedia();
}

void MVXMediaManagerWindowController::finishedInstallingMedia()
{
    finishedUpdatingMedia();
    _tabView->setCurrentIndex(InstalledTab);
}

// Turns the check boxes into two results: the packages to download and the media to keep switched
// off. If a package holds three media and two are checked, it is downloaded once and the third is
// recorded as switched off.
void MVXMediaManagerWindowController::installSelectedMedia()
{
    // No second installation can start while a transfer is running, which would share the same
    // progress.
    if (!_window || !_currentPrinter || _currentlyLoadingData)
        return;
    QList<PackagePlistEntry> packages;
    QSet<QString> packageIDs;
    QStringList switchedOff;
    for (qsizetype position = 0; position < _available->tileCount(); ++position) {
        for (const std::shared_ptr<CVMediaType> &row : _available->tileAt(position)->categorizedMediaTypes()) {
            // Group rows are passed over before media() is used.
            if (row->isGroup())
                continue;
            if (!row->isSelected())
                switchedOff.append(row->media()->mediaType());
            else if (row->plistEntry() && !packageIDs.contains(row->plistEntry()->identifier())) {
                packageIDs.insert(row->plistEntry()->identifier());
                packages.append(*row->plistEntry());
            }
            // A checked switched-off media is switched on by leaving it out.
        }
    }
    platform::UserDefaults &defaults = _manager.userDefaults();
    // The stored map has one list per printer queue. It is read, changed and written back so that
    // other printers keep their lists, while this printer's list is replaced as a whole; an empty
    // one switches everything on.
    QVariantMap disabled = defaults.value(MVXPrinter::DisabledPrintMediaKey).toMap();
    disabled.insert(_currentPrinter->printingQueueName(), switchedOff);
    defaults.setValue(MVXPrinter::DisabledPrintMediaKey, disabled);
    // The choice is written before the download starts and so holds even if a package fails to
    // arrive.
    defaults.sync();
    MVXPrinter::reloadMediaTypes();

    QPointer<MVXMediaManagerWindowController> self(this);
    // Installed for this printer: a package meant for another is refused.
    downloadServerPackages(
        packages,
        [self] {
            if (self)
                self->finishedInstallingMedia();
        },
        currentPrinterModel());
}

// Acts on the two ends of the progress: at 0 a transfer begins and the window is locked, at 1 it
// is unlocked. In between only the indicator and its text change, so every transfer has to be
// brought to exactly its total when it ends.
void MVXMediaManagerWindowController::progressChanged()
{
    if (!_window)
        return;
    const double fraction = _sessionProgress->fractionCompleted();
    _progressView->setCurrentValue(fraction);
    if (_downloadDescriptionLabel->text() != _sessionProgress->localizedDescription())
        _downloadDescriptionLabel->setText(_sessionProgress->localizedDescription());
    if (fraction <= 0.0) {
        const QRect area = _window->rect();
        // Sits 8 pixels from the left and bottom edges, at most 480 wide: a 600 by 400 window
        // gives x 8, y 344, width 480, and a 300 wide one gives width 284.
        _loadMessageView->setGeometry(8, area.height() - 56, std::min(480, area.width() - 16), 48);
        _loadMessageView->show();
        _loadMessageView->raise();
        // Set before the actions are validated, so that they are judged by the new state.
        _currentlyLoadingData = true;
        _actions->validate();
        // The tab shown stays until the transfer is over.
        for (int tab = 0; tab < _tabView->count(); ++tab)
            _tabView->setTabEnabled(tab, tab == _tabView->currentIndex());
        // Without this, the delayed hiding left over from a transfer that has just ended would
        // take away the display of the new one.
        _scheduler.cancel(kHideProgressKey);
    } else if (fraction >= 1.0) {
        // Cleared before updateAvailableButtons() runs, so that the buttons are set for an idle
        // window.
        _currentlyLoadingData = false;
        for (int tab = 0; tab < _tabView->count(); ++tab)
            _tabView->setTabEnabled(tab, true);
        updateAvailableButtons();
        // Hiding is delayed so that the full indicator is seen briefly, and so that a following
        // transfer can keep the display up without a flicker.
        _scheduler.later(kHideProgressKey, 1.0, this, [this] { hideProgressView(); });
    }
}

void MVXMediaManagerWindowController::hideProgressView()
{
    // Called with a delay, hence the test that the view still exists.
    if (_loadMessageView)
        _loadMessageView->hide();
}

QStringList MVXMediaManagerWindowController::scrollViewSupportedDragTypes(const MVXConfigurableScrollView &)
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropAction MVXMediaManagerWindowController::scrollViewDraggingEntered(MVXConfigurableScrollView &,
                                                                          const QDropEvent &drag)
{
    // The source has to allow copying or linking; a drag that can only be moved is refused.
    if (!(drag.possibleActions() & (Qt::CopyAction | Qt::LinkAction)))
        return Qt::IgnoreAction;
    const QStringList files = droppedLocalFiles(*drag.mimeData());
    // One zip file among the dropped files is enough: "a.zip" with "b.txt" is accepted as a copy.
    return std::any_of(files.begin(), files.end(), isZipFile) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool MVXMediaManagerWindowController::scrollViewPrepareForDragOperation(MVXConfigurableScrollView &,
                                                                        const QDropEvent &)
{
    // Nothing to prepare: the drag was judged on entering, and the drop itself checks its files
    // again.
    return true;
}

bool MVXMediaManagerWindowController::scrollViewPerformDragOperation(MVXConfigurableScrollView &,
                                                                     const QDropEvent &drag)
{
    // The files are read afresh from the drop, as nothing is kept from the entering step. All
    // local files are handed to the package manager, not just the zip files.
    const QStringList files = droppedLocalFiles(*drag.mimeData());
    if (files.isEmpty() || !_mediaPackageManager->unzipFiles(files))
        return false;
    // Same order as in finishedInstallingMedia(): reload the types, refill the installed list,
    // then show its tab.
    MVXPrinter::reloadMediaTypes();
    fillInstalledMedia();
    _tabView->setCurrentIndex(InstalledTab);
    return true;
}

// Entering a drag changes no state here, so leaving has nothing to undo.
void MVXMediaManagerWindowController::scrollViewDraggingExited(MVXConfigurableScrollView &) {}

void MVXMediaManagerWindowController::scrollViewConcludeDragOperation(MVXConfigurableScrollView &, const QDropEvent &)
{
}
