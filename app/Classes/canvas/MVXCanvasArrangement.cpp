#include "canvas/MVXCanvasArrangement.h"

#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"

#include "platform/Assert.h"

#include <QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace {

// Whole points inside the rectangle: minimum edges up, maximum edges down.
// Edges within rounding noise of a whole point count as on it, so that a page
// of 595.2756 points placed at 39.7244 still ends at 635.
QRectF integralInwards(const QRectF &rect)
{
    constexpr double noise = 1e-6;
    const double left = std::ceil(rect.left() - noise);
    const double top = std::ceil(rect.top() - noise);
    const double right = std::floor(rect.right() + noise);
    const double bottom = std::floor(rect.bottom() + noise);
    return QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

// A floating value as a count for unsigned arithmetic: negative, NaN and
// infinite values (a window without room) count as 0.
quint64 wholeCount(double value)
{
    return std::isfinite(value) && value > 0.0 ? quint64(value) : 0u;
}

} // namespace

MVXEdgeInsets MVXCanvasArrangement::documentEdgeInsets()
{
    return MVXEdgeInsets{15.0, 15.0, 15.0, 15.0};
}

MVXCanvasArrangement::MVXCanvasArrangement(Inputs inputs)
    : _inputs(std::move(inputs)), _document(_inputs.document), _scrollView(_inputs.scrollView)
{
}

QSizeF MVXCanvasArrangement::availableScrollFrameSize() const
{
    if (!_scrollView)
        return QSizeF();
    const MVXRulerView *ruler = _scrollView->rulersVisible() ? _scrollView->verticalRuler() : nullptr;
    return QSizeF(_scrollView->width() - _scrollView->verticalScrollerWidth() - (ruler ? ruler->width() : 0),
                  _scrollView->height());
}

QRectF MVXCanvasArrangement::rectForDocument()
{
    const MVXEdgeInsets insets = documentEdgeInsets();
    const QSizeF available = availableScrollFrameSize();
    const QSizeF pageSize = _document ? _document->pageSize() : QSizeF();
    const double cellWidth = insets.left + pageSize.width() + insets.right;
    const double zoom = _inputs.zoomFactor();
    if (_inputs.isRollPaper()) {
        _pagesArrangedVertically = 1;
    } else {
        const quint64 cell = wholeCount(cellWidth);
        quint64 columns = cell > 0 ? wholeCount(available.width() / zoom) / cell : 0u;
        columns = std::min<quint64>(columns, quint64(pageCount()));
        _pagesArrangedVertically = qsizetype(std::max<quint64>(columns, 1u));
    }
    const QRectF last = _inputs.pages->empty() ? QRectF() : frameForPage(_inputs.pages->back().get());
    double height = last.bottom() + insets.bottom + 30.0 / zoom;
    if (_inputs.isRollPaper())
        height += MVXPageView::rollEdgeHeight();
    return QRectF(0.0, 0.0, cellWidth * double(_pagesArrangedVertically), height);
}

qsizetype MVXCanvasArrangement::indexOfPage(const MVXPageViewController *controller) const
{
    // A page arranged before is where the arrangement found it, if it is
    // still there; the canvas appends the pages it makes since.
    const auto &pages = *_inputs.pages;
    const qsizetype arranged = _arrangedIndexes.value(controller, -1);
    if (arranged >= 0 && arranged < pageCount() && pages[size_t(arranged)].get() == controller)
        return arranged;
    const auto found = std::find_if(pages.rbegin(), pages.rend(),
                                    [controller](const auto &page) { return page.get() == controller; });
    return found == pages.rend() ? -1 : qsizetype(pages.rend() - found) - 1;
}

double MVXCanvasArrangement::rollPageHeight(qsizetype index) const
{
    const MVXPageViewController *controller =
        index >= 0 && index < pageCount() ? (*_inputs.pages)[size_t(index)].get() : nullptr;
    const MVXPage *page = controller ? controller->page() : nullptr;
    const double needed = !page ? 0.0
                                : (_inputs.roll->followingCellViews() ? controller->cells().neededHeightOfCellViews()
                                                                      : page->neededHeight());
    const double minimum = _document ? _document->minimumPageSize().height() : 0.0;
    return std::max(needed, minimum) + (controller ? controller->rollEdgeHeight() : 0u);
}

double MVXCanvasArrangement::rollPageTop(qsizetype index) const
{
    // Each page advances by the height it really takes, so that pages
    // taller than they need (the paper's minimum, the torn edge) do not
    // overlap the next.
    const MVXEdgeInsets insets = documentEdgeInsets();
    if (!_newPagesInOrder) {
        double y = insets.top;
        for (qsizetype i = 0; i < index; ++i)
            y += insets.top + insets.bottom + rollPageHeight(i);
        return y;
    }
    // Each top is the one before plus that page's height as it is when
    // first asked; the arrangement after the rebuild measures every page.
    std::vector<double> &tops = *_newPagesInOrder;
    while (qsizetype(tops.size()) <= index) {
        const qsizetype above = qsizetype(tops.size()) - 1;
        tops.push_back(above < 0 ? insets.top : tops.back() + insets.top + insets.bottom + rollPageHeight(above));
    }
    return tops[size_t(index)];
}

MVXCanvasArrangement::NewPagesInOrder::NewPagesInOrder(MVXCanvasArrangement &arrangement)
    : _arrangement(arrangement)
{
    _arrangement._newPagesInOrder.emplace();
}

MVXCanvasArrangement::NewPagesInOrder::~NewPagesInOrder()
{
    _arrangement._newPagesInOrder.reset();
}

bool MVXCanvasArrangement::arrangedAsRoll() const
{
    return _arrangedRollHeights.size() == _inputs.pages->size();
}

bool MVXCanvasArrangement::rollPageHeightChanged(qsizetype index) const
{
    const double height = rollPageHeight(index);
    return !arrangedAsRoll() || height != _arrangedRollHeights[size_t(index)];
}

void MVXCanvasArrangement::placeRollPageAhead(qsizetype index)
{
    const MVXPageViewController *controller =
        index >= 0 && index < pageCount() ? (*_inputs.pages)[size_t(index)].get() : nullptr;
    if (!controller || !arrangedAsRoll() || index <= _placedAhead || _arrangedIndexes.value(controller, -1) != index)
        return;
    // The first page placed ahead lies where the pages above it, which kept
    // their heights, put it; each next one below the pages before it, in
    // the heights they have now, as the arrangement will add them up.
    double top = _arrangedRollTops[size_t(index)];
    if (_placedAhead >= 0) {
        const MVXEdgeInsets insets = documentEdgeInsets();
        top = _arrangedRollTops[size_t(_placedAhead)];
        for (qsizetype above = _placedAhead; above < index; ++above)
            top += insets.top + insets.bottom
                   + (above == _placedAhead ? _arrangedRollHeights[size_t(above)] : rollPageHeight(above));
    }
    _arrangedRollTops[size_t(index)] = top;
    _arrangedRollHeights[size_t(index)] = rollPageHeight(index);
    _placedAhead = index;
    const bool arranging = std::exchange(_arranging, true);
    (*_inputs.pages)[size_t(index)]->resizePageViewToFitDocument();
    _arranging = arranging;
}

QRectF MVXCanvasArrangement::frameForPage(const MVXPageViewController *controller) const
{
    const qsizetype index = indexOfPage(controller);
    FOLVIO_CHECK(index >= 0, "frame for unexpected page view controller", return QRectF());
    const MVXEdgeInsets insets = documentEdgeInsets();
    const double boundsWidth = _inputs.documentView->size().width();
    const QSizeF pageSize = _document ? _document->pageSize() : QSizeF();
    const double pw = pageSize.width();
    if (_inputs.isRollPaper()) {
        const double x = std::max((boundsWidth - (pw + insets.left + insets.right)) / 2.0, insets.left);
        // The page views lie where the last arrangement put them.
        if (_arranging || (arrangedAsRoll() && !_newPagesInOrder))
            return integralInwards(QRectF(x, _arrangedRollTops[size_t(index)], pw,
                                          _arrangedRollHeights[size_t(index)]));
        return integralInwards(QRectF(x, rollPageTop(index), pw, rollPageHeight(index)));
    }
    const qsizetype columns = std::max<qsizetype>(_pagesArrangedVertically, 1);
    const qsizetype column = index % columns;
    const qsizetype row = index / columns;
    const double margin =
        std::max(0.0, (boundsWidth - double(columns) * (pw + insets.left + insets.right)) / 2.0);
    const double x = margin + double(column) * pw + double(column) * (insets.left + insets.right) + insets.left;
    const double y = insets.top + double(row) * (pageSize.height() + insets.bottom);
    return integralInwards(QRectF(x, y, pw, pageSize.height()));
}

std::pair<qsizetype, qsizetype> MVXCanvasArrangement::sheetPagesNear(const QRectF &area) const
{
    // Sheet pages lie in rows of one height: only the rows the area reaches
    // are looked at, so that the cost is the same in a document of any length.
    const MVXEdgeInsets insets = documentEdgeInsets();
    const double rowHeight = _document ? _document->pageSize().height() + insets.bottom : 0.0;
    if (!(rowHeight > 0.0))
        return {0, 0};
    const qsizetype columns = std::max<qsizetype>(_pagesArrangedVertically, 1);
    const qsizetype count = pageCount();
    const auto rowAt = [&](double y) { return std::clamp((y - insets.top) / rowHeight, -1.0, double(count)); };
    const qsizetype first = std::max<qsizetype>(0, (qsizetype(std::floor(rowAt(area.top()))) - 1) * columns);
    const qsizetype last = std::min(count, (qsizetype(std::ceil(rowAt(area.bottom()))) + 2) * columns);
    return {first, last};
}

void MVXCanvasArrangement::arrangeDocument()
{
    arrange(true);
}

void MVXCanvasArrangement::arrangeRollAfterCellsMoved()
{
    arrange(false);
}

void MVXCanvasArrangement::arrange(bool updateKeptGuides)
{
    // The heights of the pages do not change while they are placed: each is
    // measured once, and each page's top added up once.
    _arrangedIndexes.clear();
    _arrangedRollHeights.clear();
    _arrangedRollTops.clear();
    _placedAhead = -1;
    const MVXEdgeInsets insets = documentEdgeInsets();
    const auto &pages = *_inputs.pages;
    double top = insets.top;
    for (qsizetype index = 0; index < qsizetype(pages.size()); ++index) {
        _arrangedIndexes.insert(pages[size_t(index)].get(), index);
        if (!_inputs.isRollPaper())
            continue;
        _arrangedRollHeights.push_back(rollPageHeight(index));
        _arrangedRollTops.push_back(top);
        top += insets.top + insets.bottom + _arrangedRollHeights.back();
    }
    const bool arranging = std::exchange(_arranging, true);
    const QSizeF available = availableScrollFrameSize();
    const QRectF rect = rectForDocument();
    const double zoom = _inputs.zoomFactor();
    double width = rect.width() * zoom;
    if (available.width() > width)
        width = available.width();
    // The scene holds the document in points; the view's transform zooms it.
    const QRectF documentFrame(0.0, 0.0, width / zoom, rect.height());
    _inputs.documentView->setFrame(documentFrame);
    _inputs.scene->setSceneRect(documentFrame);
    // A page view whose size changes lays its page out again, its cut guides
    // too: only the others have their guides brought up to date here.
    QList<bool> laidOut;
    laidOut.reserve(qsizetype(pages.size()));
    for (const auto &controller : pages) {
        const MVXPageView *view = controller->pageView();
        const QSizeF before = view ? view->size() : QSizeF();
        controller->resizePageViewToFitDocument();
        laidOut << (view && view->size() != before);
    }
    for (const auto &controller : pages)
        controller->updateShowLayoutRects();
    for (qsizetype index = 0; updateKeptGuides && index < qsizetype(pages.size()); ++index)
        if (!laidOut.at(index))
            pages[size_t(index)]->cuts().update();
    _inputs.arranged();
    _arranging = arranging;
}
