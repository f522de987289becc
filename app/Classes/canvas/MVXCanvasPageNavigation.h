#pragma once

#include "editing/MVXPageNavigation.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <vector>

class MVXCanvasNavigationBar;
class MVXCanvasRulers;
class MVXCanvasZoom;
class MVXDocument;
class MVXDocumentScrollView;
class MVXPageViewController;
struct MVXCanvasEnvironment;

// The page navigation of one canvas: the current page, the steps to the
// previous and next page, and the navigation bar's page count and arrows.
// Its inputs are given at construction. Owned by the canvas.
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
    struct Inputs
    {
        // The canvas's services (the centre the current page is announced
        // on); they outlive the navigation.
        const MVXCanvasEnvironment *environment = nullptr;
        // The document whose current page it is, in whose name the current
        // page is announced; nullptr: none, nothing is heard. It may go first.
        MVXDocument *document = nullptr;
        // The bar with the page count and the arrows, and the scrolling
        // canvas; they may go first.
        MVXCanvasNavigationBar *bar = nullptr;
        MVXDocumentScrollView *scrollView = nullptr;
        // The canvas's page controllers in page order, its zoom and its
        // rulers, which show the current page; they outlive the navigation.
        const std::vector<std::unique_ptr<MVXPageViewController>> *pages = nullptr;
        const MVXCanvasZoom *zoom = nullptr;
        MVXCanvasRulers *rulers = nullptr;
    };

    explicit MVXCanvasPageNavigation(Inputs inputs);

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
    qsizetype pageCount() const { return qsizetype(_inputs.pages->size()); }

    Inputs _inputs;
    QPointer<MVXDocument> _document;
    QPointer<MVXCanvasNavigationBar> _bar;
    QPointer<MVXDocumentScrollView> _scrollView;
    qsizetype _currentPage = 0;
};
