#pragma once

#include "views/overlay/MVXCellManipulationDelegate.h"

#include <QObject>

#include <memory>

class MVXCell;
class MVXCellManipulationViewController;
class QKeyEvent;
class MVXMainDocumentViewController;

// Puts the cell overlay on a canvas: owns the overlay's controller, answers
// it for the canvas (geometry in the scroll view's coordinates), hands it
// the canvas's operations on the selected cells and drives it: a cell the
// user clicks becomes
// the overlay's current cell and the controls show around it on the scroll
// view; deselecting that cell takes them away; scrolling, resizing and
// zooming place them again, and so does placing the pages anew; a closing
// document clears the current cell;
// the canvas's keys reach it through keyPressed and keyReleased.
// GUI thread only.
class MVXCellManipulationHost : public QObject, public MVXCellManipulationDelegate
{
    Q_OBJECT

public:
    // `canvas` outlives the host.
    explicit MVXCellManipulationHost(MVXMainDocumentViewController &canvas);
    ~MVXCellManipulationHost() override;

    MVXCellManipulationViewController &overlay() const { return *_overlay; }

    // The pages were placed anew (a new paper size moves them): the tools
    // follow their cell once the view has painted the new arrangement.
    void pagesPlaced();

    // --- Keys of the canvas
    // A modifier key going down or up changes the tool images (Shift turns
    // rotate right and flip into their other direction).
    void modifierKeyEvent(const QKeyEvent &event);
    // Arrow keys move the selected cells: the tools hide from the press and
    // come back, placed anew, with the release.
    void cellsMoveByKeys(bool moving);
    // The modifiers held once `event` (of a modifier key) has been handled:
    // a key's own modifier is counted on its press and not on its release.
    static Qt::KeyboardModifiers modifiersAfter(const QKeyEvent &event);

    // --- MVXCellManipulationDelegate
    MVXDocument *getDocument() const override;
    QRectF overlayRectForCell(const MVXCellViewHost &host) const override;
    QRectF currentVisibleOverlayRect() const override;

private:
    // The user clicked `cell`: the tools go to it.
    void cellClicked(MVXCell *cell);
    // The tools' cell is no longer selected: they go.
    void selectionChanged();

    MVXMainDocumentViewController &_canvas;
    std::unique_ptr<MVXCellManipulationViewController> _overlay;
    bool _followAfterPaint = false;
};
