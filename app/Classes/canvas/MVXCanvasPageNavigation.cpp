#include "canvas/MVXCanvasPageNavigation.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationCenter.h"

#include <QLabel>
#include <QToolButton>

MVXCanvasPageNavigation::MVXCanvasPageNavigation(MVXMainDocumentViewController &canvas) : _canvas(canvas)
{
    if (MVXCanvasNavigationBar *bar = _canvas.navigationBar()) {
        connect(bar->previousPageButton(), &QToolButton::clicked, this, &MVXCanvasPageNavigation::previousPage);
        connect(bar->nextPageButton(), &QToolButton::clicked, this, &MVXCanvasPageNavigation::nextPage);
    }
    if (MVXDocument *document = _canvas.document())
        _canvas.environment().notificationCenter->addObserver(
            this, MVXCurrentPageChangedNotification, document,
            [this](const platform::Notification &n) { activePageChanged(n.userInfo); });
}

void MVXCanvasPageNavigation::scrollToPage(qsizetype index)
{
    const MVXPageViewController *controller = _canvas.controllerForPageAtIndex(index);
    MVXDocumentScrollView *scrollView = _canvas.documentScrollView();
    if (!controller || !controller->pageView() || !scrollView)
        return;
    const MVXEdgeInsets insets = MVXCanvasArrangement::documentEdgeInsets();
    const QRectF frame = controller->pageView()->frame().adjusted(-insets.left, -insets.top, insets.right,
                                                                  insets.bottom);
    const QSizeF viewport = QSizeF(scrollView->viewport()->size()) / _canvas.zoom().factor();
    scrollView->ensureVisible(QRectF(frame.topLeft(), frame.size().boundedTo(viewport)), 0, 0);
}

void MVXCanvasPageNavigation::setCurrentPage(qsizetype index)
{
    if (index >= 0 && index < _canvas.getPageCount())
        announceWithScrolling(index);
}

void MVXCanvasPageNavigation::nextPage()
{
    setCurrentPage(_currentPage + 1);
}

void MVXCanvasPageNavigation::previousPage()
{
    setCurrentPage(_currentPage - 1);
}

void MVXCanvasPageNavigation::pagesChanged()
{
    const qsizetype count = _canvas.getPageCount();
    if (_currentPage >= count && count > 0)
        announceWithScrolling(count - 1);
    updateBar();
}

void MVXCanvasPageNavigation::activePageChanged(const QVariantMap &userInfo)
{
    bool ok = false;
    const qsizetype index = userInfo.value(MVXPageIndexKey).toLongLong(&ok);
    // An announcement that names no page of the canvas leaves the current page as it is.
    if (ok && index >= 0 && index < _canvas.getPageCount()) {
        const bool changed = index != _currentPage;
        _currentPage = index;
        if (userInfo.value(MVXUpdateScrollPositionKey).toBool())
            scrollToPage(index);
        updateBar();
        _canvas.rulers().update();
        if (changed)
            emit currentPageChanged(index);
    }
    _canvas.activateFirstResponder();
}

void MVXCanvasPageNavigation::announceWithScrolling(qsizetype index)
{
    _canvas.environment().notificationCenter->post(
        MVXCurrentPageChangedNotification, _canvas.document(),
        {{MVXPageIndexKey, qlonglong(index)}, {MVXUpdateScrollPositionKey, true}});
}

void MVXCanvasPageNavigation::updateBar()
{
    MVXCanvasNavigationBar *bar = _canvas.navigationBar();
    if (!bar)
        return;
    const qsizetype count = _canvas.getPageCount();
    bar->pageCountInfoField()->setText(tr("Page %1 of %2").arg(_currentPage + 1).arg(count));
    bar->previousPageButton()->setEnabled(_currentPage > 0);
    bar->nextPageButton()->setEnabled(_currentPage < count - 1);
}
