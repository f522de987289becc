#pragma once

#include <QObject>
#include <QVariantMap>

class MVXMainDocumentViewController;

// The page navigation of one canvas: the current page, which follows the
// document's MVXCurrentPageChangedNotification (scrolled into view when the
// announcement asks for it), the steps to the previous and next page, and
// the navigation bar's page count and arrows. Owned by the canvas, made once
// its navigation bar and scroll view exist. GUI thread only.
class MVXCanvasPageNavigation final : public QObject
{
    Q_OBJECT

public:
    explicit MVXCanvasPageNavigation(MVXMainDocumentViewController &canvas);

    qsizetype currentPage() const { return _currentPage; }
    // Scrolls the page at `index` with its margins into view; a page larger
    // than the window shows from its top-left corner.
    void scrollToPage(qsizetype index);
    // Announce the neighbour as the current page, to be scrolled into view;
    // nothing at either end. The current page changes when the announcement
    // comes back.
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
