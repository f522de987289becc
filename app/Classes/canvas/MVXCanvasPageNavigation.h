#pragma once

#include "editing/MVXPageNavigation.h"

#include <QVariantMap>

class MVXMainDocumentViewController;

// The page navigation of one canvas: the current page, the steps to the
// previous and next page, and the navigation bar's page count and arrows.
// Owned by the canvas, made once its navigation bar and scroll view exist.
//
// The pages and the page commands of the canvas speak of the current page
// through the document's MVXCurrentPageChangedNotification on the canvas's
// notification centre: a page the user clicks announces itself there, and
// every change made here is announced there too. The navigation takes each
// announcement that names a page of the canvas (scrolled into view when the
// announcement asks for it); palettes follow currentPageChanged() instead.
// GUI thread only.
class MVXCanvasPageNavigation final : public MVXPageNavigation
{
    Q_OBJECT

public:
    explicit MVXCanvasPageNavigation(MVXMainDocumentViewController &canvas);

    qsizetype currentPage() const override { return _currentPage; }
    // Announced as above.
    void setCurrentPage(qsizetype index) override;
    // Scrolls the page at `index` with its margins into view; a page larger
    // than the window shows from its top-left corner.
    void scrollToPage(qsizetype index);
    // The neighbour becomes the current page, scrolled into view; nothing at
    // either end.
    void nextPage();
    void previousPage();
    // The canvas rebuilt its pages: a current page past the last becomes the
    // last (announced, scrolled into view), and the bar shows the new count.
    void pagesChanged();

private:
    void activePageChanged(const QVariantMap &userInfo);
    void announceWithScrolling(qsizetype index);
    void updateBar();

    MVXMainDocumentViewController &_canvas;
    qsizetype _currentPage = 0;
};
