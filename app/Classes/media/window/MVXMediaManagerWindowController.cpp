#include "media/window/MVXMediaManagerWindowController.h"

#include "media/manager/MVXMediaPackageManager.h"
#include "media/window/MVXMediaTableModel.h"
#include "media/window/MVXPrintMediaTableRowView.h"
#include "media/models/MVXPrinterCVModel.h"
#include "panels/controls/MVXConfigurableScrollView.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/models/MVXPrinterModel.h"
#include "window/collection/MVXModelledCollectionView.h"

#include "platform/UserDefaults.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kPrinterListBackground = QColor::fromRgbF(0.87f, 0.89f, 0.914f);

QImage applicationImage(const QString &name)
{
    return QImage(QStringLiteral(":/images/%1.png").arg(name));
}

// A maker tile: its logo above its name.
MVXCollectionTilePrototype vendorTilePrototype()
{
    MVXCollectionTilePrototype prototype;
    prototype.size = {160, 56};
    prototype.pictureRect = {8, 4, 144, 28};
    prototype.captionRect = {4, 34, 152, 18};
    return prototype;
}

QToolButton *buttonFor(QAction *action)
{
    auto *button = new QToolButton;
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

MVXMediaManagerWindowController::MVXMediaManagerWindowController(MVXManagePrinting &manager, QObject *parent)
    : QObject(parent), _manager(manager), _vendorTilePrototype(vendorTilePrototype())
{
}

MVXMediaManagerWindowController::~MVXMediaManagerWindowController()
{
    if (!_window)
        return;
    // The table forgets its tile before the list that owns the tile goes,
    // and the list tells this controller nothing while it is taken down.
    _installedMediaTableModel->setMediaModel(nullptr);
    _installedPapersCollectionView->viewport()->removeEventFilter(this);
    _window.reset();
}

QWidget *MVXMediaManagerWindowController::window()
{
    if (!_window)
        windowDidLoad();
    return _window.get();
}

void MVXMediaManagerWindowController::showWindow()
{
    window()->show();
    _window->raise();
    _window->activateWindow();
}

void MVXMediaManagerWindowController::windowDidLoad()
{
    _window = std::make_unique<QWidget>();
    _window->setWindowTitle(tr("Media Manager"));
    _window->resize(760, 560);

    _printersCollectionView = new MVXModelledCollectionView;
    _printersCollectionView->setCollectionDelegate(this);
    _printersCollectionView->setSelectedBackgroundImage(applicationImage(QStringLiteral("media-manager-bg2")));
    _printersCollectionView->setBackgroundColor(kPrinterListBackground);
    _printersCollectionView->setWrapping(false);
    _printersCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _printersCollectionView->setFixedHeight(_printersCollectionView->tilePrototype().size.height() + 20);

    _tabView = new QTabWidget;
    _tabView->addTab(makeInstalledTab(), tr("Installed"));
    _tabView->setTabToolTip(0, tr("Show papers installed for Folvio"));

    auto *layout = new QVBoxLayout(_window.get());
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(_printersCollectionView);
    layout->addWidget(_tabView, 1);

    _mediaPackageManager = std::make_unique<MVXMediaPackageManager>();

    connect(&_manager, &MVXManagePrinting::configuredPrintersChanged, this,
            &MVXMediaManagerWindowController::configuredPrintersChanged);
    reloadPrinterList();
    const auto &printers = _manager.configuredPrinters();
    if (!printers.contains(_currentPrinter))
        _currentPrinter = printers.isEmpty() ? nullptr : printers.first();
    activatePrinter(_currentPrinter);

    _tabView->setCurrentIndex(0);
    updateInstalledButtons();
}

QWidget *MVXMediaManagerWindowController::makeInstalledTab()
{
    auto *tab = new QWidget;

    _installedPapersCollectionView = new MVXModelledCollectionView;
    _installedPapersCollectionView->setCollectionDelegate(this);
    _installedPapersCollectionView->setSelectedBackgroundImage(applicationImage(QStringLiteral("media-manager-bg1")));
    _installedPapersCollectionView->setTilePrototype(_vendorTilePrototype);
    _installedPapersCollectionView->setFlow(QListView::TopToBottom);
    _installedPapersCollectionView->setWrapping(false);
    _installedPapersCollectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _installedPapersCollectionView->setFixedWidth(_vendorTilePrototype.size.width() + 20);
    _installedPapersCollectionView->viewport()->installEventFilter(this);

    _installedMediaTableModel = new MVXMediaTableModel(this);
    _installedMediaTableView = new QTableView;
    _installedMediaTableView->setModel(_installedMediaTableModel);
    _installedMediaTableView->setItemDelegate(new MVXPrintMediaTableRowView(_installedMediaTableView));
    _installedMediaTableView->horizontalHeader()->hide();
    _installedMediaTableView->horizontalHeader()->setStretchLastSection(true);
    _installedMediaTableView->verticalHeader()->hide();
    _installedMediaTableView->verticalHeader()->setMinimumSectionSize(MVXPrintMediaTableRowView::kRowHeight);
    _installedMediaTableView->verticalHeader()->setDefaultSectionSize(MVXPrintMediaTableRowView::kRowHeight);
    _installedMediaTableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _installedMediaTableView->setShowGrid(false);
    _installedMediaTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _installedMediaTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _installedMediaTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(_installedMediaTableModel, &MVXMediaTableModel::selectionFlagsChanged, this,
            &MVXMediaManagerWindowController::updateInstalledButtons);
    connect(_installedMediaTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MVXMediaManagerWindowController::installedSelectionChanged);
    connect(_installedMediaTableView, &QAbstractItemView::doubleClicked, this,
            &MVXMediaManagerWindowController::editMedia);

    _installedMediaScrollView = new MVXConfigurableScrollView;
    _installedMediaScrollView->setWidgetResizable(true);
    _installedMediaScrollView->setWidget(_installedMediaTableView);

    _selectAllInstalledMediaButton = new QCheckBox(tr("Select All"));
    _selectAllInstalledMediaButton->setTristate(true);
    connect(_selectAllInstalledMediaButton, &QCheckBox::clicked, this,
            [this] { toggleAllInstalledMedia(_selectAllInstalledMediaButton->checkState()); });

    _disableMediaAction = new QAction(tr("Disable"), this);
    _disableMediaAction->setToolTip(tr("Switch the checked papers off for this printer"));
    connect(_disableMediaAction, &QAction::triggered, this, &MVXMediaManagerWindowController::removeInstalledMedia);
    _editMediaAction = new QAction(tr("Edit"), this);
    connect(_editMediaAction, &QAction::triggered, this, &MVXMediaManagerWindowController::editMedia);
    _disableMediaButton = buttonFor(_disableMediaAction);
    _editMediaButton = buttonFor(_editMediaAction);
    _editMediaButton->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_selectAllInstalledMediaButton);
    buttons->addStretch(1);
    buttons->addWidget(_editMediaButton);
    buttons->addWidget(_disableMediaButton);

    auto *media = new QVBoxLayout;
    media->addWidget(_installedMediaScrollView, 1);
    media->addLayout(buttons);

    auto *layout = new QHBoxLayout(tab);
    layout->addWidget(_installedPapersCollectionView);
    layout->addLayout(media, 1);
    return tab;
}

void MVXMediaManagerWindowController::setPrinterName(const QString &queueName)
{
    const auto &printers = _manager.configuredPrinters();
    const auto match = std::find_if(printers.cbegin(), printers.cend(), [&queueName](const auto &printer) {
        return printer->printingQueueName() == queueName;
    });
    setCurrentPrinter(match == printers.cend() ? nullptr : *match);
}

void MVXMediaManagerWindowController::setCurrentPrinter(std::shared_ptr<MVXPrinter> printer)
{
    if (printer == _currentPrinter)
        return;
    if (!printer && _printersCollectionView && _printersCollectionView->count() > 0)
        printer = static_cast<MVXPrinterCVModel *>(_printersCollectionView->itemAt(0))->printer();
    _currentPrinter = std::move(printer);
    activatePrinter(_currentPrinter);
}

void MVXMediaManagerWindowController::activatePrinter(const std::shared_ptr<MVXPrinter> &printer)
{
    if (!_window || printer != _currentPrinter)
        return;
    markActivePrinter();
    fillInstalledMedia();
}

void MVXMediaManagerWindowController::markActivePrinter()
{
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
        tile->setItemIndex(qint64(tiles.size()));
        tiles.push_back(std::move(tile));
    }
    _printersCollectionView->setContent(std::move(tiles));
}

void MVXMediaManagerWindowController::configuredPrintersChanged(const MVXConfiguredPrintersChange &change)
{
    reloadPrinterList();
    if (_currentPrinter && !_manager.configuredPrinters().contains(_currentPrinter)) {
        setCurrentPrinter(nullptr);
    } else if (change.kind != MVXConfiguredPrintersChange::Kind::Removal && _currentPrinter &&
               change.newPrinters.contains(_currentPrinter)) {
        // The current printer came back or took another model or ink set: its media are read afresh.
        MVXPrinter::reloadMediaTypes();
        fillInstalledMedia();
    }
    // Positions moved: the highlight follows the printer, not its old place.
    markActivePrinter();
}

void MVXMediaManagerWindowController::fillInstalledMedia()
{
    if (!_window)
        return;
    MVXPrintMediaCVModel::MediaList installed;
    if (_currentPrinter) {
        const std::shared_ptr<MVXPrinterModel> model = _manager.printerModelWithName(*_currentPrinter);
        const QString inkSet = _currentPrinter->inkSetName(model.get());
        // A printer whose model is unknown now has no media to show.
        if (model) {
            for (const auto &media : _currentPrinter->mediaTypes(model.get(), _manager.userDefaults())) {
                if (media->allowsInkSet(inkSet))
                    installed.append(media);
            }
        }
    }
    if (!_currentPrinter) {
        setInstalledMedia({});
        selectInstalledItemAtIndex(-1);
        return;
    }
    setInstalledMedia(sortedMediaFromDictionary(MVXPrintMediaCVModel::dictFromMediaArray(installed, std::nullopt)));
    selectInstalledItemAtIndex(0);
    checkForScrollbar(*_installedPapersCollectionView);
    _editMediaButton->hide();
    updateInstalledButtons();
}

std::vector<std::unique_ptr<MVXCollectionModelBase>> MVXMediaManagerWindowController::sortedMediaFromDictionary(
    MVXPrintMediaCVModel::VendorMap vendors)
{
    std::vector<std::unique_ptr<MVXPrintMediaCVModel>> sorted;
    for (auto &[vendor, tile] : vendors)
        sorted.push_back(std::move(tile));
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return MVXPrintMediaCVModel::vendorNameComparator(*a, *b) < 0;
    });
    std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles;
    for (auto &tile : sorted) {
        tile->setItemIndex(qint64(tiles.size()));
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

void MVXMediaManagerWindowController::setInstalledMedia(std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles)
{
    // The table lets go of the old tiles before they go.
    setCurrentInstalledMedia(nullptr);
    _installedPapersCollectionView->setContent(std::move(tiles));
}

void MVXMediaManagerWindowController::selectInstalledItemAtIndex(qint64 index)
{
    _installedPapersCollectionView->setActiveItem(index);
    const bool inList = index >= 0 && index < _installedPapersCollectionView->count();
    setCurrentInstalledMedia(
        inList ? static_cast<MVXPrintMediaCVModel *>(_installedPapersCollectionView->itemAt(index)) : nullptr);
}

void MVXMediaManagerWindowController::setCurrentInstalledMedia(MVXPrintMediaCVModel *model)
{
    if (model == _currentInstalledMedia)
        return;
    _currentInstalledMedia = model;
    _installedMediaTableModel->setMediaModel(model);
    // Another maker's rows: the select-all box shows theirs.
    updateInstalledButtons();
}

Qt::CheckState MVXMediaManagerWindowController::selectAllButtonState(const MVXPrintMediaCVModel *model)
{
    const bool selected = model && model->hasSelectedItems();
    const bool deselected = model && model->hasDeselectedItems();
    if (selected && !deselected)
        return Qt::Checked;
    if (deselected && !selected)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

bool MVXMediaManagerWindowController::hasAnySelectedItems(const MVXModelledCollectionView &list)
{
    for (qsizetype position = 0; position < list.count(); ++position) {
        if (static_cast<const MVXPrintMediaCVModel *>(list.itemAt(position))->hasSelectedItems())
            return true;
    }
    return false;
}

void MVXMediaManagerWindowController::updateInstalledButtons()
{
    if (!_window)
        return;
    _selectAllInstalledMediaButton->setCheckState(selectAllButtonState(_currentInstalledMedia));
    _disableMediaAction->setEnabled(hasAnySelectedItems(*_installedPapersCollectionView));
}

void MVXMediaManagerWindowController::toggleAllInstalledMedia(Qt::CheckState state)
{
    if (_currentInstalledMedia)
        _currentInstalledMedia->setAllSelected(state != Qt::Unchecked);
    updateInstalledButtons();
    _installedMediaTableModel->refreshRows();
}

void MVXMediaManagerWindowController::removeInstalledMedia()
{
    if (!_window || !_currentPrinter)
        return;
    QStringList switchedOff;
    for (qsizetype position = 0; position < _installedPapersCollectionView->count(); ++position)
        switchedOff += static_cast<MVXPrintMediaCVModel *>(_installedPapersCollectionView->itemAt(position))
                           ->removeAndReturnSelected();

    platform::UserDefaults &defaults = _manager.userDefaults();
    QVariantMap disabled = defaults.value(MVXPrinter::DisabledPrintMediaKey).toMap();
    const QString queue = _currentPrinter->printingQueueName();
    disabled.insert(queue, switchedOff + disabled.value(queue).toStringList());
    defaults.setValue(MVXPrinter::DisabledPrintMediaKey, disabled);
    defaults.sync();

    MVXPrinter::reloadMediaTypes();
    fillInstalledMedia();
}

std::shared_ptr<MVXPrintMedia> MVXMediaManagerWindowController::selectedInstalledMedia() const
{
    if (!_installedMediaTableView || !_currentInstalledMedia)
        return nullptr;
    const QModelIndexList rows = _installedMediaTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : _currentInstalledMedia->mediaAtIndex(rows.first().row());
}

void MVXMediaManagerWindowController::installedSelectionChanged()
{
    const std::shared_ptr<MVXPrintMedia> media = selectedInstalledMedia();
    _editMediaButton->setVisible(media && media->isCustom());
}

void MVXMediaManagerWindowController::editMedia()
{
    const std::shared_ptr<MVXPrintMedia> media = selectedInstalledMedia();
    if (media && media->isCustom())
        emit editMediaRequested(media);
}

void MVXMediaManagerWindowController::checkForScrollbar(MVXModelledCollectionView &view)
{
    const qsizetype count = view.count();
    if (count == 0)
        return;
    const QWidget &viewport = *view.viewport();
    // The last tile's lower edge in the content, wherever the list is scrolled to.
    const int contentBottom = view.frameForItemAtIndex(count - 1).bottom() + view.verticalScrollBar()->value();
    const bool fits = contentBottom < viewport.height();
    MVXCollectionTilePrototype prototype = _vendorTilePrototype;
    if (fits && viewport.width() > prototype.size.width()) {
        const int widening = viewport.width() - prototype.size.width();
        prototype.size.setWidth(viewport.width());
        prototype.pictureRect.translate(widening / 2, 0);
        prototype.captionRect.translate(widening / 2, 0);
    }
    if (prototype.size != view.tilePrototype().size)
        view.setTilePrototype(prototype);
}

bool MVXMediaManagerWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && _installedPapersCollectionView &&
        watched == _installedPapersCollectionView->viewport())
        checkForScrollbar(*_installedPapersCollectionView);
    return QObject::eventFilter(watched, event);
}

void MVXMediaManagerWindowController::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view,
                                                                         qsizetype index)
{
    MVXCollectionModelBase *item = view.itemAt(index);
    if (!item)
        return;
    if (&view == _printersCollectionView) {
        // The highlight moves once the printer is current.
        setCurrentPrinter(static_cast<MVXPrinterCVModel *>(item)->printer());
    } else if (&view == _installedPapersCollectionView) {
        view.setActiveItem(index);
        setCurrentInstalledMedia(static_cast<MVXPrintMediaCVModel *>(item));
        _editMediaButton->hide();
    }
}

void MVXMediaManagerWindowController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &view,
                                                                        MVXCollectionTile &tile,
                                                                        const MVXCollectionModelBase &model)
{
    if (&view == _printersCollectionView)
        tile.caption = static_cast<const MVXPrinterCVModel &>(model).title();
    else
        tile.caption = static_cast<const MVXPrintMediaCVModel &>(model).vendor();
}
