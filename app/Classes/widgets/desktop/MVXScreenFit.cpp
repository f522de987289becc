/*
 * Fits a window into its screen's available area. fit() finds the screen, asks decorationOf() for
 * the frame margins, lets geometryWithin() compute the inner rectangle and applies it; the two
 * public window functions differ only in when they centre.
 */
#include "widgets/desktop/MVXScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame the window system puts around `window`: as it tells once the
// window is shown; before, as a decorated window's frame is drawn by Qt's
// own style (a window manager's title bar is about as high).
QMargins decorationOf(const QWidget &window)
{
    if (const QWindow *handle = window.windowHandle(); handle && handle->isVisible())
        return handle->frameMargins();
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint) || window.windowType() == Qt::Popup)
        return {};
    const QStyle *style = window.style();
    const int side = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    return QMargins(side, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + side, side, side);
}

} // namespace

QRect MVXScreenFit::geometryWithin(const QRect &geometry, const QMargins &decoration, const QRect &available,
                                   bool centre)
{
    if (available.isEmpty())
        return geometry;
    const QRect room = available.marginsRemoved(decoration);
    // At least 1, even when the decoration leaves no room.
    const int width = std::max(1, std::min(geometry.width(), room.width()));
    const int height = std::max(1, std::min(geometry.height(), room.height()));
    if (centre)
        return QRect(room.x() + (room.width() - width) / 2, room.y() + (room.height() - height) / 2, width, height);
    // QRect::right() is one less than left plus width, hence the + 1: in a room from 0 to 999 a
    // window 300 wide may start at 0 to 700. The inner max keeps the upper bound from falling
    // below the lower one, which std::clamp requires.
    const int x = std::clamp(geometry.x(), room.left(), std::max(room.left(), room.right() + 1 - width));
    const int y = std::clamp(geometry.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height));
    return QRect(x, y, width, height);
}

void MVXScreenFit::fitWindow(QWidget &window)
{
    // setGeometry() in fit() sets WA_Moved too, so a later call keeps the position instead of
    // centring again.
    fit(window, !window.testAttribute(Qt::WA_Moved));
}

void MVXScreenFit::centreWindow(QWidget &window)
{
    fit(window, true);
}

void MVXScreenFit::fit(QWidget &window, bool centre)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins decoration = decorationOf(window);
    const QRect fitted = geometryWithin(window.geometry(), decoration, screen->availableGeometry(), centre);
    // Lowered first, because Qt would enlarge the new geometry to the old minimum.
    window.setMinimumSize(window.minimumSize().boundedTo(fitted.size()));
    window.setGeometry(fitted);
}
