#pragma once

#include <QString>

#include <functional>

// What the start wizard and the first-start window ask of the application:
// commands whose windows and lifetimes the application owns. An empty
// function does nothing. GUI thread only.
struct MVXShellCommands
{
    // Shows the panel in which the user adds printers; new printers reach the
    // windows through the printer manager's configured printers.
    std::function<void()> addNewPrinter;
    // Shows the media manager on the printer of this CUPS queue (empty: none chosen).
    std::function<void(const QString &queueName)> openMediaManager;
    // Quits the application the way its Quit command does, asking first
    // what becomes of other documents' unsaved changes.
    std::function<void()> quit;
};
