#pragma once

#include <functional>

class MVXWindowActions;
class QMenuBar;
class QObject;

// The application's own commands, which every document window offers in
// its menus; each runs in the application, whose windows they show. An
// empty function disables its item.
struct MVXApplicationMenuCommands
{
    std::function<void()> showAbout;
    // The preferences as the user left them (no pane chosen for them).
    std::function<void()> showPreferences;
    std::function<void()> addPrinter;
    std::function<void()> showUserGuide;
    std::function<void()> installPhotoshopPlugIns;
    std::function<void()> installLightroomPlugIn;
};

// Puts the application's commands into a document window's menu bar, one
// action each in `actions`: Edit ▸ Preferences…, Window ▸ Add Printer… and
// Media Manager (the toolbar's action, when `actions` has it), and a Help
// menu with the user guide, the two plug-in installers and About. The bar's
// Edit and Window menus are its QMenu children named "editMenu" and
// "windowMenu"; a missing one is left alone. `context` owns the actions' connections.
void addApplicationMenus(QMenuBar &bar, MVXWindowActions &actions, QObject *context,
                         const MVXApplicationMenuCommands &commands);
