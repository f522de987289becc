/*
 * Builds a menu action bound to one direction of an undo manager. makeAction() gives the action a
 * single update routine that recomputes its enabled state and title together; it runs once at
 * creation, again on each changed() signal and when the manager is destroyed. Triggering goes
 * straight to undo() or redo(), and a step run there emits changed(), which refreshes the action.
 */
#include "UndoActions.h"

#include "UndoManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace platform {

namespace {

enum class Direction { Undo, Redo };

QString titleFor(Direction direction, const QString &actionName)
{
    const char *context = "platform::UndoActions";
    if (actionName.isEmpty())
        return direction == Direction::Undo ? QCoreApplication::translate(context, "&Undo")
                                            : QCoreApplication::translate(context, "&Redo");
    return (direction == Direction::Undo ? QCoreApplication::translate(context, "&Undo %1")
                                         : QCoreApplication::translate(context, "&Redo %1"))
        .arg(actionName);
}

QAction *makeAction(UndoManager &undoManager, QObject *parent, Direction direction)
{
    auto *action = new QAction(parent);
    action->setShortcuts(direction == Direction::Undo ? QKeySequence::Undo : QKeySequence::Redo);
    const QPointer<UndoManager> manager(&undoManager);
    const auto update = [action, manager, direction] {
        const bool undo = direction == Direction::Undo;
        const bool possible = manager && (undo ? manager->canUndo() : manager->canRedo());
        action->setEnabled(possible);
        // With nothing to undo or redo the name stays unread, which also keeps a null manager from
        // being dereferenced.
        action->setText(titleFor(direction, !possible ? QString()
                                            : undo    ? manager->undoActionName()
                                                      : manager->redoActionName()));
    };
    QObject::connect(&undoManager, &UndoManager::changed, action, update);
    // The QPointer is already null when destroyed() is emitted, so this last update disables the
    // action and drops the step name.
    QObject::connect(&undoManager, &QObject::destroyed, action, update);
    QObject::connect(action, &QAction::triggered, action, [manager, direction] {
        if (!manager)
            return;
        if (direction == Direction::Undo)
            manager->undo();
        else
            manager->redo();
    });
    update();
    return action;
}

} // namespace

QAction *makeUndoAction(UndoManager &undoManager, QObject *parent)
{
    return makeAction(undoManager, parent, Direction::Undo);
}

QAction *makeRedoAction(UndoManager &undoManager, QObject *parent)
{
    return makeAction(undoManager, parent, Direction::Redo);
}

} // namespace platform
