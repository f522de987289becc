/*
 * Builds a close action whose trigger calls the window's own close(), so its close event can still
 * refuse.
 */
#include "widgets/desktop/MVXCloseShortcut.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

QAction *MVXCloseShortcut::add(QWidget &window, Escape escape)
{
    auto *close = new QAction(QCoreApplication::translate("MVXCloseShortcut", "Close"), &window);
    // The platform may bind several keys to Close; Escape joins them.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    if (escape == Escape::Closes)
        keys << QKeySequence(Qt::Key_Escape);
    close->setShortcuts(keys);
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    // The shortcuts work only once the action is attached to a widget.
    window.addAction(close);
    return close;
}
