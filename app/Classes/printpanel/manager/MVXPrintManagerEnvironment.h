#pragma once

#include <functional>

class MVXManagePrinting;
class MVXScheduler;

namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

// What the print manager window works with; everything must outlive it.
struct MVXPrintManagerEnvironment
{
    // The configured printers, followed as they change; the sender of
    // "CUPS-Printer-Update", on which the window polls at once.
    MVXManagePrinting &printManager;
    platform::UserDefaults &defaults;
    // Runs the poll every 5 seconds; tests move its clock.
    MVXScheduler &scheduler;
    platform::NotificationCenter &notifications;
    // Opens the preferences on their printer pane; empty while the
    // application has no preferences window (the sheet's button is hidden).
    std::function<void()> openPrinterPreferences;
};
