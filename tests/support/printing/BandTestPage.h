#pragma once

#include "printing/bands/MVXViewIteratorProtocol.h"

#include <QImage>
#include <QList>

// A page for band tests: colour bars, a line one device row high exactly on a
// 64-row band boundary at 720 dpi (6.4 pt down), a gradient under a
// half-transparent ellipse, an unpainted area below (white on paper) and a
// bar 2 pt high, 4 pt above the bottom.
// Counts its preparations and the rectangles it was asked to draw; may be
// drawn side by side.
class BandTestPage : public MVXViewIteratorProtocol
{
public:
    explicit BandTestPage(QRectF bounds, MVXEdgeInsets insets = {}) : _bounds(bounds), _insets(insets) {}

    QRectF bounds() const override { return _bounds; }
    MVXEdgeInsets contentInsets() const override { return _insets; }
    void prepareView() override { ++prepared; }
    void restoreView() override { ++restored; }
    void drawRect(QPainter &painter, const QRectF &rect) override;
    bool drawsSideBySide() const override { return sideBySide; }

    // The rows minY..maxY (points) at the given scales in one piece, on white,
    // with the transform the bands use: what the bands put together must equal.
    QImage renderWhole(double hScale, double vScale, double minY, double maxY);

    QRectF _bounds;
    MVXEdgeInsets _insets;
    int prepared = 0;
    int restored = 0;
    // Drawn side by side: drawRect() is then called from several threads.
    bool sideBySide = false;
    QList<QRectF> drawn;
};
