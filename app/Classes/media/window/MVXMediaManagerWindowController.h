#pragma once

#include "editing/MVXCommand.h"
#include "media/models/MVXPrintMediaCVModel.h"
#include "media/window/MVXCustomMediaEditor.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"
#include "widgets/controls/MVXDragDropScrollViewDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class DHCircularProgressView;
class MVXCollectionModelBase;
class MVXManagePrinting;
class MVXMediaListPane;
class MVXMediaPackageManager;
class MVXMediaTableModel;
class MVXModelledCollectionView;
class MVXPrintMedia;
class MVXPrinter;
class MVXPrinterModel;
class MVXProgress;
class MVXScheduler;
class MVXURLDownload;
class MVXWindowActions;
class PackagePlistEntry;
class QCheckBox;
class QLabel;
class QTabWidget;
class QTableView;
class QTemporaryDir;
class QToolButton;
class QWidget;
struct MVXConfiguredPrintersChange;

// The media manager: for each configured printer (tiles across the top, one
// of them the current printer's) the media installed for it (tab 0) and the
// media that can be added (tab 1), each list by paper maker (tiles on the
// left) with the active maker's media in a table with a check box per media.
//
// Installed media can be switched off for the printer's queue; switched-off
// media and the media of the packages the maker's media server offers for
// the printer can be installed: the packages are downloaded and unpacked, the
// media switched on. Packages can also be dropped as zip files on either
// list. Transfers show their progress in the window and lock the tabs while
// they run.
//
// Tab 2 defines custom media (MVXCustomMediaEditor) for the current printer;
// a custom media of the installed list opens there to be changed in place.
//
// The window is made on first use of window(); printer choices made before
// (setPrinterName) are kept and shown then. The printer list follows the
// printer manager's configured printers; after every change the highlighted
// tile is the current printer's. Switched-off media are kept in the setting
// "MVXPreferencesDisabledPrintMedia" (queue name to media types, newest
// first), which the printers read their enabled media from.
//
// The window's commands are its own actions (actions()), which its buttons
// show. Messages are alert sheets on the window (platform::AlertPresenter).
// GUI thread only.
class MVXMediaManagerWindowController final : public QObject,
                                              private MVXModelledCollectionViewDelegate,
                                              private MVXDragDropScrollViewDelegate
{
    Q_OBJECT

public:
    enum Tab { InstalledTab = 0, AvailableTab = 1, CustomTab = 2 };

    using NamePrompt = MVXCustomMediaEditor::NamePrompt;
    using ProfileChooser = MVXCustomMediaEditor::ProfileChooser;

    // `manager` must outlive the controller; `scheduler` (the shared one when
    // null) hides the progress display after a transfer.
    explicit MVXMediaManagerWindowController(MVXManagePrinting &manager, MVXScheduler *scheduler = nullptr,
                                             QObject *parent = nullptr);
    ~MVXMediaManagerWindowController() override;

    // The window, made and filled on first call; owned by the controller.
    QWidget *window();
    bool isWindowLoaded() const { return _window != nullptr; }
    void showWindow();

    // Makes current the first configured printer whose CUPS queue is
    // `queueName`; with none, as setCurrentPrinter(nullptr).
    void setPrinterName(const QString &queueName);
    // Nothing when `printer` is current already. nullptr stands for the
    // first tile's printer once the list has tiles (none before).
    void setCurrentPrinter(std::shared_ptr<MVXPrinter> printer);
    const std::shared_ptr<MVXPrinter> &currentPrinter() const { return _currentPrinter; }

    // The current printer's enabled media that allow its ink set, one tile
    // per maker sorted by maker ("Custom" last), the first one active.
    void fillInstalledMedia();
    // The tiles of `vendors` ordered by maker ("Custom" last), numbered by position.
    static std::vector<std::unique_ptr<MVXCollectionModelBase>> sortedMediaFromDictionary(
        MVXPrintMediaCVModel::VendorMap vendors);
    // The maker tile whose media the installed table lists; nullptr: none.
    MVXPrintMediaCVModel *currentInstalledMedia() const;
    // Switches the checked media of every maker off for the current printer.
    void removeInstalledMedia();
    // The media of the selected table row; nullptr when none is selected.
    std::shared_ptr<MVXPrintMedia> selectedInstalledMedia() const;

    // Fetches the media server's package list, unless one is on its way;
    // then the media of the packages installable on the current printer,
    // offers the updates of installed packages and lists, by maker, the
    // printer's switched-off media with the offered ones. Run whenever tab 1
    // is shown.
    void fillAvailableMedia();
    // Installs the checked packages of the available list, switches its
    // checked switched-off media on and every unchecked one off, then shows tab 0.
    void installSelectedMedia();
    // A transfer runs: the tabs stay where they are and Install is off.
    bool currentlyLoadingData() const { return _currentlyLoadingData; }
    MVXProgress &sessionProgress() const { return *_sessionProgress; }

    // The seams of the editor; without a name prompt no new media can be
    // named. The profile chooser is a file dialog unless replaced.
    void setNamePrompt(NamePrompt prompt) { _namePrompt = std::move(prompt); }
    void setProfileChooser(ProfileChooser chooser) { _profileChooser = std::move(chooser); }

    // The custom-media editor of tab 2; nullptr until the window is made.
    MVXCustomMediaEditor *customMediaEditor() const { return _customMediaEditor; }

    MVXMediaPackageManager *mediaPackageManager() const { return _mediaPackageManager.get(); }
    MVXModelledCollectionView *printersCollectionView() const { return _printersCollectionView; }
    MVXMediaListPane *installedPane() const { return _installed; }
    MVXMediaListPane *availablePane() const { return _available; }
    MVXModelledCollectionView *installedPapersCollectionView() const;
    QTableView *installedMediaTableView() const;
    QCheckBox *selectAllInstalledMediaButton() const;
    QToolButton *disableMediaButton() const { return _disableMediaButton; }
    QToolButton *editMediaButton() const { return _editMediaButton; }
    QToolButton *installMediaButton() const { return _installMediaButton; }
    // The window's commands (DisableMedia, EditCustomMedia, InstallMedia,
    // CustomMediaAdvancedSettings, SaveCustomMedia, and CloseWindow once the
    // window is made), enabled in one place.
    MVXWindowActions &actions() const { return *_actions; }
    QTabWidget *tabView() const { return _tabView; }
    QWidget *loadMessageView() const { return _loadMessageView; }
    DHCircularProgressView *progressView() const { return _progressView; }
    QLabel *downloadDescriptionLabel() const { return _downloadDescriptionLabel; }

private:
    void makeWindow();
    void addCommands();
    // A button of the window showing the action of `command`.
    QToolButton *commandButton(MVXCommand command, QWidget *parent) const;
    QWidget *makeInstalledTab();
    QWidget *makeAvailableTab();
    QWidget *makeLoadMessageView();
    QWidget *makeCustomTab();
    void configuredPrintersChanged(const MVXConfiguredPrintersChange &change);
    void reloadPrinterList();
    // Marks the tile of `printer` active (none when it has none) and lists its media.
    void activatePrinter(const std::shared_ptr<MVXPrinter> &printer);
    void markActivePrinter();
    void updateInstalledButtons();
    void updateAvailableButtons();
    void editMedia();
    void tabChanged(int index);
    std::shared_ptr<MVXPrinterModel> currentPrinterModel() const;
    void showAlertMessage(const QString &message);

    // The package list, the media descriptions and the archives.
    void packageListEnded();
    void loadMediaXMLs(const QList<PackagePlistEntry> &entries);
    void finishedLoadingMediaXMLs(const QMap<QString, QVariantList> &mediaByVendor);
    void askForUpdates();
    // Installs `entries` from the media server; for `forModel` when given
    // (see MVXMediaPackageManager::unzipMediaPackage).
    void downloadServerPackages(const QList<PackagePlistEntry> &entries, std::function<void()> completion,
                                std::shared_ptr<MVXPrinterModel> forModel = nullptr);
    // Starts a transfer of `units` on the window's progress.
    void beginTransfer(qint64 units);
    // The window's progress follows a loader's.
    void followLoaderProgress(const MVXProgress &loaderProgress);
    void finishedUpdatingMedia();
    void finishedInstallingMedia();
    void progressChanged();
    void hideProgressView();

    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;

    QStringList scrollViewSupportedDragTypes(const MVXConfigurableScrollView &scrollView) override;
    Qt::DropAction scrollViewDraggingEntered(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) override;
    bool scrollViewPrepareForDragOperation(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) override;
    bool scrollViewPerformDragOperation(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) override;
    void scrollViewDraggingExited(MVXConfigurableScrollView &scrollView) override;
    void scrollViewConcludeDragOperation(MVXConfigurableScrollView &scrollView, const QDropEvent &drag) override;

    MVXManagePrinting &_manager;
    MVXScheduler &_scheduler;
    MVXWindowActions *_actions;
    std::shared_ptr<MVXPrinter> _currentPrinter;
    std::unique_ptr<MVXMediaPackageManager> _mediaPackageManager;
    MVXProgress *_sessionProgress;
    // The package list on its way (with the folder it is written to); none between transfers.
    QPointer<MVXURLDownload> _packageListDownload;
    std::unique_ptr<QTemporaryDir> _packageListFolder;
    bool _didShowInternetWarning = false;
    bool _currentlyLoadingData = false;
    int _shownTab = InstalledTab;

    NamePrompt _namePrompt;
    ProfileChooser _profileChooser = MVXCustomMediaEditor::chooseProfileWithFileDialog;

    std::unique_ptr<QWidget> _window;
    MVXModelledCollectionView *_printersCollectionView = nullptr;
    MVXMediaListPane *_installed = nullptr;
    MVXMediaListPane *_available = nullptr;
    QToolButton *_disableMediaButton = nullptr;
    QToolButton *_editMediaButton = nullptr;
    QToolButton *_installMediaButton = nullptr;
    QTabWidget *_tabView = nullptr;
    QWidget *_loadMessageView = nullptr;
    DHCircularProgressView *_progressView = nullptr;
    QLabel *_downloadDescriptionLabel = nullptr;
    MVXCustomMediaEditor *_customMediaEditor = nullptr;
};
