/*
 * Passes presses on to a delegate, or ignores them without one.
 */
#include "MVXMouseEventView.h"

#include <QMouseEvent>

void MVXMouseEventView::mousePressEvent(QMouseEvent *event)
{
    if (!_mouseDelegateWindow) {
        event->ignore();
        return;
    }
    _mouseDelegateWindow->mouseDown(*event);
}
