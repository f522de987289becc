#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The document window's frame kept in the user defaults between sessions,
// as text "{{x, y}, {width, height}}" (screen coordinates, top-left origin).
inline const QString MVXPreferencesMainViewFrame = QStringLiteral("kMVXPreferencesMainViewFrame");

namespace MVXSavedWindowFrame {

QString text(const QRect &frame);
// The frame of `text`: four finite numbers, rounded; anything else gives the
// zero rectangle.
QRect parse(const QString &text);
// Where a window with the saved `frame` opens on a screen whose available
// area is `screen`: a frame wider (taller) than the screen shrinks to 90 %
// of its width (height), one smaller than `minimum` grows to it, and the
// frame is moved wholly onto the screen (to its left or top edge when it is
// still larger). An empty `screen` leaves the frame where it is.
QRect restored(const QRect &frame, const QRect &screen, const QSize &minimum);

} // namespace MVXSavedWindowFrame
