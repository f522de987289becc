#pragma once

#include "media/models/MVXPrintMediaCVModel.h"
#include "window/collection/MVXCollectionTile.h"
#include "window/collection/MVXModelledCollectionViewDelegate.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class MVXCollectionModelBase;
class MVXConfigurableScrollView;
class MVXManagePrinting;
class MVXMediaPackageManager;
class MVXMediaTableModel;
class MVXModelledCollectionView;
class MVXPrintMedia;
class MVXPrinter;
class QAction;
class QCheckBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;
struct MVXConfiguredPrintersChange;

// The media manager: for each configured printer (tiles across the top, one
// of them the current printer's) the media installed for it, by paper maker
// (tiles on the left), the active maker's media in a table with a check box
// per media; the checked media can be switched off for the printer's queue.
//
// The window is made on first use of window(); printer choices made before
// (setPrinterName) are kept and shown then. The printer list follows the
// printer manager's configured printers; after every change the highlighted
// tile is the current printer's. Switched-off media are kept in the setting
// "MVXPreferencesDisabledPrintMedia" (queue name to media types, newest
// first), which the printers read their enabled media from.
//
// GUI thread only.
class MVXMediaManagerWindowController final : public QObject, private MVXModelledCollectionViewDelegate
{
    Q_OBJECT

public:
    // `manager` must outlive the controller.
    explicit MVXMediaManagerWindowController(MVXManagePrinting &manager, QObject *parent = nullptr);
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
    // Marks tile `index` active and lists its media; outside the list, none.
    void selectInstalledItemAtIndex(qint64 index);
    // The maker tile whose media the table lists; nullptr: none.
    MVXPrintMediaCVModel *currentInstalledMedia() const { return _currentInstalledMedia; }

    // Checked when every media row of `model` is checked, unchecked when
    // none is, partly checked otherwise and for a tile without media or no tile.
    static Qt::CheckState selectAllButtonState(const MVXPrintMediaCVModel *model);
    // Some tile of `list` has a checked media row.
    static bool hasAnySelectedItems(const MVXModelledCollectionView &list);
    // Checks every media row of the active maker unless `state` is unchecked.
    void toggleAllInstalledMedia(Qt::CheckState state);
    // Switches the checked media of every maker off for the current printer.
    void removeInstalledMedia();
    // The media of the selected table row; nullptr when none is selected.
    std::shared_ptr<MVXPrintMedia> selectedInstalledMedia() const;

    // Stretches the tiles of `view` to its width while they all fit in its
    // height; otherwise they keep the width of their shape.
    void checkForScrollbar(MVXModelledCollectionView &view);

    MVXMediaPackageManager *mediaPackageManager() const { return _mediaPackageManager.get(); }
    MVXModelledCollectionView *printersCollectionView() const { return _printersCollectionView; }
    MVXModelledCollectionView *installedPapersCollectionView() const { return _installedPapersCollectionView; }
    MVXConfigurableScrollView *installedMediaScrollView() const { return _installedMediaScrollView; }
    QTableView *installedMediaTableView() const { return _installedMediaTableView; }
    MVXMediaTableModel *installedMediaTableModel() const { return _installedMediaTableModel; }
    QCheckBox *selectAllInstalledMediaButton() const { return _selectAllInstalledMediaButton; }
    QToolButton *disableMediaButton() const { return _disableMediaButton; }
    QToolButton *editMediaButton() const { return _editMediaButton; }
    QAction *disableMediaAction() const { return _disableMediaAction; }
    QAction *editMediaAction() const { return _editMediaAction; }
    QTabWidget *tabView() const { return _tabView; }

protected:
    // Keeps the maker tiles stretched as the list's height changes.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The user asked to edit the selected custom media (Edit, or a double
    // click on its row).
    void editMediaRequested(const std::shared_ptr<MVXPrintMedia> &media);

private:
    void windowDidLoad();
    QWidget *makeInstalledTab();
    void configuredPrintersChanged(const MVXConfiguredPrintersChange &change);
    void reloadPrinterList();
    // Marks the tile of `printer` active (none when it has none) and lists its media.
    void activatePrinter(const std::shared_ptr<MVXPrinter> &printer);
    void markActivePrinter();
    void setInstalledMedia(std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles);
    void setCurrentInstalledMedia(MVXPrintMediaCVModel *model);
    void updateInstalledButtons();
    void installedSelectionChanged();
    void editMedia();

    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;

    MVXManagePrinting &_manager;
    std::shared_ptr<MVXPrinter> _currentPrinter;
    MVXPrintMediaCVModel *_currentInstalledMedia = nullptr; // a tile of the installed list
    std::unique_ptr<MVXMediaPackageManager> _mediaPackageManager;
    MVXCollectionTilePrototype _vendorTilePrototype;

    std::unique_ptr<QWidget> _window;
    MVXModelledCollectionView *_printersCollectionView = nullptr;
    MVXModelledCollectionView *_installedPapersCollectionView = nullptr;
    MVXConfigurableScrollView *_installedMediaScrollView = nullptr;
    QTableView *_installedMediaTableView = nullptr;
    MVXMediaTableModel *_installedMediaTableModel = nullptr;
    QCheckBox *_selectAllInstalledMediaButton = nullptr;
    QToolButton *_disableMediaButton = nullptr;
    QToolButton *_editMediaButton = nullptr;
    QAction *_disableMediaAction = nullptr;
    QAction *_editMediaAction = nullptr;
    QTabWidget *_tabView = nullptr;
};
