#pragma once

#include "printers/install/MVXPrinterInstaller.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include "platform/OwnedWorker.h"

#include <QDialog>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class MVXCanonNetworking;
class MVXFoundPrinterCVModel;
class MVXManagePrinting;
class MVXModelledCollectionView;
class MVXPrinterTileControls;
class QDialog;
class QLabel;
class QPushButton;

// The panel in which the user adds and removes printers: above, the printers
// found over USB (newest scan entries first) and through Bonjour (newest
// first) that the catalogue supports and that are not configured yet, each
// with its install button; below, the configured printers, then those kept
// without a model (dimmed), each with its delete button. Installing goes
// through the application's installer, so a download goes on when the panel
// has gone, and a tile being installed shows its state whatever reloads the
// lists meanwhile. The preferences show the panel as a sheet; the first-start
// window embeds it and follows hasPrinters().
//
// The USB scan runs off the GUI thread; changes of the Bonjour list reload
// the found list once per pass of the event loop. GUI thread only.
class MVXAddPrinterViewController final : public QWidget, private MVXModelledCollectionViewDelegate
{
    Q_OBJECT

public:
    struct Environment
    {
        MVXManagePrinting &manager;
        MVXPrinterInstaller &installer;
        // Lists the USB printers (printer dictionaries); called off the GUI thread.
        std::function<QList<QVariantMap>()> scanUsbPrinters;
        // Where the wake-up of Canon network printers goes.
        QHostAddress canonWakeAddress = QHostAddress::Broadcast;
        quint16 canonWakePort = 47545;
    };

    // The environment's manager and installer must outlive the panel.
    explicit MVXAddPrinterViewController(Environment environment, QWidget *parent = nullptr);
    ~MVXAddPrinterViewController() override;

    // The found tile a discovery dictionary makes, or none: unsupported,
    // incomplete, or configured already at this address.
    static std::unique_ptr<MVXFoundPrinterCVModel> foundPrinterForDictionary(const QVariantMap &printer,
                                                                             const MVXManagePrinting &manager);

    void reloadFoundPrinters();
    void reloadInstalledPrinters();

    // At least one printer is configured.
    bool hasPrinters() const { return _hasPrinters; }

    // Shows the panel in a sheet of `window` 50 pixels taller than the
    // panel, with its close button; `didEnd` runs once the sheet is closed.
    void doModalSheetForWindow(QWidget *window, std::function<void()> didEnd);
    void closeClicked();

    MVXModelledCollectionView *foundPrintersView() const { return _foundPrintersView; }
    MVXModelledCollectionView *installedPrintersView() const { return _installedPrintersView; }
    QLabel *labelFound1() const { return _labelFound1; }
    QLabel *labelFound2() const { return _labelFound2; }
    QLabel *labelInstalled1() const { return _labelInstalled1; }
    QLabel *labelInstalled2() const { return _labelInstalled2; }
    QPushButton *closeButton() const { return _closeButton; }
    QDialog *modalWindow() const { return _modalWindow; }
    MVXPrinterTileControls *foundTileControls(qsizetype position) const;
    MVXPrinterTileControls *installedTileControls(qsizetype position) const;

signals:
    void hasPrintersChanged(bool hasPrinters);

private:
    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &, qsizetype) override {}
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &item) override;
    void scanUsb();
    void scheduleFoundReload();
    void installPrinter(qsizetype position);
    void deletePrinter(qsizetype position);
    void showInstallState(const QString &key);
    void showInstallState(MVXPrinterTileControls &controls, const MVXFoundPrinterCVModel &tile) const;
    void setHasPrinters(bool hasPrinters);
    void askInkVariant(const MVXPrinterInstaller::FoundPrinter &printer, std::function<void(int)> answer);

    Environment _environment;
    MVXModelledCollectionView *_foundPrintersView;
    MVXModelledCollectionView *_installedPrintersView;
    QLabel *_labelFound1;
    QLabel *_labelFound2;
    QLabel *_labelInstalled1;
    QLabel *_labelInstalled2;
    QPushButton *_closeButton;
    MVXCanonNetworking *_canonNetworkController;
    QList<QVariantMap> _usbPrinters;
    bool _foundReloadDue = false;
    bool _hasPrinters = false;
    QPointer<QDialog> _modalWindow;
    std::function<void()> _modalSheetEndBlock;
    platform::OwnedWorker _usbScan{QStringLiteral("MVXAddPrinter USB scan"), this};
};
