#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

class MVXMainDocumentViewController;

// The zoom of one canvas: a level from a fixed list (percent), or 0, which
// fits the current page into the window, and the factor the level comes to,
// always finite and positive. The zoom is the canvas view's transform only
// (scene units stay document points); a level is saved as the next canvas's
// and shown by the navigation bar's pop-up. Owned by the canvas. GUI thread
// only.
class MVXCanvasZoom final
{
public:
    static int minLevel() { return 50; }
    static int maxLevel() { return 300; }
    // The levels the zoom steps through, ascending, percent.
    static const QList<int> &levels();
    // The level one step in `direction` (+1 in, −1 out) from `level`; from
    // fit (level 0) the first level beyond `fitFactor`. Nullopt: no step
    // (the end of the list, a level not in it).
    static std::optional<int> step(int level, double fitFactor, int direction);
    // The factor that fits a page view of `pageViewSize` into `available`
    // with room for the margins; `previous` when there is no room to fit into.
    static double fitFactor(const QSizeF &available, const QSizeF &pageViewSize, double previous);

    explicit MVXCanvasZoom(MVXMainDocumentViewController &canvas);
    MVXCanvasZoom(const MVXCanvasZoom &) = delete;
    MVXCanvasZoom &operator=(const MVXCanvasZoom &) = delete;

    int level() const { return _level; }
    double factor() const { return _factor; }
    // Applies and saves `level` (percent, 0: fit the current page; below 0
    // counts as 0), arranges the pages, keeps the current page in view and
    // announces MVXDocumentViewZoomChangedNotification.
    void setLevel(int level);
    void zoomIn();
    void zoomOut();
    void fitWindow();
    // The level the navigation bar's pop-up shows (the user chose it).
    void levelChosen();

private:
    MVXMainDocumentViewController &_canvas;
    int _level = 100;
    double _factor = 1.0;
};
