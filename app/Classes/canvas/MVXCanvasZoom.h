#pragma once

#include <QList>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

class MVXCanvasArrangement;
class MVXCanvasNavigationBar;
class MVXDocumentScrollView;
class MVXPageViewController;
struct MVXCanvasEnvironment;

// The zoom of one canvas: a level from a fixed list (percent), or 0, which
// fits the current page into the window, and the factor the level comes to,
// always finite and positive. The zoom is the canvas view's transform only
// (scene units stay document points); a level is saved as the next canvas's
// and shown by the navigation bar's pop-up. Its inputs are given at
// construction. Owned by the canvas. GUI thread only.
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

    struct Inputs
    {
        // The canvas's services (the defaults the level is saved in, the
        // centre a new level is announced on); they outlive the zoom.
        const MVXCanvasEnvironment *environment = nullptr;
        // The name a new level is announced in (the canvas); it outlives the zoom.
        QObject *sender = nullptr;
        // The navigation bar, whose pop-up shows and chooses the level, and
        // the scrolling canvas, whose transform the zoom is; they may go first.
        MVXCanvasNavigationBar *bar = nullptr;
        MVXDocumentScrollView *scrollView = nullptr;
        // Where the pages lie: the room to fit into, placed again at a new
        // factor; it outlives the zoom.
        MVXCanvasArrangement *arrangement = nullptr;
        // The current page's controller, which fitting fits; nullptr: none.
        std::function<const MVXPageViewController *()> currentPage;
        // The pages were placed at a new factor: the current page is brought into view.
        std::function<void()> showCurrentPage;
    };

    explicit MVXCanvasZoom(Inputs inputs);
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
    // While fitting, a page of another paper size (a new paper size, roll
    // width or printer) is fitted again, as a new window size is. Called once
    // the pages are placed anew.
    void followPaper();

private:
    Inputs _inputs;
    QPointer<MVXCanvasNavigationBar> _bar;
    QPointer<MVXDocumentScrollView> _scrollView;
    int _level = 100;
    double _factor = 1.0;
    // The paper size of the page fitted last.
    QSizeF _fittedPaper;
};
