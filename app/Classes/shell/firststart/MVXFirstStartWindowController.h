#pragma once

#include "document/persistence/MVXWindow.h"
#include "shell/MVXShellCommands.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class MVXAddPrinterViewController;
class MVXScheduler;
class QDialog;
class QPushButton;
class QTextBrowser;

namespace platform {
class UserDefaults;
}

// The window a new document shows while no printer is configured: a welcome
// area whose Create slides the add-printer panel in from the right (the
// welcome sliding out to the left). With the panel in, Create is enabled
// while the panel has printers and closes the window, after which the
// document shows the start wizard; Cancel slides the panel out again, and
// without it quits the application. Until the user has accepted the
// licence agreement, it is asked for in a sheet once the window has opened
// (and at Create, should the user be quicker); declining quits, and a quit
// the user calls off asks again: the window does nothing before the licence
// is accepted. The window's title is a single blank.
//
// The delayed steps go through the scheduler. GUI thread only.
class MVXFirstStartWindowController final : public QWidget, public MVXWindow
{
    Q_OBJECT

public:
    // Set to true once the user has accepted the licence agreement.
    static inline const QString AcceptedLicenseAgreementKey = QStringLiteral("acceptedLicenseAgreement");
    static constexpr int slideDurationMs = 400;

    struct Environment
    {
        // Holds whether the licence was accepted.
        platform::UserDefaults &defaults;
        MVXScheduler &scheduler;
        // Makes the add-printer panel each time it slides in.
        std::function<std::unique_ptr<MVXAddPrinterViewController>()> makeAddPrinterPanel;
        MVXShellCommands commands;
    };

    // The defaults and scheduler must outlive the window.
    explicit MVXFirstStartWindowController(Environment environment, QWidget *parent = nullptr);
    ~MVXFirstStartWindowController() override;

    void showWindow() override;

    // With the panel in: closes the window; else slides the panel in.
    void createClicked();
    // With the panel in: slides it out; else quits.
    void cancelClicked();
    void acceptLicense();
    void declineLicense();

    QWidget *printerView() const { return _printerView; }
    // nullptr unless the panel is in the window (from Create until it has slid out).
    MVXAddPrinterViewController *addPrinterController() const { return _addPrinterController; }
    QPushButton *createButton() const { return _createButton; }
    QPushButton *cancelButton() const { return _cancelButton; }
    // The agreement sheet; nullptr until it is asked for.
    QDialog *licenseWindow() const { return _licenseWindow; }
    QTextBrowser *licenseTextView() const { return _licenseTextView; }
    QPushButton *acceptLicenseButton() const { return _acceptLicenseButton; }
    QPushButton *declineLicenseButton() const { return _declineLicenseButton; }
    // The slide running now; nullptr when none runs. Tests move it with setCurrentTime.
    QAbstractAnimation *slideAnimation() const { return _slide; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void addPrinter();
    bool licenseAccepted() const;
    void checkForAcceptedLicense();
    void licenseDeclined();
    void buildLicenseWindow();
    // Moves the welcome area and the panel from their frames to these over slideDurationMs.
    QAbstractAnimation *slide(const QRect &printerViewTo, const QRect &panelFrom, const QRect &panelTo);
    void panelSlidOut();

    Environment _environment;
    QWidget *_stage = nullptr;
    QWidget *_printerView = nullptr;
    QPushButton *_createButton = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPointer<MVXAddPrinterViewController> _addPrinterController;
    QPointer<QDialog> _licenseWindow;
    QTextBrowser *_licenseTextView = nullptr;
    QPushButton *_acceptLicenseButton = nullptr;
    QPushButton *_declineLicenseButton = nullptr;
    QPointer<QAbstractAnimation> _slide;
    bool _closeAnnounced = false;
};
