#include "canvas/MVXCanvasKeys.h"

#include "canvas/MVXCellManipulationHost.h"
#include "canvas/cells/MVXCellViewController.h"
#include "editing/MVXSelectionOperations.h"
#include "editing/MVXWindowActions.h"
#include "views/MVXDocumentScrollView.h"
#include "widgets/desktop/MVXCursor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <optional>
#include <utility>

namespace {

// The command a key runs that the command's action holds no shortcut for:
// Backspace and Delete with any modifier delete, Control with minus zooms
// out and with plus or equals (the unshifted plus) zooms in. The action's
// own shortcuts never reach the canvas while the action is enabled.
std::optional<MVXCommand> canvasCommandOfKey(const QKeyEvent &event)
{
    const bool command = event.modifiers().testFlag(Qt::ControlModifier);
    switch (event.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return MVXCommand::DeleteCells;
    case Qt::Key_Minus:
        return command ? std::optional(MVXCommand::ZoomOut) : std::nullopt;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return command ? std::optional(MVXCommand::ZoomIn) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

MVXCanvasKeys::MVXCanvasKeys(Inputs inputs) : _inputs(std::move(inputs)), _scrollView(_inputs.scrollView)
{
    if (!_scrollView)
        return;
    _scrollView->installEventFilter(this);
    _scrollView->viewport()->installEventFilter(this);
}

MVXCanvasKeys::~MVXCanvasKeys()
{
    // Deleting the views sends events from widgets half destroyed: the filter lets go of them first.
    if (_scrollView) {
        _scrollView->viewport()->removeEventFilter(this);
        _scrollView->removeEventFilter(this);
    }
}

void MVXCanvasKeys::moveCellsByKeys(bool moving)
{
    if (MVXCellManipulationHost *tools = _inputs.cellManipulation())
        tools->cellsMoveByKeys(moving);
}

bool MVXCanvasKeys::keyDown(const QKeyEvent &event)
{
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const int key = event.key();
    if (key == Qt::Key_Escape) {
        _inputs.operations->deselectAll();
        return true;
    }
    if (const std::optional<MVXCommand> command = canvasCommandOfKey(event)) {
        _inputs.actions->trigger(*command);
        return true;
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow)
        return false;
    MVXCellViewController *cell = _inputs.currentCell();
    if (!cell || !cell->transformable())
        return true;
    moveCellsByKeys(true);
    const double step = shift ? 10.0 : 1.0;
    const QSizeF delta = key == Qt::Key_Left    ? QSizeF(-step, 0)
                         : key == Qt::Key_Right ? QSizeF(step, 0)
                         : key == Qt::Key_Up    ? QSizeF(0, -step)
                                                : QSizeF(0, step);
    // A held key repeats presses: one bracket from the first press to the real release.
    if (std::exchange(_sentBeginUpdate, true))
        _inputs.operations->moveSelectedCellsByDelta(delta);
    else
        _inputs.operations->beginUpdatingAndMoveSelectedCellsByDelta(delta);
    return true;
}

bool MVXCanvasKeys::keyUp(const QKeyEvent &event)
{
    const int key = event.key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Auto-repeat sends releases too; only the real one ends the bracket. It
    // ends even when the clicked cell went meanwhile (Escape while the key is
    // held): left open, the moves made so far would never reach the model.
    if (!arrow || event.isAutoRepeat() || !_sentBeginUpdate)
        return false;
    _inputs.operations->endGlobalUpdatingCells();
    _sentBeginUpdate = false;
    moveCellsByKeys(false);
    return true;
}

bool MVXCanvasKeys::panningKey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Space) {
        // Other keys wait while the canvas pans.
        return _panning;
    }
    if (event.isAutoRepeat() || !_scrollView)
        return true;
    QWidget *viewport = _scrollView->viewport();
    if (event.type() == QEvent::KeyPress && !_panning) {
        _cursorBeforePanning = viewport->cursor();
        viewport->setCursor(MVXCursor::mvxHandCursor());
        _panning = true;
        _panButtonDown = false;
    } else if (event.type() == QEvent::KeyRelease && _panning) {
        _panning = false;
        viewport->setCursor(_cursorBeforePanning);
    }
    return true;
}

bool MVXCanvasKeys::panningMouse(const QMouseEvent &event)
{
    if (!_panning || !_scrollView)
        return false;
    const QPointF p = event.position();
    if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton) {
        _panAnchor = p;
        _panButtonDown = true;
    } else if (event.type() == QEvent::MouseButtonRelease && event.button() == Qt::LeftButton) {
        _panButtonDown = false;
    } else if (event.type() == QEvent::MouseMove && _panButtonDown) {
        // The scroll bars keep the position between the document's origin and its far edge.
        const QPointF delta = p - _panAnchor;
        QScrollBar *h = _scrollView->horizontalScrollBar();
        QScrollBar *v = _scrollView->verticalScrollBar();
        h->setValue(h->value() - qRound(delta.x()));
        v->setValue(v->value() - qRound(delta.y()));
        _panAnchor = p;
    }
    return true;
}

bool MVXCanvasKeys::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick;
    // Input events only: the view and its viewport send others while they are being destroyed,
    // when the view is no MVXDocumentScrollView any more and must not be used as one.
    if (!key && !mouse)
        return QObject::eventFilter(watched, event);
    if (MVXCellManipulationHost *tools = _inputs.cellManipulation(); watched == _scrollView && key && tools)
        tools->modifierKeyEvent(static_cast<const QKeyEvent &>(*event));
    if (watched == _scrollView && key && panningKey(static_cast<const QKeyEvent &>(*event)))
        return true;
    if (_scrollView && watched == _scrollView->viewport() && mouse)
        return panningMouse(static_cast<const QMouseEvent &>(*event));
    if (watched == _scrollView && event->type() == QEvent::KeyPress)
        return keyDown(static_cast<const QKeyEvent &>(*event));
    if (watched == _scrollView && event->type() == QEvent::KeyRelease)
        return keyUp(static_cast<const QKeyEvent &>(*event));
    return QObject::eventFilter(watched, event);
}
