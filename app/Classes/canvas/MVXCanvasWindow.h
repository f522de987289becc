#pragma once

// The document window around a canvas, as the canvas sees it: it knows
// whether the window's print settings print on a roll, and brings back a
// sidebar that the user folded away. GUI thread only.
class MVXCanvasWindow
{
public:
    virtual ~MVXCanvasWindow() = default;

    // The print settings of the window print on a roll.
    virtual bool isRollPaper() const = 0;
    // Unfold a sidebar; the user's choice is kept for the next window.
    virtual void showLeftSidebar() = 0;
    virtual void showRightSidebar() = 0;
};
