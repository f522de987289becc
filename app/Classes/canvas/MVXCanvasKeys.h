#pragma once

#include <QCursor>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class MVXCellManipulationHost;
class MVXCellViewController;
class MVXDocumentScrollView;
class MVXSelectionOperations;
class MVXWindowActions;
class QKeyEvent;
class QMouseEvent;

// The keys of one canvas and panning it with Space held: Escape deselects,
// the arrow keys move the selected cells (one batch of cell edits from the
// first press to the real release of a held key), and the keys of commands
// that their actions hold no shortcut for (Backspace, Delete with
// modifiers, Ctrl+=) run those actions. While Space is held, dragging the
// mouse scrolls the canvas.
//
// It hears the keys of the scroll view and the mouse of its viewport through
// an event filter; its inputs are given at construction. Owned by the
// canvas. GUI thread only.
class MVXCanvasKeys final : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        // The scrolling canvas; it must outlive the keys or go first.
        MVXDocumentScrollView *scrollView = nullptr;
        // The operations on the canvas's selected cells and the window's
        // actions; they outlive the keys.
        MVXSelectionOperations *operations = nullptr;
        MVXWindowActions *actions = nullptr;
        // The cell clicked last that is still selected; nullptr: none.
        std::function<MVXCellViewController *()> currentCell;
        // The tools floating around the clicked cell; nullptr while there are none.
        std::function<MVXCellManipulationHost *()> cellManipulation;
    };

    explicit MVXCanvasKeys(Inputs inputs);
    ~MVXCanvasKeys() override;
    MVXCanvasKeys(const MVXCanvasKeys &) = delete;
    MVXCanvasKeys &operator=(const MVXCanvasKeys &) = delete;

    // A key pressed or released on the canvas or its window; true when the
    // key was used. The window's actions take their shortcuts before the
    // canvas sees them.
    bool keyDown(const QKeyEvent &event);
    bool keyUp(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // While Space is held, dragging the mouse pans the canvas.
    bool panningKey(const QKeyEvent &event);
    bool panningMouse(const QMouseEvent &event);
    void moveCellsByKeys(bool moving);

    Inputs _inputs;
    QPointer<MVXDocumentScrollView> _scrollView;
    // A held arrow key has opened a batch of cell edits.
    bool _sentBeginUpdate = false;
    bool _panning = false;
    bool _panButtonDown = false;
    QPointF _panAnchor;
    QCursor _cursorBeforePanning;
};
