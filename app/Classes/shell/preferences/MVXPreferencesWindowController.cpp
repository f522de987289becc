/*
 * Builds the preferences window on demand and runs the two sheets that hang from it, one adding a
 * printer and one editing a printer. The printer pane's signals lead to addNewPrinter and
 * editPrinter. When a sheet ends, its callback clears the matching pointer, which also serves as
 * the mark that the sheet is up. Toolbar and pane pointers stay null until loadWindow has run. An
 * edit holds on to the printer itself rather than its row, since rows can shift while the sheet is
 * open.
 */
#include "MVXPreferencesWindowController.h"

#include "media/downloads/MVXPreferencesUtils.h"
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/manager/MVXManagePrinting.h"
#include "shell/preferences/MVXFolderPanel.h"
#include "shell/preferences/MVXGeneralPreferencesPane.h"
#include "shell/preferences/MVXPreferenceToolbar.h"
#include "shell/preferences/MVXPrinterEditSheet.h"
#include "shell/preferences/MVXPrinterPreferencesPane.h"
#include "widgets/desktop/MVXCloseShortcut.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/AlertPresenter.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

MVXPreferencesWindowController::MVXPreferencesWindowController(Environment environment, QObject *parent)
    : QObject(parent), _environment(std::move(environment))
{
    if (!_environment.folderPanel)
        _environment.folderPanel = &MVXFolderPanel::standard();
    // One reading gives both the folder in use and a stored one that was passed over. The second
    // is only kept here, because there is no window yet to tell the user in.
    const MVXPreferencesUtils::DownloadFolder folder = MVXPreferencesUtils::imageDownloadFolder(_environment.defaults);
    _downloadPath = folder.path;
    _refusedDownloadPath = folder.refusedPath;
}

MVXPreferencesWindowController::~MVXPreferencesWindowController() = default;

QString MVXPreferencesWindowController::titleForManufacturerModel(const QString &manufacturer, const QString &model,
                                                                  int epsonInkType)
{
    // With vendor "A" and model "B", ink type 2 gives "A B (violet)" and another type gives "A B".
    // The edit sheet finds a printer's model by comparing these titles, so both sides must go on
    // using this method.
    constexpr int kVioletInk = 2;
    return epsonInkType == kVioletInk ? tr("%1 %2 (violet)").arg(manufacturer, model)
                                      : QStringLiteral("%1 %2").arg(manufacturer, model);
}

MVXPrinterEditSheet *MVXPreferencesWindowController::sheet() const
{
    return _sheet;
}

MVXAddPrinterViewController *MVXPreferencesWindowController::addPrinterViewController() const
{
    return _addPrinterViewController;
}

void MVXPreferencesWindowController::loadWindow()
{
    // The window has no parent, so the unique_ptr is its owner; the toolbar, the stack and the
    // panes in it go when it does.
    _myWindow = std::make_unique<QWidget>(nullptr, Qt::Window);
    _myWindow->setObjectName(QStringLiteral("MVXPreferences"));
    auto *panes = new QStackedWidget(_myWindow.get());
    _toolbar = new MVXPreferenceToolbar(_environment.defaults, *panes, _myWindow.get());
    auto *layout = new QVBoxLayout(_myWindow.get());
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(_toolbar);
    layout->addWidget(panes);

    // Both panes are made without a parent; addPane puts them in the stack.
    _generalPane = new MVXGeneralPreferencesPane(_environment.defaults, *_environment.folderPanel, _downloadPath);
    _printerPane = new MVXPrinterPreferencesPane(_environment.manager);
    const QStyle *style = _myWindow->style();
    _toolbar->addPane(MVXPreferenceToolbar::GeneralIdentifier, tr("General"),
                      QIcon::fromTheme(QStringLiteral("preferences-system"),
                                       style->standardIcon(QStyle::SP_FileDialogDetailedView)),
                      _generalPane);
    _toolbar->addPane(MVXPreferenceToolbar::PrinterIdentifier, tr("Printer"),
                      QIcon::fromTheme(QStringLiteral("printer"), style->standardIcon(QStyle::SP_DriveNetIcon)),
                      _printerPane);
    // Without a way to make the panel the button is hidden, matching the check in addNewPrinter.
    _printerPane->addPrinterButton()->setVisible(bool(_environment.makeAddPrinterPanel));
    connect(_printerPane, &MVXPrinterPreferencesPane::editPrinterRequested, this,
            &MVXPreferencesWindowController::editPrinter);
    connect(_printerPane, &MVXPrinterPreferencesPane::addPrinterRequested, this,
            &MVXPreferencesWindowController::addNewPrinter);
    MVXCloseShortcut::add(*_myWindow, MVXCloseShortcut::Escape::Closes);

    // Comes after both addPane calls, since a pane must exist to be selected. The empty identifier
    // brings back the stored pane first; a request made through openPrinterSettings then overrides
    // it.
    _toolbar->setSelectedItemIdentifier();
    if (_activatePrinters)
        _toolbar->setSelectedItemIdentifier(MVXPreferenceToolbar::PrinterIdentifier);
}

void MVXPreferencesWindowController::showWindow()
{
    // Closing the window leaves _myWindow set, so later calls show the same window with its panes
    // as they were.
    if (!_myWindow)
        loadWindow();
    // Its first pane placed it while it loaded: shown for the first time, it opens in the middle.
    if (_myWindow->windowHandle())
        MVXScreenFit::fitWindow(*_myWindow);
    else
        MVXScreenFit::centreWindow(*_myWindow);
    _myWindow->show();
    // show() does nothing for a window that is already visible, so raising and activating bring
    // one forward that lies behind others.
    _myWindow->raise();
    _myWindow->activateWindow();
    if (_refusedDownloadPath.isEmpty())
        return;
    platform::Alert alert;
    alert.messageText = tr("The folder for downloaded images cannot be used.");
    // std::exchange empties the refused path while the text is built, so the next showing returns
    // early and the alert comes once. The two-argument arg() fills both places in one pass, which
    // leaves a "%1" inside a path as it is.
    alert.informativeText = tr("“%1” is not a folder you can write to. Downloaded images go to “%2” until you "
                               "choose another folder.")
                                .arg(std::exchange(_refusedDownloadPath, {}), _downloadPath);
    alert.buttons = {tr("OK")};
    platform::AlertPresenter::beginSheetModal(alert, _myWindow.get(), [](int) {});
}

void MVXPreferencesWindowController::activatePrinterPane()
{
    if (_toolbar)
        _toolbar->setSelectedItemIdentifier(MVXPreferenceToolbar::PrinterIdentifier);
}

void MVXPreferencesWindowController::addNewPrinter()
{
    if (!_myWindow || !_environment.makeAddPrinterPanel || _addPrinterViewController)
        return;
    // The sheet owns the panel from now on.
    _addPrinterViewController = _environment.makeAddPrinterPanel().release();
    // The pointer is set before the sheet starts, so endAddPrinterSheet finds the panel whenever
    // the callback comes.
    _addPrinterViewController->doModalSheetForWindow(_myWindow.get(), [this] { endAddPrinterSheet(); });
}

void MVXPreferencesWindowController::endAddPrinterSheet()
{
    // The pointer is cleared first: a second call finds null and returns, and addNewPrinter can
    // open a new panel before the old one is deleted.
    MVXAddPrinterViewController *panel = std::exchange(_addPrinterViewController, nullptr);
    if (!panel)
        return;
    // The sheet's dialog holds the panel: it goes, and the panel with it.
    QWidget *owner = panel->modalWindow() ? static_cast<QWidget *>(panel->modalWindow()) : panel;
    // Deletion waits for the event loop, because this runs from the callback given to the panel,
    // whose own code may still be on the stack.
    owner->deleteLater();
}

void MVXPreferencesWindowController::editPrinter(const std::shared_ptr<MVXPrinter> &printer)
{
    // Shared pointers compare by identity, so an equal copy of a printer is not found. indexOf
    // then gives -1, which activateSheetWithIndexNumber turns away.
    activateSheetWithIndexNumber(_environment.manager.configuredPrinters().indexOf(printer));
}

void MVXPreferencesWindowController::activateSheetWithIndexNumber(qsizetype index)
{
    const QList<std::shared_ptr<MVXPrinter>> &printers = _environment.manager.configuredPrinters();
    if (!_myWindow || _sheet || index < 0 || index >= printers.size())
        return;
    // A copy of the shared pointer, not a reference into the list: the handler below keeps it, so
    // the printer outlives its removal from the list while the sheet is open.
    const std::shared_ptr<MVXPrinter> printer = printers.at(index);
    _sheet = new MVXPrinterEditSheet(_environment.manager.sortedPrinterTypes(), *printer, _myWindow.get());
    connect(_sheet, &QDialog::finished, this, [this, printer](int result) { editSheetFinished(result, printer); });
    _sheet->open();
}

void MVXPreferencesWindowController::editSheetFinished(int result, const std::shared_ptr<MVXPrinter> &printer)
{
    MVXPrinterEditSheet *sheet = _sheet;
    // Cleared before the early returns below, so a new sheet can open whatever the outcome of this
    // one.
    _sheet = nullptr;
    if (!sheet)
        return;
    // The sheet stays alive until control is back in the event loop, so replacement() can still
    // read its fields below.
    sheet->deleteLater();
    const std::optional<MVXPrinter> replacement =
        result == QDialog::Accepted ? sheet->replacement() : std::nullopt;
    // The list may have changed while the sheet was up: the printer is looked up again.
    const qsizetype index = _environment.manager.configuredPrinters().indexOf(printer);
    // If the printer stood at index 2 and the one at 0 has gone, the lookup gives 1. If the
    // printer itself has gone it gives -1, and the edit is dropped without an alert.
    if (!replacement || index < 0)
        return;
    // The manager may refuse the change. The alert then names the printer by the description held
    // from before the edit, not by the name just typed.
    if (const platform::Result<void> changed = _environment.manager.replacePrinterAt(index, *replacement); !changed) {
        platform::Alert alert;
        alert.messageText = tr("The printer “%1” was not changed.").arg(printer->printerDescription());
        alert.informativeText = changed.error().description;
        alert.buttons = {tr("OK")};
        platform::AlertPresenter::beginSheetModal(alert, _myWindow.get(), [](int) {});
    }
}
