#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MVXCanvasRoll;
class MVXDocument;
class MVXDocumentScrollView;
class MVXDocumentView;
class MVXPageViewController;
class QGraphicsScene;

// Where the pages of one canvas lie: on sheet paper side by side in as many
// centred columns as the window has room for at the current zoom, each row
// as tall as the document's page; on roll paper one below the other, each
// page as tall as its cells need (at least the paper's minimum) plus the
// torn edge. It sizes the scene and the document view to the pages and the
// window and places every page view.
//
// The pages, the document and the views come from the inputs given at
// construction. Frames are document points with whole-point edges. Owned by
// the canvas. GUI thread only.
class MVXCanvasArrangement final
{
public:
    // The margins around every page on the canvas: 15 on each side.
    static MVXEdgeInsets documentEdgeInsets();

    struct Inputs
    {
        // The document whose pages are placed; it may go first.
        MVXDocument *document = nullptr;
        // The scene and its document view, which hold the page views; they
        // outlive the arrangement.
        QGraphicsScene *scene = nullptr;
        MVXDocumentView *documentView = nullptr;
        // The scrolling canvas, whose room the pages fill; it may go first.
        MVXDocumentScrollView *scrollView = nullptr;
        // The canvas's page controllers in page order; the list outlives the arrangement.
        const std::vector<std::unique_ptr<MVXPageViewController>> *pages = nullptr;
        // While a cell is dragged, roll pages take the heights of the cell
        // views (MVXCanvasRoll::followingCellViews); it outlives the arrangement.
        const MVXCanvasRoll *roll = nullptr;
        // The pages are roll paper (the window's print settings, else the document).
        std::function<bool()> isRollPaper;
        // The zoom's factor, finite and positive.
        std::function<double()> zoomFactor;
        // The pages were placed: what lies over them follows.
        std::function<void()> arranged;
    };

    explicit MVXCanvasArrangement(Inputs inputs);
    MVXCanvasArrangement(const MVXCanvasArrangement &) = delete;
    MVXCanvasArrangement &operator=(const MVXCanvasArrangement &) = delete;

    // Room for the pages in the window, window points.
    QSizeF availableScrollFrameSize() const;
    // The pages' block on the canvas, document points (sets the column count).
    QRectF rectForDocument();
    // Sizes the scene and places every page view.
    void arrangeDocument();
    // The same after cells moved on a roll: a page that keeps its size
    // keeps its cut guides as they are (the moving pages' guides follow
    // their cells, the other pages' cells did not change).
    void arrangeRollAfterCellsMoved();
    // The page's paper rectangle on the canvas, document points; a null
    // rectangle for a controller that is not one of the pages. On a roll
    // arranged as one, where the arrangement put it.
    QRectF frameForPage(const MVXPageViewController *controller) const;

    // While the canvas rebuilds its pages (new pages' views made, each page
    // given its page), before the arrangement that places them all: a roll
    // page's frame lies below the page before it, whose top is kept, instead
    // of below every page above added up again. The frames given meanwhile
    // are only where the views wait for that arrangement.
    class NewPagesInOrder
    {
    public:
        explicit NewPagesInOrder(MVXCanvasArrangement &arrangement);
        ~NewPagesInOrder();
        NewPagesInOrder(const NewPagesInOrder &) = delete;
        NewPagesInOrder &operator=(const NewPagesInOrder &) = delete;

    private:
        MVXCanvasArrangement &_arrangement;
    };
    // Number of page columns of the last arrangement.
    qsizetype pagesArrangedVertically() const { return _pagesArrangedVertically; }
    // The sheet pages (first index, one past the last) in the rows that
    // `area` (document points) reaches, with one row more on each side for
    // the pages' edges; an empty range without pages or page height.
    std::pair<qsizetype, qsizetype> sheetPagesNear(const QRectF &area) const;

    // --- Roll paper
    // The pages were last arranged as a roll, as many as there are now.
    bool arrangedAsRoll() const;
    // The roll page at `index` needs another height than at the last
    // arrangement, or the pages were not arranged as a roll. The page is
    // measured either way, so that the next arrangement finds its height.
    bool rollPageHeightChanged(qsizetype index) const;
    // While cells move page after page, in page order: the roll page at
    // `index` needs another height or lies below one that does. It takes the
    // frame the arrangement after the move will give it now, so that a page
    // whose size changes lays itself out while its cells are at hand. The
    // arrangement after the move places every page all the same.
    void placeRollPageAhead(qsizetype index);

private:
    qsizetype pageCount() const { return qsizetype(_inputs.pages->size()); }
    qsizetype indexOfPage(const MVXPageViewController *controller) const;
    // Height of a roll page's frame: what the page needs, at least the paper's
    // minimum, plus the torn edge.
    double rollPageHeight(qsizetype index) const;
    // Top of a roll page's frame outside an arrangement, from the pages above.
    double rollPageTop(qsizetype index) const;
    // Places the pages; with `updateKeptGuides`, a page that keeps its size
    // has its cut guides brought up to date too.
    void arrange(bool updateKeptGuides);

    Inputs _inputs;
    QPointer<MVXDocument> _document;
    QPointer<MVXDocumentScrollView> _scrollView;
    qsizetype _pagesArrangedVertically = 1;
    // On roll paper, the height of each page at the last arrangement, and the
    // top of its frame.
    std::vector<double> _arrangedRollHeights;
    std::vector<double> _arrangedRollTops;
    // While the pages are arranged: each page controller's index. Every
    // page's frame is asked for many times then, and the heights and tops
    // above hold.
    QHash<const MVXPageViewController *, qsizetype> _arrangedIndexes;
    bool _arranging = false;
    // Within NewPagesInOrder: the roll page tops found so far, from the first.
    mutable std::optional<std::vector<double>> _newPagesInOrder;
    // The last page placed ahead since the last arrangement (−1: none).
    qsizetype _placedAhead = -1;
};
