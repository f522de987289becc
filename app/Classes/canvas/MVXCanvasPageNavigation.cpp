/*
 * Keeps the index of the canvas's current page and brings the scroll position, the page bar and
 * the rulers in line with it. The buttons and setCurrentPage do not change the index themselves:
 * they post a notification for the document, and activePageChanged, which observes it, does the
 * update. A page change announced elsewhere for the same document therefore takes the same path.
 * After the page list changes, pagesChanged has to run so that index and bar follow.
 */
#include "canvas/MVXCanvasPageNavigation.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationCenter.h"

#include <QLabel>
#include <QToolButton>

#include <utility>

MVXCanvasPageNavigation::MVXCanvasPageNavigation(Inputs inputs)
    : _inputs(std::move(inputs)), _document(_inputs.document), _bar(_inputs.bar), _scrollView(_inputs.scrollView)
{
    if (_bar) {
        connect(_bar->previousPageButton(), &QToolButton::clicked, this, &MVXCanvasPageNavigation::previousPage);
        connect(_bar->nextPageButton(), &QToolButton::clicked, this, &MVXCanvasPageNavigation::nextPage);
    }
    if (_document)
        _inputs.environment->notificationCenter->addObserver(
            this, MVXCurrentPageChangedNotification, _document,
            [this](const platform::Notification &n) { activePageChanged(n.userInfo); });
}

void MVXCanvasPageNavigation::scrollToPage(qsizetype index)
{
    const MVXPageViewController *controller =
        index >= 0 && index < pageCount() ? (*_inputs.pages)[size_t(index)].get() : nullptr;
    if (!controller || !controller->pageView() || !_scrollView)
        return;
    const MVXEdgeInsets insets = MVXCanvasArrangement::documentEdgeInsets();
    const QRectF frame = controller->pageView()->frame().adjusted(-insets.left, -insets.top, insets.right,
                                                                  insets.bottom);
    // Viewport pixels become document points: 800 pixels at factor 2 are 400 points.
    const QSizeF viewport = QSizeF(_scrollView->viewport()->size()) / _inputs.zoom->factor();
    // A page larger than the window is cut to the window's size from its top left corner, so that
    // corner is what comes into view.
    _scrollView->ensureVisible(QRectF(frame.topLeft(), frame.size().boundedTo(viewport)), 0, 0);
}

void MVXCanvasPageNavigation::setCurrentPage(qsizetype index)
{
    if (index >= 0 && index < pageCount())
        announceWithScrolling(index);
}

void MVXCanvasPageNavigation::nextPage()
{
    // On the last page this index equals the page count, and setCurrentPage drops it, as it drops
    // −1 from previousPage.
    setCurrentPage(_currentPage + 1);
}

void MVXCanvasPageNavigation::previousPage()
{
    setCurrentPage(_currentPage - 1);
}

void MVXCanvasPageNavigation::pagesChanged()
{
    const qsizetype count = pageCount();
    // With index 4 and three pages left, page 2 is announced; with no pages the index stays.
    if (_currentPage >= count && count > 0)
        announceWithScrolling(count - 1);
    updateBar();
}

void MVXCanvasPageNavigation::activePageChanged(const QVariantMap &userInfo)
{
    // A missing index converts to 0 with ok false, so it is not mistaken for the first page.
    bool ok = false;
    const qsizetype index = userInfo.value(MVXPageIndexKey).toLongLong(&ok);
    // An announcement that names no page of the canvas leaves the current page as it is.
    if (ok && index >= 0 && index < pageCount()) {
        // Compared before the index is overwritten; announcing the current page again still
        // scrolls and updates the bar, but emits no signal.
        const bool changed = index != _currentPage;
        _currentPage = index;
        if (userInfo.value(MVXUpdateScrollPositionKey).toBool())
            scrollToPage(index);
        updateBar();
        _inputs.rulers->update();
        if (changed)
            emit currentPageChanged(index);
    }
    // Keys typed next go to the canvas.
    if (_scrollView)
        _scrollView->setFocus(Qt::OtherFocusReason);
}

void MVXCanvasPageNavigation::announceWithScrolling(qsizetype index)
{
    _inputs.environment->notificationCenter->post(
        MVXCurrentPageChangedNotification, _document,
        {{MVXPageIndexKey, qlonglong(index)}, {MVXUpdateScrollPositionKey, true}});
}

void MVXCanvasPageNavigation::updateBar()
{
    if (!_bar)
        return;
    const qsizetype count = pageCount();
    _bar->pageCountInfoField()->setText(tr("Page %1 of %2").arg(_currentPage + 1).arg(count));
    _bar->previousPageButton()->setEnabled(_currentPage > 0);
    _bar->nextPageButton()->setEnabled(_currentPage < count - 1);
}
