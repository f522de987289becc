#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class MVXAddPrinterViewController;
class MVXFolderPanel;
class MVXGeneralPreferencesPane;
class MVXManagePrinting;
class MVXPreferenceToolbar;
class MVXPrinter;
class MVXPrinterEditSheet;
class MVXPrinterPreferencesPane;
class QWidget;

namespace platform {
class UserDefaults;
}

// The preferences window: panes in a toolbar over a stack, "General" (see
// MVXGeneralPreferencesPane) and "Printer" (MVXPrinterPreferencesPane),
// every setting taking effect at once. From the printer pane the user adds
// printers (the add-printer panel as a sheet) and edits one in a sheet of
// its own (MVXPrinterEditSheet), which the printer manager then applies.
// The controller lives as long as the application; its window is built when
// first shown. GUI thread only.
class MVXPreferencesWindowController final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        // The configured printers and the known models; must outlive the controller.
        MVXManagePrinting &manager;
        // The application's settings (MVXColorUtils and MVXMeasurementUtils
        // read UserDefaults::standard(), which these are in the product);
        // must outlive the controller.
        platform::UserDefaults &defaults;
        // Makes the add-printer panel (parentless); empty: no Add Printer button.
        std::function<std::unique_ptr<MVXAddPrinterViewController>()> makeAddPrinterPanel;
        // Chooses the download folder; MVXFolderPanel::standard() when none. Must outlive the controller.
        MVXFolderPanel *folderPanel = nullptr;
    };

    // Takes the download folder (MVXPreferencesUtils::imageDownloadFolder).
    explicit MVXPreferencesWindowController(Environment environment, QObject *parent = nullptr);
    ~MVXPreferencesWindowController() override;

    // "<vendor> <model>", or "<vendor> <model> (violet)" for the Epson ink type 2.
    static QString titleForManufacturerModel(const QString &manufacturer, const QString &model, int epsonInkType);

    // Builds the window when it is not yet built, then shows it in front.
    void showWindow();
    // The window; nullptr until first shown.
    QWidget *window() const { return _myWindow.get(); }

    // Shows the "Printer" pane; nothing before the window is built.
    void activatePrinterPane();
    // Makes the window show the "Printer" pane when it is built; nothing once it is.
    void openPrinterSettings() { _activatePrinters = true; }

    // Runs the add-printer panel as a sheet of the window, and lets it go
    // when the sheet ends. Nothing without a window, a way to make the
    // panel, or while the panel is up.
    void addNewPrinter();
    // Opens the edit sheet for `printer` when it is configured and no sheet is open.
    void editPrinter(const std::shared_ptr<MVXPrinter> &printer);
    // Opens the edit sheet for the configured printer at `index`.
    void activateSheetWithIndexNumber(qsizetype index);

    MVXPreferenceToolbar *toolbar() const { return _toolbar; }
    MVXGeneralPreferencesPane *generalPane() const { return _generalPane; }
    MVXPrinterPreferencesPane *printerPane() const { return _printerPane; }
    // The edit sheet while open; nullptr otherwise.
    MVXPrinterEditSheet *sheet() const;
    // The add-printer panel while its sheet runs; nullptr otherwise.
    MVXAddPrinterViewController *addPrinterViewController() const;

private:
    void loadWindow();
    // Applies the sheet's printer to the printer it was opened for, when
    // accepted and that printer is still configured.
    void editSheetFinished(int result, const std::shared_ptr<MVXPrinter> &printer);
    void endAddPrinterSheet();

    Environment _environment;
    bool _activatePrinters = false;
    QString _downloadPath;
    // The stored download folder passed over at creation, told once the window shows.
    QString _refusedDownloadPath;
    std::unique_ptr<QWidget> _myWindow;
    MVXPreferenceToolbar *_toolbar = nullptr;
    MVXGeneralPreferencesPane *_generalPane = nullptr;
    MVXPrinterPreferencesPane *_printerPane = nullptr;
    QPointer<MVXPrinterEditSheet> _sheet;
    QPointer<MVXAddPrinterViewController> _addPrinterViewController;
};
