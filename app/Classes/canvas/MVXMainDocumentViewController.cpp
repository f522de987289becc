#include "canvas/MVXMainDocumentViewController.h"

#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasCommands.h"
#include "canvas/MVXCanvasKeys.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXCanvasWindow.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXCellManipulationHost.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXPageCommands.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXBackgroundDropTarget.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXCanvasSelection.h"
#include "scene/MVXCanvasNode.h"
#include "scene/MVXScheduler.h"
#include "views/MVXAutocutBar.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/alignment/MVXAutoAlignmentController.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Observation.h"

#include <QComboBox>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHash>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A strip beside the canvas with one button at its top, hidden at first.
QWidget *sidebarButtonContainer(const QString &name, Qt::ArrowType arrow, const QString &toolTip,
                                std::function<void()> clicked)
{
    auto *container = new QWidget;
    container->setObjectName(name);
    auto *button = new QToolButton(container);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    QObject::connect(button, &QToolButton::clicked, container, std::move(clicked));
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 2, 0, 2);
    column->addWidget(button);
    column->addStretch(1);
    container->hide();
    return container;
}

} // namespace

MVXMainDocumentViewController::MVXMainDocumentViewController(MVXDocument *document,
                                                             const MVXCanvasEnvironment &environment)
    : _environment(environment), _document(document), _scene(std::make_unique<QGraphicsScene>()),
      _selection(std::make_unique<MVXCanvasSelection>()), _operations(std::make_unique<MVXCellOperations>(*this))
{
    _showsLayoutRectangles = _environment.defaults->boolValue(MVXPreferencesLayoutRectanglesVisible);
    // All pages hang under the one document view, so a spatial index of the
    // scene would narrow nothing (every lookup starts at that one item) and
    // would only cost its upkeep as cells move; lookups skip pages out of
    // view instead (MVXPageView).
    _scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    _documentView = new MVXDocumentView;
    _documentView->setDelegate(this);
    _scene->addItem(_documentView);
    _alignment = std::make_unique<MVXCanvasAlignment>(*this);
    // The document view owns its drop target.
    new MVXBackgroundDropTarget(*this);
    _canvasWidget = new QWidget;
    _scrollView = new MVXDocumentScrollView(_scene.get(), _canvasWidget);
    _scrollView->setAutoscrollScheduler(_environment.scheduler);
    _navigationBar = new MVXCanvasNavigationBar(MVXCanvasZoom::levels(), _canvasWidget);
    _autocutBar = new MVXAutocutBar(_canvasWidget);
    // Shown on roll paper only (MVXCanvasRoll::rollpaperChanged).
    _autocutBar->hide();
    _roll = std::make_unique<MVXCanvasRoll>(
        _document,
        MVXCanvasRoll::Inputs{
            &_environment, _autocutBar, [this] { return isRollPaper(); }, [this] { return pageViewControllers(); },
            [this]() -> const MVXCellViewController * { return _rulers ? _rulers->markedCell() : nullptr; },
            [this] { _arrangement->arrangeDocument(); }, [this] { _arrangement->arrangeRollAfterCellsMoved(); },
            [this] { return _arrangement->arrangedAsRoll(); },
            [this](qsizetype index) { return _arrangement->rollPageHeightChanged(index); },
            [this](qsizetype index) { _arrangement->placeRollPageAhead(index); }});
    _arrangement = std::make_unique<MVXCanvasArrangement>(MVXCanvasArrangement::Inputs{
        _document, _scene.get(), _documentView, _scrollView, &_pageViewControllers, _roll.get(),
        [this] { return isRollPaper(); }, [this] { return _zoom->factor(); },
        [this] {
            _alignment->refreshManualLines();
            _rulers->update();
            if (_cellManipulation)
                _cellManipulation->pagesPlaced();
        }});
    // The buttons that bring a folded sidebar back sit at the canvas's sides.
    _showLeftSideBarButtonContainer = sidebarButtonContainer(
        QStringLiteral("showLeftSideBarButtonContainer"), Qt::RightArrow, tr("Show Left Sidebar"), [this] {
            if (_windowController)
                _windowController->showLeftSidebar();
        });
    _showRightSideBarButtonContainer = sidebarButtonContainer(
        QStringLiteral("showRightSideBarButtonContainer"), Qt::LeftArrow, tr("Show Right Sidebar"), [this] {
            if (_windowController)
                _windowController->showRightSidebar();
        });
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_showLeftSideBarButtonContainer);
    row->addWidget(_scrollView, 1);
    row->addWidget(_showRightSideBarButtonContainer);
    auto *layout = new QVBoxLayout(_canvasWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row, 1);
    layout->addWidget(_autocutBar);
    layout->addWidget(_navigationBar);
    _scrollView->addRulersWithOrigin(QPointF(15.0, 15.0), *_environment.notificationCenter);
    _scrollView->setRulersVisible(_environment.defaults->boolValue(MVXPreferencesRulersVisible));
    connect(_scrollView, &MVXDocumentScrollView::frameResized, this,
            &MVXMainDocumentViewController::scrollFrameChanged);
    connect(_scrollView, &MVXDocumentScrollView::areaNeeded, this, &MVXMainDocumentViewController::loadCellsNear);
    _zoom = std::make_unique<MVXCanvasZoom>(MVXCanvasZoom::Inputs{
        &_environment, this, _navigationBar, _scrollView, _arrangement.get(),
        [this] { return currentPageViewController(); },
        [this] { _pageNavigation->scrollToPage(_pageNavigation->currentPage()); }});
    connect(_navigationBar->zoomButton(), &QComboBox::activated, this, [this] { _zoom->levelChosen(); });
    _rulers = std::make_unique<MVXCanvasRulers>(MVXCanvasRulers::Inputs{
        _selection.get(), _arrangement.get(), _scrollView, [this] { return currentPageViewController(); },
        [this](const MVXCell *cell) { return controllerForCell(cell); }, [this] { scrollFrameChanged(); }});
    _pageNavigation = std::make_unique<MVXCanvasPageNavigation>(MVXCanvasPageNavigation::Inputs{
        &_environment, _document, _navigationBar, _scrollView, &_pageViewControllers, _zoom.get(), _rulers.get()});
    refreshView();
    observeDocument();
    // Without a document the canvas hears no keys of its own; its window still passes it those it does not use.
    _keys = std::make_unique<MVXCanvasKeys>(MVXCanvasKeys::Inputs{
        _document ? _scrollView.data() : nullptr, _operations.get(), _environment.actions,
        [this] { return currentCell(); }, [this] { return _cellManipulation.get(); }});
    _roll->rollpaperChanged(std::nullopt);
    _zoom->setLevel(_environment.defaults->intValue(MVXPreferencesZoomLevel));
    MVXCanvasCommands::install(*_environment.actions, *this);
    MVXPageCommands::install(*_environment.actions, *this);
    _cellManipulation = std::make_unique<MVXCellManipulationHost>(*this);
    // Once the window around the canvas is up, typed keys go to the canvas.
    _environment.scheduler->later(QStringLiteral("MVXMainDocumentViewController.activateFirstResponder.%1")
                                      .arg(quintptr(this)),
                                  1.0, this, [this] { activateFirstResponder(); });
}

MVXMainDocumentViewController::~MVXMainDocumentViewController()
{
    // Cells deselected as their pages go tell nothing to a canvas on its way out.
    _environment.notificationCenter->removeObserver(this);
    _selection->blockSignals(true);
    _documentView->setDelegate(nullptr);
    _cellManipulation.reset();
    // The scene goes through its items first, from the one document view
    // down; the page and cell controllers hold their views through guarded
    // pointers and find them gone. Deleted one by one, each view would leave
    // the scene's list of every item, kept in address order, by moving the
    // items behind it: a canvas of n items closed in n²/2 moves. Cleared, the
    // scene drops that list first.
    _scene->clear();
    _pageViewControllers.clear();
    // Deleting the views sends events from widgets half destroyed: the keys let go of them first.
    _keys.reset();
    if (_canvasWidget && !_canvasWidget->parent())
        delete _canvasWidget.data();
    _scene.reset();
}

MVXDocument *MVXMainDocumentViewController::document() const
{
    return _document;
}

QWidget *MVXMainDocumentViewController::view() const
{
    return _canvasWidget;
}

MVXCanvasNavigationBar *MVXMainDocumentViewController::navigationBar() const
{
    return _navigationBar;
}

MVXDocumentScrollView *MVXMainDocumentViewController::documentScrollView() const
{
    return _scrollView;
}

void MVXMainDocumentViewController::observeDocument()
{
    if (!_document)
        return;
    platform::NotificationCenter &center = *_environment.notificationCenter;
    center.addObserver(this, MVXDocumentModelUpdatedNotification, _document,
                       [this](const platform::Notification &) { refreshView(); });
    center.addObserver(this, MVXClosingDocumentNotification, _document,
                       [this](const platform::Notification &) { closingDocument(); });
    for (const QString &fit : {gen::MVXDocumentAttributes::scaleToFit, gen::MVXDocumentAttributes::rotateToFit})
        store::observe(this, _document, fit, {}, [this](const store::Change &) { fitPicturesAnew(); });
    observeSelection();
    _roll->followDocument();
}

void MVXMainDocumentViewController::closingDocument()
{
    _environment.notificationCenter->removeObserver(this, MVXDocumentModelUpdatedNotification, _document);
    store::removeObserver(this, _document);
}

void MVXMainDocumentViewController::fitPicturesAnew()
{
    // Undone or redone, the switch comes back with the placements its step
    // stored: fitted again, the pictures would not be as they were.
    const platform::UndoManager *undo = MVXModelUndo::undoManager(_document);
    if (undo && (undo->isUndoing() || undo->isRedoing()))
        return;
    _operations->beginGlobalUpdatingCells();
    _operations->performOnAllCells(
        [](MVXCellViewController &cell, double) { cell.picture().cropOrRotateToFitChanged(); });
    _operations->endGlobalUpdatingCells();
}

// --- Pages

QList<MVXPageViewController *> MVXMainDocumentViewController::pageViewControllers() const
{
    QList<MVXPageViewController *> controllers;
    for (const auto &controller : _pageViewControllers)
        controllers << controller.get();
    return controllers;
}

MVXPageViewController *MVXMainDocumentViewController::controllerForPageAtIndex(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(_pageViewControllers.size()))
        return nullptr;
    return _pageViewControllers[size_t(index)].get();
}

MVXPageViewController *MVXMainDocumentViewController::controllerForPage(const MVXPage *page) const
{
    if (!page)
        return nullptr;
    // The page's index finds it at once while the pages are as the model has them.
    if (MVXPageViewController *controller = controllerForPageAtIndex(page->pageIndex());
        controller && controller->page() == page)
        return controller;
    for (const auto &controller : _pageViewControllers)
        if (controller->page() == page)
            return controller.get();
    return nullptr;
}

MVXCellViewController *MVXMainDocumentViewController::controllerForCell(const MVXCell *cell) const
{
    const MVXPageViewController *page = cell ? controllerForPage(cell->page()) : nullptr;
    return page ? page->cells().controllerForCell(cell) : nullptr;
}

std::optional<MVXShownCell> MVXMainDocumentViewController::shownCell(const MVXCell *cell) const
{
    const MVXCellViewController *controller = controllerForCell(cell);
    return controller ? std::optional(controller->shown()) : std::nullopt;
}

MVXPageViewController *MVXMainDocumentViewController::currentPageViewController() const
{
    const qsizetype current = _pageNavigation->currentPage();
    return controllerForPageAtIndex(current < getPageCount() ? current : 0);
}

QRectF MVXMainDocumentViewController::frameForPage(const MVXPageViewController *controller) const
{
    return _arrangement->frameForPage(controller);
}

qsizetype MVXMainDocumentViewController::indexOfPage(const MVXPageViewController *controller) const
{
    for (size_t i = 0; i < _pageViewControllers.size(); ++i) {
        if (_pageViewControllers[i].get() == controller)
            return qsizetype(i);
    }
    return -1;
}

qsizetype MVXMainDocumentViewController::getPageCount() const
{
    return qsizetype(_pageViewControllers.size());
}

bool MVXMainDocumentViewController::isRollPaper() const
{
    if (_windowController)
        return _windowController->isRollPaper();
    return _document && _document->isRollPaper();
}

bool MVXMainDocumentViewController::pageCellsMayWait() const
{
    return !isRollPaper() && !(_document && _document->isRollPaper());
}

void MVXMainDocumentViewController::loadCellsNear(const QRectF &visible)
{
    if (!_document || !pageCellsMayWait())
        return;
    // A screen around what is in view, so that the pages scrolled to next
    // have their cells when they show.
    const QRectF near = visible.adjusted(-visible.width(), -visible.height(), visible.width(), visible.height());
    const auto [first, last] = _arrangement->sheetPagesNear(near);
    for (qsizetype index = first; index < last; ++index) {
        MVXPageViewController &controller = *_pageViewControllers[size_t(index)];
        if (!controller.cells().waiting())
            continue;
        if (const MVXPageView *view = controller.pageView(); view && view->sceneBoundingRect().intersects(near))
            controller.cells().load();
    }
}

void MVXMainDocumentViewController::setWindowController(MVXCanvasWindow *window)
{
    _windowController = window;
}

void MVXMainDocumentViewController::finishSetup()
{
    store::ManagedObjectContext *context = _document ? _document->managedObjectContext() : nullptr;
    if (platform::UndoManager *undo = context ? context->undoManager() : nullptr)
        undo->removeAllActions();
}

void MVXMainDocumentViewController::activateFirstResponder()
{
    if (_scrollView)
        _scrollView->setFocus(Qt::OtherFocusReason);
}

bool MVXMainDocumentViewController::canAddOrDeletePageAtIndex(qsizetype index) const
{
    const MVXPageViewController *controller = controllerForPageAtIndex(index);
    return !isRollPaper() && controller && controller->transformable();
}

void MVXMainDocumentViewController::forEachPage(const std::function<void(MVXPageViewController &)> &operation) const
{
    for (const auto &controller : _pageViewControllers)
        operation(*controller);
}

void MVXMainDocumentViewController::setShowsLayoutRectangles(bool show)
{
    if (show == _showsLayoutRectangles)
        return;
    _showsLayoutRectangles = show;
    for (const auto &controller : _pageViewControllers)
        controller->updateShowLayoutRects();
}

void MVXMainDocumentViewController::refreshView()
{
    qsizetype count = 0;
    if (_document) {
        const MVXCanvasArrangement::NewPagesInOrder inOrder(*_arrangement);
        const QList<MVXPage *> pages = _document->pages();
        placeControllersOfPages(pages);
        for (MVXPage *page : pages) {
            MVXPageViewController *controller = _pageViewControllers[size_t(count)].get();
            controller->setPage(page);
            controller->paperSourceDidChange();
            controller->viewFrameChanged();
            ++count;
        }
    }
    // Pages that went take their views off the canvas with their controllers.
    while (qsizetype(_pageViewControllers.size()) > count)
        _pageViewControllers.pop_back();

    _pageNavigation->pagesChanged();
    _arrangement->arrangeDocument();
    _zoom->followPaper();
    if (_document)
        _environment.scheduler->postWhenIdle(platform::Notification(MVXOverviewRefreshNotification, _document),
                                             MVXScheduler::Coalescing::OnName);
}

void MVXMainDocumentViewController::placeControllersOfPages(const QList<MVXPage *> &pages)
{
    // A page added or deleted shifts the pages after it: each page keeps its
    // controller, with its views and its cells' views, instead of the
    // controller at its old place taking another page and making all of
    // that again, page after page to the end of the document.
    QHash<const MVXPage *, qsizetype> indexes;
    indexes.reserve(pages.size());
    for (qsizetype index = 0; index < pages.size(); ++index)
        indexes.insert(pages.at(index), index);
    std::vector<std::unique_ptr<MVXPageViewController>> placed(size_t(pages.size()));
    std::vector<std::unique_ptr<MVXPageViewController>> others;
    for (auto &controller : _pageViewControllers) {
        const qsizetype index = indexes.value(controller->page(), -1);
        if (index >= 0 && !placed[size_t(index)])
            placed[size_t(index)] = std::move(controller);
        else
            others.push_back(std::move(controller));
    }
    // The others take the new pages in their order; those left over go
    // after the last page, and from there with the pages that went.
    auto other = others.begin();
    QList<MVXPageViewController *> made;
    for (auto &slot : placed) {
        if (slot)
            continue;
        if (other != others.end()) {
            slot = std::move(*other++);
            continue;
        }
        slot = std::make_unique<MVXPageViewController>(_document, this);
        made << slot.get();
    }
    placed.insert(placed.end(), std::make_move_iterator(other), std::make_move_iterator(others.end()));
    _pageViewControllers = std::move(placed);
    // A new page's views take its frame among the pages: once they are in place.
    for (MVXPageViewController *controller : std::as_const(made)) {
        controller->makeViews(_documentView);
        controller->cuts().setAutocutMode(_roll->autocutMode());
    }
}

void MVXMainDocumentViewController::scrollFrameChanged()
{
    if (_zoom->level() == 0)
        _zoom->levelChosen();
    else
        _arrangement->arrangeDocument();
    _rulers->update();
}

// --- Marquee

void MVXMainDocumentViewController::selectionRectChanged(const QRectF &rect)
{
    for (const auto &controller : _pageViewControllers) {
        if (const MVXPageView *page = controller->pageView())
            controller->cells().selectCellsWithRect(
                controller->cells().rectForFrame(page->mapRectFromItem(_documentView, rect)));
    }
}

void MVXMainDocumentViewController::mouseReleasedAfterSelectionAt(const QPointF &point)
{
    selectNearestCellAt(point);
    for (const auto &controller : _pageViewControllers) {
        if (_arrangement->frameForPage(controller.get()).contains(point)) {
            controller->activatePage();
            return;
        }
    }
}

// --- Previews

qsizetype MVXMainDocumentViewController::getUsedImageCount() const
{
    qsizetype count = 0;
    forEachPage([&count](MVXPageViewController &page) { count += page.cells().numberOfImageCells(); });
    return count;
}

QImage MVXMainDocumentViewController::thumbnailImageForPageAtIndex(qsizetype index, const QSize &bounds) const
{
    QImage image;
    // The page order changes on the GUI thread only: the index means the
    // page it names there and then.
    platform::performOnMainThreadAndWait([&] {
        if (MVXPageViewController *controller = controllerForPageAtIndex(index))
            image = controller->preview().pageThumbnail(bounds);
    });
    return image;
}

QImage MVXMainDocumentViewController::currentPictureForPageAtIndex(qsizetype index, const QSize &size,
                                                                   double devicePixelRatio)
{
    MVXPageViewController *controller = controllerForPageAtIndex(index);
    return controller ? controller->preview().currentPicture(size, devicePixelRatio) : QImage();
}

void MVXMainDocumentViewController::savePageThumbnails()
{
    // The pages whose previews are drawn anew go in runs: the pictures a
    // run's pages lack are decoded side by side, then its pages are drawn, so
    // that only one run's bitmaps are new in the cache at a time.
    const qsizetype picturesPerRun = 4 * std::max(1, QThread::idealThreadCount());
    MVXPagePreview::Pictures lacking;
    QList<MVXPagePreview *> run;
    for (size_t index = 0; index < _pageViewControllers.size(); ++index) {
        MVXPagePreview &preview = _pageViewControllers[index]->preview();
        if (const std::optional<MVXPagePreview::Pictures> pictures = preview.picturesForNewPreview()) {
            lacking += *pictures;
            run << &preview;
        }
        if (lacking.size() < picturesPerRun && index + 1 < _pageViewControllers.size())
            continue;
        MVXImage::decodeDisplayProxiesNow(std::exchange(lacking, {}));
        for (MVXPagePreview *page : std::exchange(run, {}))
            page->storeNewPreview();
    }
}
