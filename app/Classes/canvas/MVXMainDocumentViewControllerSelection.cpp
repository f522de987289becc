// The selection's current cell, moving the selected cells, and the canvas keys.

#include "canvas/MVXMainDocumentViewController.h"

#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCellManipulationHost.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"
#include "views/cells/MVXCellNotifications.h"
#include "widgets/desktop/MVXCursor.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace {

// The command a key runs that the command's action holds no shortcut for:
// Backspace and Delete with any modifier delete, Control with minus zooms
// out and with plus or equals (the unshifted plus) zooms in. The action's
// own shortcuts never reach the canvas while the action is enabled.
std::optional<MVXCommand> commandOfKey(const QKeyEvent &event)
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

void MVXMainDocumentViewController::observeSelection()
{
    connect(_selection.get(), &MVXCanvasSelection::cellClicked, this, [this] { activateFirstResponder(); });
    connect(_selection.get(), &MVXCanvasSelection::changed, this, [this] { activateFirstResponder(); });
    // A roll page grows or shrinks at once with the clicked cell's view.
    connect(_rulers.get(), &MVXCanvasRulers::markedCellMoved, this, [this] {
        if (!_movingSelectedCells)
            followMovingCellsOnRoll();
    });
    if (!_document || !_scrollView)
        return;
    _scrollView->installEventFilter(this);
    _scrollView->viewport()->installEventFilter(this);
    // A press in a ruler pulls out a manual alignment line.
    for (MVXRulerView *ruler : {_scrollView->horizontalRuler(), _scrollView->verticalRuler()})
        if (ruler)
            ruler->setClientView(_alignment.get());
}

void MVXMainDocumentViewController::followMovingCellsOnRoll()
{
    if (!isRollPaper() || _inLiveUpdate)
        return;
    _inLiveUpdate = true;
    // Every mouse event of a drag comes here. Only the pages of the moving
    // cells (the selected ones and the clicked one) can change: while none of
    // them changes its height no page moves, and their cut guides alone follow
    // the cells, so an event costs what the selection does, not the whole roll.
    const MVXCellViewController *clicked = _rulers->markedCell();
    const MVXCellViewDelegate *clickedPage = clicked ? clicked->delegate() : nullptr;
    bool heightChanged = _arrangedRollHeights.size() != _pageViewControllers.size();
    QList<MVXPageViewController *> moving;
    for (qsizetype index = 0; index < qsizetype(_pageViewControllers.size()) && !heightChanged; ++index) {
        MVXPageViewController *page = _pageViewControllers[size_t(index)].get();
        if (&page->cells() != clickedPage && page->cells().numberOfSelectedCells() == 0)
            continue;
        moving << page;
        heightChanged = rollPageHeight(index) != _arrangedRollHeights[size_t(index)];
    }
    if (heightChanged) {
        arrangeDocument();
    } else {
        for (MVXPageViewController *page : std::as_const(moving))
            page->cuts().update();
    }
    _inLiveUpdate = false;
}

void MVXMainDocumentViewController::selectNearestCellAt(const QPointF &point)
{
    double distance = 100000.0;
    MVXCellViewController *candidate = nullptr;
    for (const auto &controller : _pageViewControllers) {
        const MVXPageView *page = controller->pageView();
        if (!page)
            continue;
        const QPointF q = controller->cells().rectForFrame(QRectF(page->mapFromItem(_documentView, point), QSizeF(1, 1))).topLeft();
        if (MVXCellViewController *nearest = controller->cells().selectedCellNearestToDistance(q, distance))
            candidate = nearest;
    }
    // The overlay and the rulers follow the cell nearest to where the marquee ended.
    if (candidate && candidate->cell())
        _selection->select(candidate->cell(), true);
}

MVXCellViewController *MVXMainDocumentViewController::currentCell() const
{
    return controllerForCell(_selection->currentCell());
}

QList<MVXCellViewController *> MVXMainDocumentViewController::getAllSelectedCells() const
{
    return _operations->selectedCells();
}

void MVXMainDocumentViewController::autocutSelection(int mode)
{
    MVXPrintInfo *info = _document ? _document->printInfo() : nullptr;
    if (!info)
        return;
    {
        const platform::UndoGroup step(MVXModelUndo::undoManager(info));
        info->setAutoCutMode(qint16(mode));
        MVXModelUndo::setActionName(info, QT_TRANSLATE_NOOP("Localizable", "Change Cutting Mode"));
    }
    updateAutocutMode(mode);
}

void MVXMainDocumentViewController::updateAutocutMode(int mode)
{
    forEachPage([mode](MVXPageViewController &page) { page.cuts().setAutocutMode(mode); });
}

void MVXMainDocumentViewController::moveSelectedCellsByDelta(const QSizeF &delta)
{
    // The roll follows once the cells of every page have moved, so that each
    // page takes the height of where its cells are now.
    {
        const QScopedValueRollback<bool> moving(_movingSelectedCells, true);
        forEachPage([&](MVXPageViewController &page) { page.cells().translateSelectedCellContainerViewsByDelta(delta); });
    }
    followMovingCellsOnRoll();
}

// --- Keys

bool MVXMainDocumentViewController::keyDown(const QKeyEvent &event)
{
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    const int key = event.key();
    if (key == Qt::Key_Escape) {
        _operations->deselectAll();
        return true;
    }
    if (const std::optional<MVXCommand> command = commandOfKey(event)) {
        _environment.actions->trigger(*command);
        return true;
    }
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow)
        return false;
    MVXCellViewController *cell = currentCell();
    if (!cell || !cell->transformable())
        return true;
    // A held key repeats presses: one bracket from the first press to the real release.
    if (!_sentBeginUpdate) {
        _operations->beginGlobalUpdatingCells();
        _sentBeginUpdate = true;
    }
    if (_cellManipulation)
        _cellManipulation->cellsMoveByKeys(true);
    const double step = shift ? 10.0 : 1.0;
    const QSizeF delta = key == Qt::Key_Left    ? QSizeF(-step, 0)
                         : key == Qt::Key_Right ? QSizeF(step, 0)
                         : key == Qt::Key_Up    ? QSizeF(0, -step)
                                                : QSizeF(0, step);
    moveSelectedCellsByDelta(delta);
    return true;
}

bool MVXMainDocumentViewController::keyUp(const QKeyEvent &event)
{
    const int key = event.key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Auto-repeat sends releases too; only the real one ends the bracket. It
    // ends even when the clicked cell went meanwhile (Escape while the key is
    // held): left open, the moves made so far would never reach the model.
    if (!arrow || event.isAutoRepeat() || !_sentBeginUpdate)
        return false;
    _operations->endGlobalUpdatingCells();
    _sentBeginUpdate = false;
    if (_cellManipulation)
        _cellManipulation->cellsMoveByKeys(false);
    return true;
}

bool MVXMainDocumentViewController::panningKey(const QKeyEvent &event)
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

bool MVXMainDocumentViewController::panningMouse(const QMouseEvent &event)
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

bool MVXMainDocumentViewController::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                       event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick;
    // Input events only: the view and its viewport send others while they are being destroyed,
    // when the view is no MVXDocumentScrollView any more and must not be used as one.
    if (!key && !mouse)
        return QObject::eventFilter(watched, event);
    if (watched == _scrollView && key && _cellManipulation)
        _cellManipulation->modifierKeyEvent(static_cast<const QKeyEvent &>(*event));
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
