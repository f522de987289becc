/*
 * Fills two lists of tiles, printers that can be installed and printers already kept, and turns
 * button clicks into calls on the installer and the manager. Found printers come from a background
 * USB scan and from the manager's discovered list, and both pass through
 * foundPrinterForDictionary() before they become tiles. Signals of the manager rebuild the lists,
 * while the installer's installChanged only refreshes the controls of tiles with the matching key.
 * Buttons address their tile by position, so a reload replaces tiles and controls together. The
 * panel can be embedded in another widget or move itself into a modal sheet.
 */
#include "MVXAddPrinterViewController.h"

#include "MVXFoundPrinterCVModel.h"
#include "MVXPrinterTileControls.h"

#include "canon/network/MVXCanonNetworking.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/manager/MVXManagePrinting.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/AlertPresenter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The shape of a printer's tile: its picture, a caption of two lines and the
// row of its controls.
MVXCollectionTilePrototype printerTilePrototype()
{
    // The areas must stay inside the 150 by 176 tile and clear of each other: the picture ends at
    // y 100, the caption runs from 102 to 136 and the controls from 138 to 172. Each is centred
    // across, for example 11 + 128 + 11 = 150 for the picture.
    MVXCollectionTilePrototype prototype;
    prototype.size = QSize(150, 176);
    prototype.pictureRect = QRect(11, 4, 128, 96);
    prototype.captionRect = QRect(4, 102, 142, 34);
    prototype.widgetRect = QRect(6, 138, 138, 34);
    return prototype;
}

// "(EPSON SC-P800 Series)": the vendor up to the first blank, the model up
// to ")" or the end. Nothing when it does not begin with "(".
std::pair<QString, QString> vendorAndModelOfProduct(const QString &product)
{
    const QString text = product.trimmed();
    if (!text.startsWith(QLatin1Char('(')))
        return {};
    const QString inside = text.mid(1).trimmed();
    // With "(EPSON SC-P800 Series)" the blank is at 5, so the vendor is "EPSON"; the rest is
    // "SC-P800 Series)", and cutting at its ")" leaves "SC-P800 Series".
    const qsizetype blank = inside.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString vendor = inside.left(blank < 0 ? inside.size() : blank);
    // Without a blank there is no model. The caller turns down a printer whose model is empty.
    if (vendor.isEmpty() || blank < 0)
        return {vendor, {}};
    const QString rest = inside.mid(blank).trimmed();
    const qsizetype close = rest.indexOf(QLatin1Char(')'));
    return {vendor, close < 0 ? rest : rest.left(close)};
}

// The model's picture; a plain printer drawn in code for a model without one.
QImage printerPicture(const QString &vendor, const QString &model)
{
    const QImage thumbnail = MVXPrinter::thumbnailImageForVendorModel(vendor, model);
    if (!thumbnail.isNull())
        return thumbnail;
    // Drawn once, on first need, and shared by all later callers. Its 128 by 96 pixels match the
    // picture area of the tile, and the order of drawing matters: the body covers the lower edge
    // of the paper, and the tray covers the lower edge of the body.
    static const QImage generic = [] {
        QImage picture(128, 96, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 90, 90), 2));
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRoundedRect(QRectF(28, 14, 72, 26), 3, 3); // paper
        painter.setBrush(QColor(200, 200, 204));
        painter.drawRoundedRect(QRectF(10, 34, 108, 40), 6, 6); // body
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRect(QRectF(30, 66, 68, 18)); // output tray
        return picture;
    }();
    return generic;
}

// A kept printer without a model is shown faded.
constexpr qreal kUnavailableOpacity = 0.4;

// The installer's key is computed from this value. Starting an install and looking up its state
// both go through here, so that they arrive at the same key for the same tile.
MVXPrinterInstaller::FoundPrinter foundPrinterOf(const MVXFoundPrinterCVModel &tile)
{
    return {tile.vendor, tile.model, tile.ipAddress, tile.bonjourUrl};
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Titles are shown literally; by default a QLabel would interpret text that looks like rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The network controller is built from `_environment`, not from the parameter, which has been
// moved from by then. This relies on `_environment` being declared before the other members.
MVXAddPrinterViewController::MVXAddPrinterViewController(Environment environment, QWidget *parent)
    : QWidget(parent), _environment(std::move(environment)), _foundPrintersView(new MVXModelledCollectionView(this)),
      _installedPrintersView(new MVXModelledCollectionView(this)),
      _labelFound1(plainLabel(tr("No printer to install was found."), this)),
      _labelFound2(plainLabel(tr("Connect a supported printer over USB or to your network."), this)),
      _labelInstalled1(plainLabel(tr("No printer is installed."), this)),
      _labelInstalled2(plainLabel(tr("Install a printer from the list above."), this)),
      _closeButton(new QPushButton(tr("Close"), this)),
      _canonNetworkController(
          new MVXCanonNetworking(_environment.canonWakeAddress, _environment.canonWakePort, this))
{
    _canonNetworkController->wakePrinters();
    for (MVXModelledCollectionView *view : {_foundPrintersView, _installedPrintersView}) {
        view->setTilePrototype(printerTilePrototype());
        view->setBackgroundColor(Qt::transparent);
        view->setCollectionDelegate(this);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    _foundPrintersView->setObjectName(QStringLiteral("foundPrinters"));
    _installedPrintersView->setObjectName(QStringLiteral("installedPrinters"));
    // Hidden while the panel is embedded; doModalSheetForWindow() shows it.
    _closeButton->hide();
    connect(_closeButton, &QPushButton::clicked, this, &MVXAddPrinterViewController::closeClicked);

    auto *layout = new QVBoxLayout(this);
    // Both labels share a column with the list they explain. The reload methods show them only
    // while that list is empty, and the view takes the remaining height through its stretch of 1.
    const auto addList = [&](const QString &title, MVXModelledCollectionView *view, QLabel *first, QLabel *second) {
        layout->addWidget(plainLabel(title, this));
        auto *stack = new QVBoxLayout;
        stack->addWidget(first);
        stack->addWidget(second);
        stack->addWidget(view, 1);
        layout->addLayout(stack, 1);
    };
    addList(tr("Printers found"), _foundPrintersView, _labelFound1, _labelFound2);
    addList(tr("Installed printers"), _installedPrintersView, _labelInstalled1, _labelInstalled2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_closeButton);
    layout->addLayout(buttons);
    resize(660, 480);

    MVXManagePrinting &manager = _environment.manager;
    connect(&manager, &MVXManagePrinting::discoveredPrintersChanged, this,
            &MVXAddPrinterViewController::scheduleFoundReload);
    // The found list leaves out configured printers, so a change here affects both lists: a
    // printer just installed leaves the upper one, and a removed one may return to it.
    connect(&manager, &MVXManagePrinting::configuredPrintersChanged, this, [this] {
        reloadInstalledPrinters();
        scheduleFoundReload();
    });
    connect(&manager, &MVXManagePrinting::printerModelsChanged, this, [this] {
        reloadInstalledPrinters();
        scheduleFoundReload();
    });
    MVXPrinterInstaller &installer = _environment.installer;
    // showInstallState() has two overloads; qOverload picks the one that takes the key sent by the
    // signal.
    connect(&installer, &MVXPrinterInstaller::installChanged, this,
            qOverload<const QString &>(&MVXAddPrinterViewController::showInstallState));
    connect(&installer, &MVXPrinterInstaller::installFailed, this, [this](const QString &, const QString &message) {
        platform::AlertPresenter::beginSheetModal({message, {}, {tr("OK")}, -1, platform::Alert::Kind::Warning},
                                                  window(), [](int) {});
    });
    // The callback captures this panel, so the destructor has to take it back from the installer,
    // which outlives the panel.
    installer.setInkQuestion([this](const MVXPrinterInstaller::FoundPrinter &printer, std::function<void(int)> answer) {
        askInkVariant(printer, std::move(answer));
    });

    // The first fill shows network printers only, as `_usbPrinters` is still empty; the scan
    // started last reloads the list when it delivers. A hasPrintersChanged emitted during this
    // fill comes before an owner can connect, so an owner has to read hasPrinters() once after
    // construction.
    reloadFoundPrinters();
    reloadInstalledPrinters();
    scanUsb();
}

MVXAddPrinterViewController::~MVXAddPrinterViewController()
{
    // Printers installed after the panel has gone are taken as standard ink.
    _environment.installer.setInkQuestion({});
}

std::unique_ptr<MVXFoundPrinterCVModel>
MVXAddPrinterViewController::foundPrinterForDictionary(const QVariantMap &printer, const MVXManagePrinting &manager)
{
    // Entries with USB fields are used as they are. The "product" text is taken apart only when
    // both vendor and model are missing; if just one is missing, the entry is dropped below.
    QString vendor = printer.value(QStringLiteral("usb_MFG")).toString();
    QString model = printer.value(QStringLiteral("usb_MDL")).toString();
    const QString address = printer.value(QStringLiteral("ipv4")).toString();
    if (vendor.isEmpty() && model.isEmpty() && printer.contains(QStringLiteral("product")))
        std::tie(vendor, model) = vendorAndModelOfProduct(printer.value(QStringLiteral("product")).toString());
    if (vendor.isEmpty() || model.isEmpty() || address.isEmpty())
        return nullptr;
    // "EPSON SC-P600 Series" from "EPSON" loses its prefix; the vendor is
    // compared as it stands.
    if (model.size() > vendor.size() && model.left(vendor.size()).toUpper() == vendor)
        model = model.mid(vendor.size() + 1);
    if (!MVXPrinterCatalog::isSupportedPrinter(vendor, model))
        return nullptr;
    // All three values must match, so a second printer of the same model at another address is
    // still offered.
    for (const std::shared_ptr<MVXPrinter> &configured : manager.configuredPrinters()) {
        if (configured->manufacturer() == vendor && configured->printerModel() == model &&
            configured->address() == address)
            return nullptr;
    }
    auto tile = std::make_unique<MVXFoundPrinterCVModel>();
    tile->vendor = vendor;
    tile->model = model;
    tile->ipAddress = address;
    tile->bonjourUrl = printer.value(QStringLiteral("adminurl")).toString();
    tile->description = QStringLiteral("%1 %2").arg(vendor, model);
    tile->setThumbnail(printerPicture(vendor, model));
    return tile;
}

void MVXAddPrinterViewController::reloadFoundPrinters()
{
    // Cleared first, so that a reload already queued by scheduleFoundReload() finds nothing to do.
    _foundReloadDue = false;
    QList<QVariantMap> dictionaries;
    // Both lists are walked backwards to put their last entries first, with USB printers ahead of
    // network ones.
    for (auto it = _usbPrinters.crbegin(); it != _usbPrinters.crend(); ++it)
        dictionaries.append(*it);
    const QList<QVariantMap> network = _environment.manager.discoveredPrinters();
    for (auto it = network.crbegin(); it != network.crend(); ++it)
        dictionaries.append(*it);
    std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles;
    for (const QVariantMap &dictionary : std::as_const(dictionaries)) {
        if (auto tile = foundPrinterForDictionary(dictionary, _environment.manager)) {
            // The index counts accepted tiles, not dictionaries: if the second of three is
            // rejected, the third gets index 1.
            tile->setItemIndex(qint64(tiles.size()));
            tiles.push_back(std::move(tile));
        }
    }
    // Taken before the tiles are moved into the view, after which the vector no longer tells.
    const bool empty = tiles.empty();
    _foundPrintersView->setContent(std::move(tiles));
    // The controls are attached after setContent(), since they belong to the new tiles. The
    // captured position stays right because the next reload makes new controls along with new
    // tiles. Asking for the install state at once lets a tile show a running download again after
    // a reload.
    for (qsizetype position = 0; position < _foundPrintersView->count(); ++position) {
        auto *controls = new MVXPrinterTileControls;
        connect(controls->actionButton(), &QPushButton::clicked, this, [this, position] { installPrinter(position); });
        _foundPrintersView->setTileWidget(position, controls);
        showInstallState(*controls, static_cast<const MVXFoundPrinterCVModel &>(*_foundPrintersView->itemAt(position)));
    }
    _labelFound1->setVisible(empty);
    _labelFound2->setVisible(empty);
}

void MVXAddPrinterViewController::reloadInstalledPrinters()
{
    std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles;
    // Builds one tile from a kept printer. The tile holds the printer weakly, so the list does not
    // keep a removed printer alive; deletePrinter() has to lock it.
    const auto add = [&](const std::shared_ptr<MVXPrinter> &printer, bool unavailable) {
        auto tile = std::make_unique<MVXFoundPrinterCVModel>();
        tile->vendor = printer->manufacturer();
        tile->model = printer->printerModel();
        tile->ipAddress = printer->address();
        tile->description = printer->printerDescription();
        const QImage picture = printerPicture(printer->manufacturer(), printer->printerModel());
        tile->setThumbnail(unavailable ? MVXModelledCollectionView::fadedPicture(picture, kUnavailableOpacity) : picture);
        tile->printer = printer;
        tile->inkType = printer->epsonInkType();
        tile->unavailable = unavailable;
        tile->setIsEnabled(!unavailable);
        tile->setItemIndex(qint64(tiles.size()));
        tiles.push_back(std::move(tile));
    };
    for (const std::shared_ptr<MVXPrinter> &printer : _environment.manager.configuredPrinters())
        add(printer, false);
    for (const std::shared_ptr<MVXPrinter> &printer : _environment.manager.unavailablePrinters())
        add(printer, true);
    _installedPrintersView->setContent(std::move(tiles));
    for (qsizetype position = 0; position < _installedPrintersView->count(); ++position) {
        auto *controls = new MVXPrinterTileControls;
        // No download marker here, as deleting fetches nothing.
        controls->showReady(tr("Delete printer"), false);
        connect(controls->actionButton(), &QPushButton::clicked, this, [this, position] { deletePrinter(position); });
        _installedPrintersView->setTileWidget(position, controls);
    }
    // The two flags differ on purpose: with no configured printer and one unavailable printer, the
    // labels are hidden because the list has a tile, yet hasPrinters() is false.
    const bool any = !_environment.manager.configuredPrinters().isEmpty();
    const bool empty = _installedPrintersView->count() == 0;
    _labelInstalled1->setVisible(empty);
    _labelInstalled2->setVisible(empty);
    setHasPrinters(any);
}

void MVXAddPrinterViewController::setHasPrinters(bool hasPrinters)
{
    // Reloads happen often, so the signal goes out only on a real change. The value is stored
    // before the signal, so a receiver that calls hasPrinters() gets the new state.
    if (_hasPrinters == hasPrinters)
        return;
    _hasPrinters = hasPrinters;
    emit hasPrintersChanged(hasPrinters);
}

void MVXAddPrinterViewController::collectionViewUpdateItemWithModel(MVXModelledCollectionView &,
                                                                    MVXCollectionTile &tile,
                                                                    const MVXCollectionModelBase &item)
{
    // The cast relies on both views being filled only with MVXFoundPrinterCVModel, which the two
    // reload methods ensure. A new kind of tile would need a check here and in the other casts.
    const auto &printer = static_cast<const MVXFoundPrinterCVModel &>(item);
    tile.caption = printer.unavailable ? tr("%1 (unavailable)").arg(printer.description)
                                       : QStringLiteral("%1 %2").arg(printer.vendor, printer.model);
}

MVXPrinterTileControls *MVXAddPrinterViewController::foundTileControls(qsizetype position) const
{
    // The cast gives nullptr when the tile has no widget or one of another class, so callers check
    // the result.
    return qobject_cast<MVXPrinterTileControls *>(_foundPrintersView->tileWidget(position));
}

MVXPrinterTileControls *MVXAddPrinterViewController::installedTileControls(qsizetype position) const
{
    return qobject_cast<MVXPrinterTileControls *>(_installedPrintersView->tileWidget(position));
}

void MVXAddPrinterViewController::scanUsb()
{
    if (!_environment.scanUsbPrinters)
        return;
    // The work captures its own copy of the scan function and not the panel, because it runs off
    // the GUI thread. Only the second function touches members and widgets.
    _usbScan.start([scan = _environment.scanUsbPrinters](const platform::OwnedWorker::IsCancelled &) { return scan(); },
                   [this](const QList<QVariantMap> &printers) {
                       _usbPrinters = printers;
                       reloadFoundPrinters();
                   });
}

void MVXAddPrinterViewController::scheduleFoundReload()
{
    // Several changes in one pass of the event loop lead to a single reload: the first sets the
    // flag and later ones return here. With `this` as context, the timer does not fire into a
    // destroyed panel.
    if (_foundReloadDue)
        return;
    _foundReloadDue = true;
    QTimer::singleShot(0, this, [this] {
        // A direct reload may have run in the meantime and cleared the flag; the list is then up
        // to date.
        if (_foundReloadDue)
            reloadFoundPrinters();
    });
}

void MVXAddPrinterViewController::showInstallState(const QString &key)
{
    // The tile is looked up by key, since a reload may have moved it since the install began. The
    // loop goes on after a match, so two tiles with the same key both change.
    for (qsizetype position = 0; position < _foundPrintersView->count(); ++position) {
        const auto &tile = static_cast<const MVXFoundPrinterCVModel &>(*_foundPrintersView->itemAt(position));
        if (MVXPrinterInstaller::keyOf(foundPrinterOf(tile)) == key) {
            if (MVXPrinterTileControls *controls = foundTileControls(position))
                showInstallState(*controls, tile);
        }
    }
}

void MVXAddPrinterViewController::showInstallState(MVXPrinterTileControls &controls,
                                                   const MVXFoundPrinterCVModel &tile) const
{
    const QString key = MVXPrinterInstaller::keyOf(foundPrinterOf(tile));
    // Only downloading passes a percentage, cut to a whole number. The idle state also covers the
    // time after an install has ended, and marks the tile when the manager has no definition for
    // the model yet.
    switch (_environment.installer.phase(key)) {
    case MVXPrinterInstaller::Phase::Idle:
        controls.showReady(tr("Install printer"),
                           !_environment.manager.definitionExistsForManufacturerModel(tile.vendor, tile.model));
        break;
    case MVXPrinterInstaller::Phase::Checking:
        controls.showBusy(tr("Checking…"));
        break;
    case MVXPrinterInstaller::Phase::Downloading:
        controls.showBusy(tr("Downloading"), int(_environment.installer.progress(key)));
        break;
    case MVXPrinterInstaller::Phase::Installing:
        controls.showBusy(tr("Installing"));
        break;
    }
}

void MVXAddPrinterViewController::installPrinter(qsizetype position)
{
    const auto *tile = static_cast<const MVXFoundPrinterCVModel *>(_foundPrintersView->itemAt(position));
    // Progress is not followed here; it comes back through installChanged.
    if (tile)
        _environment.installer.install(foundPrinterOf(*tile));
}

void MVXAddPrinterViewController::deletePrinter(qsizetype position)
{
    const auto *tile = static_cast<const MVXFoundPrinterCVModel *>(_installedPrintersView->itemAt(position));
    // The lock keeps the printer alive until this method ends, even when the manager drops it
    // below.
    const std::shared_ptr<MVXPrinter> printer = tile ? tile->printer.lock() : nullptr;
    if (!printer)
        return;
    MVXManagePrinting &manager = _environment.manager;
    // The index is looked up anew in the manager's lists, because a tile's position counts across
    // both: with two configured printers, the tile at position 2 is entry 0 of the unavailable
    // ones.
    if (const qsizetype index = manager.configuredPrinters().indexOf(printer); index >= 0)
        manager.removePrinterAt(index);
    else if (const qsizetype kept = manager.unavailablePrinters().indexOf(printer); kept >= 0)
        manager.removeUnavailablePrinterAt(kept);
    // The deleted printer may be installable again, so the found list is rebuilt as well.
    reloadInstalledPrinters();
    reloadFoundPrinters();
}

void MVXAddPrinterViewController::askInkVariant(const MVXPrinterInstaller::FoundPrinter &printer,
                                                std::function<void(int)> answer)
{
    const platform::Alert question{tr("Which inks does the %1 %2 use?").arg(printer.vendor, printer.model),
                                   tr("The printer could not be asked. Printers with violet ink need their own "
                                      "printer files."),
                                   {tr("Standard inks"), tr("Violet ink")},
                                   0};
    platform::AlertPresenter::beginSheetModal(question, window(), [answer = std::move(answer)](int chosen) {
        // The number is the place of the button in the list above: 1 is violet ink, and any other
        // result counts as standard inks.
        answer(chosen == 1 ? MVXPrinterCatalog::VioletInk : MVXPrinterCatalog::StandardInk);
    });
}

void MVXAddPrinterViewController::doModalSheetForWindow(QWidget *window, std::function<void()> didEnd)
{
    // The dialog is made on the first call and reused later, so a different `window` passed
    // afterwards does not move the sheet. The size is noted before setParent(), and show() is
    // needed because changing the parent hides a widget.
    if (!_modalWindow) {
        // The sheet (and with it the panel) belongs to `window` from now on.
        const QSize panelSize = size();
        _modalWindow = new QDialog(window);
        _modalWindow->setWindowTitle(tr("Add Printer"));
        _modalWindow->setWindowModality(Qt::WindowModal);
        setParent(_modalWindow);
        move(0, 0);
        resize(panelSize);
        show();
        // Escape ends the sheet as its close button does.
        connect(_modalWindow, &QDialog::rejected, this, &MVXAddPrinterViewController::closeClicked);
    }
    // The default panel of 660 by 480 gives a sheet of 660 by 530.
    _modalWindow->resize(size() + QSize(0, 50));
    // Stored before the sheet opens, so that closing it finds the block to run.
    _modalSheetEndBlock = std::move(didEnd);
    _closeButton->show();
    _modalWindow->open();
}

void MVXAddPrinterViewController::closeClicked()
{
    // After Escape the dialog is already hidden when it emits rejected, so only the close button's
    // path hides it here.
    if (_modalWindow && _modalWindow->isVisible())
        _modalWindow->hide();
    // The block is taken out of the member before it runs. It therefore runs once per sheet, and
    // it may open the sheet again and set a new block without losing it.
    if (std::function<void()> block = std::exchange(_modalSheetEndBlock, {}))
        block();
}
