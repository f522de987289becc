#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Windows sized and placed within the part of their screen that windows may
// use (QScreen::availableGeometry: without panels and docks), so that no
// button lies out of reach on a small screen. Rectangles in the coordinates
// of Qt, y growing downwards. GUI thread.
class MVXScreenFit
{
public:
    MVXScreenFit() = delete;

    // The geometry (the window's inside, as QWidget::geometry) of a window
    // now at `geometry`, with `decoration` around it, whose frame lies wholly
    // inside `available`: each side no longer than the room, the window moved
    // no further than needed, or centred in the room when `centre` is set.
    // An empty `available` leaves the geometry as it is.
    static QRect geometryWithin(const QRect &geometry, const QMargins &decoration, const QRect &available,
                                bool centre);

    // Sizes and places the top-level `window` within the available area of
    // the screen it opens on, centred there unless it was placed before; a
    // minimum size larger than that area is lowered to it, so layouts that
    // cannot shrink must scroll. Called before the window is shown, and
    // again whenever it grows.
    static void fitWindow(QWidget &window);
    // The same, centring the window wherever it was placed before (a window
    // shown for the first time that has moved itself while it was built).
    static void centreWindow(QWidget &window);

private:
    static void fit(QWidget &window, bool centre);
};
