/*
 * Trims a menu to its first action.
 */
#include "widgets/desktop/MVXMenu.h"

#include <QMenu>

QAction *removeAllButFirstItem(QMenu &menu)
{
    // A copy of the list, so removing actions does not disturb the loop.
    const QList<QAction *> actions = menu.actions();
    if (actions.isEmpty())
        return nullptr;
    for (QAction *action : actions.mid(1)) {
        menu.removeAction(action);
        if (action->parent() == &menu)
            delete action;
    }
    return actions.first();
}
