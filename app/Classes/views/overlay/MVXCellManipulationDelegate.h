#pragma once

#include <QRectF>

class MVXCellViewHost;
class MVXDocument;

// What the cell overlay asks of the canvas: its document, and where things
// are in the coordinates of the widget that holds the overlay's controls.
// Not owned. GUI thread only.
class MVXCellManipulationDelegate
{
public:
    virtual ~MVXCellManipulationDelegate() = default;

    virtual MVXDocument *getDocument() const = 0;
    // The upright box around `cell`'s turned container, in the controls'
    // coordinates.
    virtual QRectF overlayRectForCell(const MVXCellViewHost &cell) const = 0;
    // The visible part of the canvas in the controls' coordinates; the zero
    // rectangle when there is none.
    virtual QRectF currentVisibleOverlayRect() const = 0;
};
