#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// One subview's entry among a split view's saved frames: "x, y, width,
// height" followed by ", YES" for a collapsed subview or ", NO".
namespace MVXSavedSplitFrame {

// The frame of an entry whose first four fields are finite numbers; none for
// anything else (the entry comes from the settings file).
std::optional<QRectF> parse(const QString &entry);
QString format(const QRectF &frame, bool collapsed);

} // namespace MVXSavedSplitFrame
