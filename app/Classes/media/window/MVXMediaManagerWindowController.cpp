/*
 * Builds the paper-management window on first request and keeps its printer tiles, installed list,
 * available list and custom-media editor in step with one current printer. A printer choice, from
 * a tile click or a caller, goes through setCurrentPrinter to activatePrinter, which moves the
 * highlight and refills the lists. Changes to the set of configured printers enter through
 * configuredPrintersChanged, which rebuilds the tiles before anything looks a printer up in them.
 * Switching papers off writes a per-queue setting, reloads the media types and refills, in that
 * order. Much of the code tests _window first, so a printer can be chosen before the window
 * exists.
 */
#include "media/window/MVXMediaManagerWindowController.h"

#include "editing/MVXWindowActions.h"
#include "media/downloads/MVXProgress.h"
#include "media/downloads/MVXURLDownload.h"
#include "media/manager/MVXMediaPackageManager.h"
#include "media/models/MVXPrinterCVModel.h"
#include "media/window/DHCircularProgressView.h"
#include "media/window/MVXMediaListPane.h"
#include "media/window/MVXMediaTableModel.h"
#include "widgets/controls/MVXConfigurableScrollView.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "scene/MVXScheduler.h"
#include "widgets/desktop/MVXCloseShortcut.h"
#include "widgets/desktop/MVXScreenFit.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kPrinterListBackground = QColor::fromRgbF(0.87f, 0.89f, 0.914f);

} // namespace

MVXMediaManagerWindowController::MVXMediaManagerWindowController(MVXManagePrinting &manager,
                                                                 MVXScheduler *scheduler, QObject *parent)
    : QObject(parent), _manager(manager), _scheduler(scheduler ? *scheduler : MVXScheduler::shared()),
      _actions(new MVXWindowActions(this)), _sessionProgress(new MVXProgress(this))
{
    // The session progress lives as long as the controller, so one connection serves the transfers
    // run on it. The destructor cuts it before anything else is taken down.
    connect(_sessionProgress, &MVXProgress::changed, this, &MVXMediaManagerWindowController::progressChanged);
}

MVXMediaManagerWindowController::~MVXMediaManagerWindowController()
{
    // Transfers end without a report.
    _sessionProgress->disconnect(this);
    // The pointer is a QPointer: it is null when no list is on its way, and deleting null does
    // nothing.
    delete _packageListDownload;
    if (!_window)
        return;
    // The panes let go while the window's widgets still exist; resetting _window then deletes the
    // widget tree. Without a window no pane was ever made, hence the return above.
    _installed->release();
    _available->release();
    _window.reset();
}

QWidget *MVXMediaManagerWindowController::window()
{
    if (!_window)
        makeWindow();
    return _window.get();
}

void MVXMediaManagerWindowController::showWindow()
{
    MVXScreenFit::fitWindow(*window());
    _window->show();
    _window->raise();
    _window->activateWindow();
}

void MVXMediaManagerWindowController::makeWindow()
{
    // Set before anything else is built, because the fill and update methods called further down
    // return at once while _window is null.
    _window = std::make_unique<QWidget>();
    _window->setWindowTitle(tr("Media Manager"));
    _window->resize(760, 560);
    // The commands come before the tabs: the tab builders call commandButton, which puts an
    // already registered action on each button.
    addCommands();
    _didShowInternetWarning = false;

    _printersCollectionView = new MVXModelledCollectionView;
    _printersCollectionView->setCollectionDelegate(this);
    _printersCollectionView->setSelectedBackgroundImage(QImage(QStringLiteral(":/images/media-manager-bg2.png")));
    _printersCollectionView->setBackgroundColor(kPrinterListBackground);
    _printersCollectionView->setWrapping(false);
    _printersCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _printersCollectionView->setFixedHeight(_printersCollectionView->tilePrototype().size.height() + 20);

    _tabView = new QTabWidget;
    // Tabs are added in the order of the Tab enum. Its values are used as tab indexes for the
    // tooltips here and for every currentIndex comparison, so inserting a tab means changing both.
    _tabView->addTab(makeInstalledTab(), tr("Installed"));
    _tabView->setTabToolTip(InstalledTab, tr("Show papers installed for Folvio"));
    _tabView->addTab(makeAvailableTab(), tr("Available"));
    _tabView->setTabToolTip(AvailableTab, tr("Show additional papers availabale for Folvio"));
    _tabView->addTab(makeCustomTab(), tr("Custom"));
    _tabView->setTabToolTip(CustomTab, tr("Define own paper profiles"));

    auto *layout = new QVBoxLayout(_window.get());
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(_printersCollectionView);
    layout->addWidget(_tabView, 1);
    // Over the tabs, hidden between transfers.
    _loadMessageView = makeLoadMessageView();
    // Given a parent but no place in the layout, so it can lie over the tabs without moving them
    // when it is shown or hidden.
    _loadMessageView->setParent(_window.get());
    _loadMessageView->hide();

    _mediaPackageManager = std::make_unique<MVXMediaPackageManager>();

    connect(&_manager, &MVXManagePrinting::configuredPrintersChanged, this,
            &MVXMediaManagerWindowController::configuredPrintersChanged);
    // The tiles must exist before activatePrinter, which searches them for the one to highlight.
    reloadPrinterList();
    const auto &printers = _manager.configuredPrinters();
    // A printer chosen before the window was made is kept if it is still configured; otherwise the
    // first one is taken, or none when the list is empty. The member is set directly because
    // setCurrentPrinter returns early for an unchanged printer, and the lists have to be filled
    // here in either case.
    if (!printers.contains(_currentPrinter))
        _currentPrinter = printers.isEmpty() ? nullptr : printers.first();
    activatePrinter(_currentPrinter);

    _tabView->setCurrentIndex(InstalledTab);
    _customMediaEditor->resetCustomSettings();
    // Connected only after the first tab is set, so building the window does not run tabChanged.
    // _shownTab already starts as InstalledTab, which matches.
    connect(_tabView, &QTabWidget::currentChanged, this, &MVXMediaManagerWindowController::tabChanged);
    updateInstalledButtons();
    updateAvailableButtons();
}

void MVXMediaManagerWindowController::addCommands()
{
    _actions->adopt(MVXCommand::CloseWindow, MVXCloseShortcut::add(*_window, MVXCloseShortcut::Escape::Closes));
    _actions->add(MVXCommand::DisableMedia, tr("Disable"), {}, this, [this] { removeInstalledMedia(); },
                  [this] { return _installed->hasAnySelectedItems(); });
    _actions->action(MVXCommand::DisableMedia)->setToolTip(tr("Switch the checked papers off for this printer"));
    _actions->add(MVXCommand::EditCustomMedia, tr("Edit"), {}, this, [this] { editMedia(); });
    // Edit is hidden rather than greyed out: it shows only while the selected row holds a custom
    // media, and disappears with no selection or a media that is not custom.
    _actions->setRefresh(MVXCommand::EditCustomMedia, [this](QAction &action) {
        const std::shared_ptr<MVXPrintMedia> media = selectedInstalledMedia();
        action.setVisible(media && media->isCustom());
    });
    // Install needs a checked row and no running transfer. The condition is read when the actions
    // are validated, so code that changes either has to see to a validate() afterwards.
    _actions->add(MVXCommand::InstallMedia, tr("Install"), {}, this, [this] { installSelectedMedia(); },
                  [this] { return !_currentlyLoadingData && _available->hasAnySelectedItems(); });
    _actions->action(MVXCommand::InstallMedia)->setToolTip(tr("Install the checked papers for this printer"));
    // The editor is made after the commands.
    _actions->add(
        MVXCommand::CustomMediaAdvancedSettings, tr("Advanced Settings…"), {}, this,
        [this] { _customMediaEditor->advancedCustomSettings(); },
        [this] { return _customMediaEditor && _customMediaEditor->baseMedia() != nullptr; });
    _actions->add(MVXCommand::SaveCustomMedia, tr("Save"), {}, this, [this] { _customMediaEditor->saveCustomMedia(); });
}

QToolButton *MVXMediaManagerWindowController::commandButton(MVXCommand command, QWidget *parent) const
{
    auto *button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _actions->showOn(*button, command);
    return button;
}

QWidget *MVXMediaManagerWindowController::makeInstalledTab()
{
    _installed = new MVXMediaListPane(this);
    connect(_installed, &MVXMediaListPane::selectionFlagsChanged, this,
            &MVXMediaManagerWindowController::updateInstalledButtons);
    // Another maker means other rows in the table, so whether Edit applies has to be worked out
    // again.
    connect(_installed, &MVXMediaListPane::makerChosen, _actions, &MVXWindowActions::validate);
    // This hangs on the table's present selection model. Qt creates a new one when a view is given
    // another model, and the connection would then no longer report selection changes.
    connect(_installed->tableView()->selectionModel(), &QItemSelectionModel::selectionChanged, _actions,
            &MVXWindowActions::validate);
    // The clicked index is dropped; editMedia reads the table's selection instead.
    connect(_installed->tableView(), &QAbstractItemView::doubleClicked, this,
            &MVXMediaManagerWindowController::editMedia);
    _installed->scrollView()->setDragDropDelegate(this);

    _disableMediaButton = commandButton(MVXCommand::DisableMedia, _installed->widget());
    _editMediaButton = commandButton(MVXCommand::EditCustomMedia, _installed->widget());
    _installed->buttonRow()->addWidget(_editMediaButton);
    _installed->buttonRow()->addWidget(_disableMediaButton);
    return _installed->widget();
}

QWidget *MVXMediaManagerWindowController::makeAvailableTab()
{
    _available = new MVXMediaListPane(this);
    connect(_available, &MVXMediaListPane::selectionFlagsChanged, this,
            &MVXMediaManagerWindowController::updateAvailableButtons);
    _available->scrollView()->setDragDropDelegate(this);
    // Rows are only checked here, never selected.
    _available->tableView()->setSelectionMode(QAbstractItemView::NoSelection);

    _installMediaButton = commandButton(MVXCommand::InstallMedia, _available->widget());
    _available->buttonRow()->addWidget(_installMediaButton);
    return _available->widget();
}

QWidget *MVXMediaManagerWindowController::makeCustomTab()
{
    // The editor receives functions instead of values, so it sees the printer, name prompt and
    // profile chooser as they are when it asks, including ones set after the window was made.
    _customMediaEditor = new MVXCustomMediaEditor(
        {_manager, *_installed, [this](MVXCommand command, QWidget *parent) { return commandButton(command, parent); },
         [this] { return _currentPrinter; },
         [this](const QString &message, const QString &proposal) -> std::optional<QString> {
             // With no prompt set, the answer is the same as for a prompt that returns no name.
             return _namePrompt ? _namePrompt(message, proposal) : std::nullopt;
         },
         [this](QWidget *window, std::function<void(const QString &)> chosen) {
             _profileChooser(window, std::move(chosen));
         }});
    connect(_customMediaEditor, &MVXCustomMediaEditor::baseMediaChanged, _actions, &MVXWindowActions::validate);
    // Going from tab 0 to tab 2 does not reset the editor, since tabChanged resets it only on
    // leaving tab 2; the media just opened therefore stays in it.
    connect(_customMediaEditor, &MVXCustomMediaEditor::mediaOpened, this,
            [this] { _tabView->setCurrentIndex(CustomTab); });
    connect(_customMediaEditor, &MVXCustomMediaEditor::mediaSaved, this, [this] {
        // If tab 2 was showing, this switch already runs tabChanged, which resets the editor and
        // fills the list from the media types known so far. The reload and second fill below are
        // what bring in the saved media.
        _tabView->setCurrentIndex(InstalledTab);
        MVXPrinter::reloadMediaTypes();
        fillInstalledMedia();
    });
    return _customMediaEditor;
}

QWidget *MVXMediaManagerWindowController::makeLoadMessageView()
{
    auto *view = new QWidget;
    // The view lies over the tabs, and a plain child widget paints no background of its own;
    // without this the tabs would show through.
    view->setAutoFillBackground(true);
    _progressView = new DHCircularProgressView;
    // Progress is drawn as a fraction: 0.25 fills a quarter of the circle.
    _progressView->setMaxValue(1.0);
    _progressView->setFixedSize(36, 36);
    _downloadDescriptionLabel = new QLabel;
    // Package names come from the media server.
    _downloadDescriptionLabel->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(view);
    layout->addWidget(_progressView);
    layout->addWidget(_downloadDescriptionLabel, 1);
    return view;
}

MVXModelledCollectionView *MVXMediaManagerWindowController::installedPapersCollectionView() const
{
    return _installed ? _installed->collectionView() : nullptr;
}

QTableView *MVXMediaManagerWindowController::installedMediaTableView() const
{
    return _installed ? _installed->tableView() : nullptr;
}

QCheckBox *MVXMediaManagerWindowController::selectAllInstalledMediaButton() const
{
    return _installed ? _installed->selectAllButton() : nullptr;
}

MVXPrintMediaCVModel *MVXMediaManagerWindowController::currentInstalledMedia() const
{
    return _installed ? _installed->current() : nullptr;
}

void MVXMediaManagerWindowController::setPrinterName(const QString &queueName)
{
    const auto &printers = _manager.configuredPrinters();
    const auto match = std::find_if(printers.cbegin(), printers.cend(), [&queueName](const auto &printer) {
        return printer->printingQueueName() == queueName;
    });
    // An unknown queue name does not keep the current printer: nullptr makes setCurrentPrinter
    // fall back to the first tile, if there is one.
    setCurrentPrinter(match == printers.cend() ? nullptr : *match);
}

void MVXMediaManagerWindowController::setCurrentPrinter(std::shared_ptr<MVXPrinter> printer)
{
    if (printer == _currentPrinter)
        return;
    // Falls back to the first tile's printer. With tiles A, B and current B, nullptr makes A
    // current; with no tiles, or before the window is made, the current printer becomes none. The
    // tiles must be up to date by now, or a removed printer could be picked.
    if (!printer && _printersCollectionView && _printersCollectionView->count() > 0)
        printer = static_cast<MVXPrinterCVModel *>(_printersCollectionView->itemAt(0))->printer();
    _currentPrinter = std::move(printer);
    activatePrinter(_currentPrinter);
}

void MVXMediaManagerWindowController::activatePrinter(const std::shared_ptr<MVXPrinter> &printer)
{
    // Without a window the choice is only stored; makeWindow shows it later.
    if (!_window || printer != _currentPrinter)
        return;
    markActivePrinter();
    // The installed list is refilled whichever tab is showing. The other two tabs are brought up
    // to date here only when visible; tabChanged sees to them otherwise.
    fillInstalledMedia();
    if (_tabView->currentIndex() == AvailableTab)
        fillAvailableMedia();
    else if (_tabView->currentIndex() == CustomTab)
        _customMediaEditor->resetCustomSettings();
}

void MVXMediaManagerWindowController::markActivePrinter()
{
    // Stays -1, meaning no highlight, when no tile holds the current printer. Printers are matched
    // by object, not by name.
    qint64 active = -1;
    for (qsizetype position = 0; position < _printersCollectionView->count(); ++position) {
        if (static_cast<MVXPrinterCVModel *>(_printersCollectionView->itemAt(position))->printer() == _currentPrinter) {
            active = position;
            break;
        }
    }
    _printersCollectionView->setActiveItem(active);
}

void MVXMediaManagerWindowController::reloadPrinterList()
{
    std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles;
    for (const std::shared_ptr<MVXPrinter> &printer : _manager.configuredPrinters()) {
        auto tile = std::make_unique<MVXPrinterCVModel>(printer);
        tile->setIsEnabled(true);
        // The size before the push is the tile's own position: 0 for the first, 1 for the second.
        tile->setItemIndex(qint64(tiles.size()));
        tiles.push_back(std::move(tile));
    }
    _printersCollectionView->setContent(std::move(tiles));
}

void MVXMediaManagerWindowController::configuredPrintersChanged(const MVXConfiguredPrintersChange &change)
{
    // Comes first because setCurrentPrinter(nullptr) below takes its replacement from tile 0,
    // which has to belong to the new list.
    reloadPrinterList();
    if (_currentPrinter && !_manager.configuredPrinters().contains(_currentPrinter)) {
        // The current printer is gone. If the list is now empty, this ends with no current printer
        // and an empty installed list.
        setCurrentPrinter(nullptr);
    } else if (change.kind != MVXConfiguredPrintersChange::Kind::Removal && _currentPrinter &&
               change.newPrinters.contains(_currentPrinter)) {
        // The current printer came back or took another model or ink set: its media are read afresh.
        MVXPrinter::reloadMediaTypes();
        fillInstalledMedia();
        if (_tabView->currentIndex() == AvailableTab)
            fillAvailableMedia();
    }
    // Positions moved: the highlight follows the printer, not its old place.
    markActivePrinter();
}

std::shared_ptr<MVXPrinterModel> MVXMediaManagerWindowController::currentPrinterModel() const
{
    // Looked up on each call, so a printer that has taken another model is seen with the new one.
    // Callers must expect nullptr, both for no printer and for an unknown model.
    return _currentPrinter ? _manager.printerModelWithName(*_currentPrinter) : nullptr;
}

void MVXMediaManagerWindowController::fillInstalledMedia()
{
    if (!_window)
        return;
    if (!_currentPrinter) {
        _installed->setTiles({});
        _installed->selectItemAtIndex(-1);
        return;
    }
    MVXPrintMediaCVModel::MediaList installed;
    const std::shared_ptr<MVXPrinterModel> model = currentPrinterModel();
    const QString inkSet = _currentPrinter->inkSetName(model.get());
    // A printer whose model is unknown now has no media to show.
    if (model) {
        // Two filters apply: the printer supplies its own media types for the model, and those
        // that do not allow its present ink set are dropped.
        for (const auto &media : _currentPrinter->mediaTypes(model.get(), _manager.userDefaults())) {
            if (media->allowsInkSet(inkSet))
                installed.append(media);
        }
    }
    _installed->setTiles(sortedMediaFromDictionary(MVXPrintMediaCVModel::dictFromMediaArray(installed, std::nullopt)));
    // Each refill goes back to the first maker, whichever one was active before.
    _installed->selectItemAtIndex(0);
    _installed->checkForScrollbar();
    updateInstalledButtons();
}

std::vector<std::unique_ptr<MVXCollectionModelBase>> MVXMediaManagerWindowController::sortedMediaFromDictionary(
    MVXPrintMediaCVModel::VendorMap vendors)
{
    std::vector<std::unique_ptr<MVXPrintMediaCVModel>> sorted;
    for (auto &[vendor, tile] : vendors)
        sorted.push_back(std::move(tile));
    // A negative comparator result puts a before b. The sort is stable, so tiles that compare
    // equal keep the order in which the map gave them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return MVXPrintMediaCVModel::vendorNameComparator(*a, *b) < 0;
    });
    std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles;
    for (auto &tile : sorted) {
        // Numbered only after sorting, since an index must equal the tile's place in the list. The
        // move into a second vector also turns the tiles into the base type that setTiles is
        // given.
        tile->setItemIndex(qint64(tiles.size()));
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

void MVXMediaManagerWindowController::updateInstalledButtons()
{
    if (!_window)
        return;
    _installed->updateSelectAllButton();
    _actions->validate();
}

void MVXMediaManagerWindowController::updateAvailableButtons()
{
    if (!_window)
        return;
    _available->updateSelectAllButton();
    _actions->validate();
}

void MVXMediaManagerWindowController::removeInstalledMedia()
{
    if (!_window || !_currentPrinter)
        return;
    QStringList switchedOff;
    // Goes through every maker's tile, not just the one in the table, so papers checked under
    // another maker are switched off too.
    for (qsizetype position = 0; position < _installed->tileCount(); ++position)
        switchedOff += _installed->tileAt(position)->removeAndReturnSelected();

    platform::UserDefaults &defaults = _manager.userDefaults();
    // The whole map is read, changed for one queue and written back, which leaves the other
    // printers' entries as they were. A setting not yet stored reads as an empty map.
    QVariantMap disabled = defaults.value(MVXPrinter::DisabledPrintMediaKey).toMap();
    const QString queue = _currentPrinter->printingQueueName();
    // Newly switched-off papers go in front: with B stored and A checked, the queue's list becomes
    // A, B.
    disabled.insert(queue, switchedOff + disabled.value(queue).toStringList());
    defaults.setValue(MVXPrinter::DisabledPrintMediaKey, disabled);
    defaults.sync();

    // Must follow the write, as the printers take their enabled media from that setting; filling
    // before the reload could still list the papers just switched off.
    MVXPrinter::reloadMediaTypes();
    fillInstalledMedia();
}

std::shared_ptr<MVXPrintMedia> MVXMediaManagerWindowController::selectedInstalledMedia() const
{
    if (!_installed || !_installed->current())
        return nullptr;
    const QModelIndexList rows = _installed->tableView()->selectionModel()->selectedRows();
    // The row number is used directly as the position in the active maker's media, so the table
    // has to list them in that same order.
    return rows.isEmpty() ? nullptr : _installed->current()->mediaAtIndex(rows.first().row());
}

void MVXMediaManagerWindowController::editMedia()
{
    const std::shared_ptr<MVXPrintMedia> media = selectedInstalledMedia();
    // A double click can land on any paper; those that are not custom are ignored here.
    if (media && media->isCustom())
        _customMediaEditor->editCustomMedia(media);
}

// std::exchange stores the new tab and hands back the old one. Going 0 to 2 yields 0, so the
// editor is left alone; going 2 to 0 yields 2, so it is reset and the installed list is then
// filled.
void MVXMediaManagerWindowController::tabChanged(int index)
{
    // The editor starts afresh whenever it is left.
    if (std::exchange(_shownTab, index) == CustomTab && index != CustomTab)
        _customMediaEditor->resetCustomSettings();
    if (index == InstalledTab)
        fillInstalledMedia();
    else if (index == AvailableTab)
        fillAvailableMedia();
}

void MVXMediaManagerWindowController::showAlertMessage(const QString &message)
{
    // OK is the only button, so the answer is ignored.
    platform::AlertPresenter::beginSheetModal({message, {}, {tr("OK")}, -1, platform::Alert::Kind::Warning},
                                              _window.get(), [](int) {});
}

// Choosing a tile ends in activatePrinter, which sets the highlight; choosing the current printer
// again changes nothing. The cast holds because reloadPrinterList puts only MVXPrinterCVModel
// tiles into this view.
void MVXMediaManagerWindowController::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view,
                                                                         qsizetype index)
{
    // The highlight moves once the printer is current.
    if (MVXCollectionModelBase *item = view.itemAt(index))
        setCurrentPrinter(static_cast<MVXPrinterCVModel *>(item)->printer());
}

void MVXMediaManagerWindowController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &,
                                                                        MVXCollectionTile &tile,
                                                                        const MVXCollectionModelBase &model)
{
    tile.caption = static_cast<const MVXPrinterCVModel &>(model).title();
}
