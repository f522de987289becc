/*
 * Extends a document window's existing menu bar with the commands that belong to the application.
 * One helper turns a command, its title, keys and callback into an action of the registry and puts
 * it into a menu; the rest fixes the order of items and separators. The Edit and Window menus are
 * looked up by object name, so they have to be in the bar before this runs.
 */
#include "window/mainwindow/MVXApplicationMenus.h"

#include "editing/MVXCommand.h"
#include "editing/MVXWindowActions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void addApplicationMenus(QMenuBar &bar, MVXWindowActions &actions, QObject *context,
                         const MVXApplicationMenuCommands &commands)
{
    const auto add = [&](QMenu *menu, MVXCommand command, const QString &title, const QList<QKeySequence> &keys,
                         const std::function<void()> &run) {
        // `run` is copied into the action, so the caller's command struct need not outlive this
        // call. Whether the item is enabled is settled here once, by whether a function was given.
        QAction *action = actions.add(
            command, title, keys, context,
            [run] {
                if (run)
                    run();
            },
            [enabled = bool(run)] { return enabled; });
        // Without a Window menu the command is still registered, just not shown.
        if (menu)
            menu->addAction(action);
    };

    if (QMenu *edit = bar.findChild<QMenu *>(QStringLiteral("editMenu"))) {
        edit->addSeparator();
        add(edit, MVXCommand::ShowPreferences, QObject::tr("Pre&ferences..."),
            MVXWindowActions::standardKeys(QKeySequence::Preferences), commands.showPreferences);
    }
    QMenu *window = bar.findChild<QMenu *>(QStringLiteral("windowMenu"));
    if (window) {
        if (QAction *mediaManager = actions.action(MVXCommand::ShowMediaManager))
            window->addAction(mediaManager);
        window->addSeparator();
    }
    add(window, MVXCommand::AddPrinter, QObject::tr("&Add Printer..."), {}, commands.addPrinter);

    QMenu *help = bar.addMenu(QObject::tr("&Help"));
    add(help, MVXCommand::ShowUserGuide, QObject::tr("Folvio &User Guide"),
        MVXWindowActions::standardKeys(QKeySequence::HelpContents), commands.showUserGuide);
    help->addSeparator();
    add(help, MVXCommand::InstallPhotoshopPlugIns, QObject::tr("Install &Photoshop Plug-ins..."), {},
        commands.installPhotoshopPlugIns);
    add(help, MVXCommand::InstallLightroomPlugIn, QObject::tr("Install &Lightroom Plug-in..."), {},
        commands.installLightroomPlugIn);
    help->addSeparator();
    add(help, MVXCommand::ShowAbout, QObject::tr("&About Folvio"), {}, commands.showAbout);
}
