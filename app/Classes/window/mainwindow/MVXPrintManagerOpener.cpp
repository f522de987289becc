/*
 * Holds one print manager window at a time and reuses it until it closes. openPrintManager() makes
 * the window if the pointer is empty, then updates its printer and brings it to the front. The
 * window's closing signal leads to letClosingWindowGo(), which empties the pointer.
 */
#include "window/mainwindow/MVXPrintManagerOpener.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "widgets/desktop/MVXScreenFit.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

MVXPrintManagerOpener::MVXPrintManagerOpener(MVXPrintManagerEnvironment environment, FrontPrinter frontPrinter,
                                             QObject *parent)
    : QObject(parent), _environment(std::move(environment)), _frontPrinter(std::move(frontPrinter))
{
    _environment.defaults.registerDefaults(printManagerDefaultSettings());
}

MVXPrintManagerOpener::~MVXPrintManagerOpener()
{
    delete _controller;
}

void MVXPrintManagerOpener::openPrintManager(Opening opening)
{
    // Returns before touching a window that is already open, so with the setting off the end of a
    // print run does not raise it either.
    if (opening == Opening::AfterPrintRun
        && !_environment.defaults.boolValue(MVXPreferencesPrintManagerAutomatic))
        return;
    // Only a new window is marked as automatic or not; one the user opened keeps its mark when a
    // later print run brings it forward.
    if (!_controller) {
        _controller = new MVXPrintManagerWindowController(_environment);
        connect(_controller, &MVXPrintManagerWindowController::closing, this,
                &MVXPrintManagerOpener::letClosingWindowGo);
        connect(_controller, &MVXPrintManagerWindowController::sheetFinished, this, [this] {
            _environment.notifications.post(MVXCupsQueues::PrinterUpdateNotification, &_environment.printManager);
        });
        // Set after the window's first poll, which therefore never closes it.
        _controller->setOpenedAutomatically(opening == Opening::AfterPrintRun);
    }
    _controller->setCurrentPrinter(_frontPrinter ? _frontPrinter() : nullptr);
    MVXScreenFit::fitWindow(*_controller);
    _controller->show();
    _controller->raise();
    _controller->activateWindow();
}

MVXPrintManagerWindowController *MVXPrintManagerOpener::windowController() const
{
    return _controller;
}

void MVXPrintManagerOpener::closePrintManager()
{
    if (_controller)
        _controller->close();
}

void MVXPrintManagerOpener::letClosingWindowGo()
{
    // The member is cleared before cleanup(), so that anything cleanup() sets off no longer finds
    // the closing window through windowController().
    MVXPrintManagerWindowController *closing = _controller;
    _controller = nullptr;
    closing->cleanup();
    // It is still in its own close event: it goes once that is over.
    closing->deleteLater();
}
