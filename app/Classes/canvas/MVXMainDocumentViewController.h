#pragma once

#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "editing/MVXEditingCanvas.h"
#include "layout/geometry/MVXEdgeInsets.h"
#include "views/MVXMainDocumentViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MVXAutocutBar;
class MVXCanvasArrangement;
class MVXCanvasKeys;
class MVXCanvasRoll;
class MVXCanvasWindow;
class MVXCanvasNavigationBar;
class MVXCanvasRulers;
class MVXCanvasZoom;
class MVXCanvasSelection;
class MVXCell;
class MVXCellManipulationHost;
class MVXCellViewController;
class MVXCanvasNode;
class MVXDocument;
class MVXDocumentScrollView;
class MVXDocumentView;
class MVXPage;
class MVXPageViewController;
class QGraphicsScene;
class QWidget;

// The canvas of one document window: a scrolling graphics view over a scene
// whose root node holds one page view per page of the document. The
// controller owns one page view controller per page, in page order (the
// pages of the first section, then those of the next, ...), rebuilds that
// list whenever the model announces a document-wide update and keeps the
// current page. On sheet paper a page's cell controllers are made once the
// view comes within a screen of the page or something asks for them, so that
// opening costs what the pages in view do; on a roll, whose pages' heights
// and cuts follow their cells, every page has them.
//
// It owns parts with one job each and keeps the wiring between them: where
// the pages lie (arrangement(): side by side in columns on sheet paper, one
// below the other on roll paper, the scene sized to them), the zoom
// (zoom()), the current page and the navigation bar (pageNavigation()), the
// rulers with their markers (rulers()), the alignment lines with the manual
// lines pulled out of the rulers (alignment()), the keys and panning
// (keys()), the cutting mode and the roll following moving cells (roll()),
// the selection (selection()) and the operations on the selected cells
// (operations()), which its commands, keys, cell views and tools reach
// directly. It turns marquees on the canvas background into selections on
// the pages.
//
// Scene units are document points.
// GUI thread only.
class MVXMainDocumentViewController : public QObject,
                                      public MVXDocumentViewDelegate,
                                      public MVXMainDocumentViewDelegate,
                                      public MVXPageThumbnailWriter,
                                      public MVXEditingCanvas
{
    Q_OBJECT

public:
    // Builds the canvas of `document`, which must outlive the controller or
    // announce its closing first. `environment`'s services outlive it too.
    MVXMainDocumentViewController(MVXDocument *document, const MVXCanvasEnvironment &environment);
    ~MVXMainDocumentViewController() override;

    MVXDocument *document() const override;
    // The window around the canvas (not owned; nullptr: none, or it went).
    // Without one the document says whether the pages are a roll.
    MVXCanvasWindow *windowController() const { return _windowController; }
    void setWindowController(MVXCanvasWindow *window);
    // The window is built: building the canvas leaves nothing to undo.
    void finishSetup();
    // Beside the canvas, each with a button that brings its sidebar back
    // through the window; the window shows each while its sidebar is folded.
    QWidget *showLeftSideBarButtonContainer() const { return _showLeftSideBarButtonContainer; }
    QWidget *showRightSideBarButtonContainer() const { return _showRightSideBarButtonContainer; }
    // The canvas widget (the scrolling canvas over its navigation bar). The
    // controller keeps owning it until a layout or parent takes it; the
    // scene stays with the controller.
    QWidget *view() const;
    MVXDocumentScrollView *documentScrollView() const;
    MVXCanvasNavigationBar *navigationBar() const;
    MVXDocumentView *documentView() const { return _documentView; }
    // The tools floating around the cell clicked last.
    MVXCellManipulationHost *cellManipulation() const { return _cellManipulation.get(); }
    // The selected cells, as model cells, and the current cell.
    MVXCanvasSelection &selection() override { return *_selection; }
    // The operations on the selected cells.
    MVXCellOperations &operations() override { return *_operations; }
    std::optional<MVXShownCell> shownCell(const MVXCell *cell) const override;

    // --- Pages
    QList<MVXPageViewController *> pageViewControllers() const;
    MVXPageViewController *controllerForPageAtIndex(qsizetype index) const;
    // The controller showing `page` (`cell`); nullptr when there is none.
    MVXPageViewController *controllerForPage(const MVXPage *page) const;
    MVXCellViewController *controllerForCell(const MVXCell *cell) const;
    MVXPageViewController *currentPageViewController() const;
    // Rebuilds the page controllers from the model, then arranges them.
    void refreshView();

    // The window changed size: arrange again, or fit again while fitting.
    void scrollFrameChanged();
    bool showsLayoutRectangles() const { return _showsLayoutRectangles; }
    void setShowsLayoutRectangles(bool show);
    // Whether the pages are roll paper: the window's print settings, else the document.
    bool isRollPaper() const;

    // --- The parts, each with one job
    // Where the pages lie.
    MVXCanvasArrangement &arrangement() { return *_arrangement; }
    MVXCanvasZoom &zoom() { return *_zoom; }
    // The current page and the navigation bar.
    MVXCanvasPageNavigation &pageNavigation() override { return *_pageNavigation; }
    // The rulers with the markers of the cell clicked last.
    MVXCanvasRulers &rulers() { return *_rulers; }
    // The alignment lines: the snapping of moved and resized cells and the
    // manual lines pulled out of the rulers.
    MVXCanvasAlignment &alignment() override { return *_alignment; }
    // The automatic-cut bar, the cutting mode and the roll's pages following moving cells.
    MVXCanvasRoll &roll() { return *_roll; }
    // The keys of the canvas and panning with Space held.
    MVXCanvasKeys &keys() { return *_keys; }

    // --- MVXMainDocumentViewDelegate
    // Each page selects the cells the rectangle touches.
    void selectionRectChanged(const QRectF &rect) override;
    // The selected cell nearest to the point becomes the clicked one and the
    // page under the point the current page.
    void mouseReleasedAfterSelectionAt(const QPointF &point) override;

    // --- MVXDocumentViewDelegate
    QRectF frameForPage(const MVXPageViewController *controller) const override;
    qsizetype indexOfPage(const MVXPageViewController *controller) const override;
    qsizetype getPageCount() const override;
    bool canAddOrDeletePageAtIndex(qsizetype index) const override;
    bool shouldShowLayoutRects() const override { return _showsLayoutRectangles; }
    bool pageCellsMayWait() const override;
    QList<MVXCellViewController *> getAllSelectedCells() const override;

    const MVXCanvasEnvironment &environment() const override { return _environment; }

    // The cell clicked last that is still selected; nullptr: none.
    MVXCellViewController *currentCell() const;

    // The number of cells with a picture, over all pages.
    qsizetype getUsedImageCount() const override;
    // The clean picture of the page at `index` (the page overview, a print
    // job's preview): at 72 dpi, or as large as fits into `bounds` (device
    // pixels) when they are given. A null image for an index outside the
    // pages. From any thread: the index is looked up and the page drawn on the
    // GUI thread while the caller waits, so a page that went meanwhile gives a
    // null image. The canvas must outlive the call.
    QImage thumbnailImageForPageAtIndex(qsizetype index, const QSize &bounds = QSize()) const override;
    // The page's preview stored at the last save while it is still the page
    // (MVXPageViewController::savedPreview), else null. GUI thread only.
    QImage currentPictureForPageAtIndex(qsizetype index, const QSize &size, double devicePixelRatio) override;

    // --- MVXPageThumbnailWriter
    void savePageThumbnails() override;

private:
    void observeDocument();
    void observeSelection();
    void selectNearestCellAt(const QPointF &point);
    void closingDocument();
    // Crop to fit or rotate to fit changed: every picture not sized or
    // turned by hand fits its cell anew, as one change of the cells.
    void fitPicturesAnew();
    // Keys typed now reach the canvas: it takes the keyboard focus in its window.
    void activateFirstResponder();
    // The pages within a screen of `visible` (scene coordinates, what the
    // view is about to paint or point into) make the cells they let wait.
    void loadCellsNear(const QRectF &visible);
    // Orders the page controllers as `pages`: a page's controller stays its
    // own; the others and new ones take the remaining pages; the ones left
    // over follow the last page.
    void placeControllersOfPages(const QList<MVXPage *> &pages);
    // Runs `operation` on every page controller, in page order.
    void forEachPage(const std::function<void(MVXPageViewController &)> &operation) const;

    MVXCanvasEnvironment _environment;
    QPointer<MVXDocument> _document;
    std::unique_ptr<QGraphicsScene> _scene;
    MVXDocumentView *_documentView = nullptr; // owned by the scene
    QPointer<QWidget> _canvasWidget;
    QPointer<MVXDocumentScrollView> _scrollView;
    QPointer<MVXCanvasNavigationBar> _navigationBar;
    QPointer<MVXAutocutBar> _autocutBar;
    MVXCanvasWindow *_windowController = nullptr;
    QPointer<QWidget> _showLeftSideBarButtonContainer;
    QPointer<QWidget> _showRightSideBarButtonContainer;
    std::unique_ptr<MVXCellManipulationHost> _cellManipulation;
    std::vector<std::unique_ptr<MVXPageViewController>> _pageViewControllers;
    std::unique_ptr<MVXCanvasZoom> _zoom;
    std::unique_ptr<MVXCanvasPageNavigation> _pageNavigation;
    std::unique_ptr<MVXCanvasRulers> _rulers;
    bool _showsLayoutRectangles = true;
    std::unique_ptr<MVXCanvasSelection> _selection;
    std::unique_ptr<MVXCellOperations> _operations;
    std::unique_ptr<MVXCanvasAlignment> _alignment;
    std::unique_ptr<MVXCanvasRoll> _roll;
    std::unique_ptr<MVXCanvasArrangement> _arrangement;
    std::unique_ptr<MVXCanvasKeys> _keys;
};
