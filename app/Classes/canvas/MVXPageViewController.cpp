#include "canvas/MVXPageViewController.h"

#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXPageDropTarget.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "editing/MVXWindowActions.h"
#include "canvas/MVXCanvasEnvironment.h"
#include "document/model/MVXModelUndo.h"
#include "platform/UndoGroup.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "views/MVXCropMarksView.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideView.h"
#include "views/MVXGuideViewController.h"
#include "views/MVXMarginShadingView.h"
#include "views/MVXPageView.h"

#include "platform/AlertPresenter.h"
#include "platform/Assert.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QAction>
#include <QPainter>

#include <cmath>

namespace {

QRectF outsetRect(const QRectF &rect, const MVXEdgeInsets &insets)
{
    return MVXRectTools::insetRectRotatedByRadiansInsets(
        rect, 0.0, MVXEdgeInsets{-insets.top, -insets.left, -insets.bottom, -insets.right});
}

} // namespace

MVXPageViewController::MVXPageViewController(MVXDocument *document, MVXDocumentViewDelegate *delegate)
    : _document(document), _delegate(delegate)
{
}

MVXPageViewController::~MVXPageViewController()
{
    _delegate->environment().notificationCenter->removeObserver(this);
    {
        const MVXCanvasSelection::Batch batch(_delegate->selection());
        for (MVXCellViewController *controller : _cells.inZOrder())
            controller->setSelected(false);
    }
    // Those let go but not deleted yet go too, while the page is whole.
    _cells.clear();
    _cutmarksObservation.reset();
    _guideViewController.reset();
    if (_pageView)
        _pageView->setDelegate(nullptr);
    delete _pageView.data();
}

MVXPage *MVXPageViewController::page() const
{
    return _page;
}

MVXPageView *MVXPageViewController::pageView() const
{
    return _pageView;
}

MVXCanvasNode *MVXPageViewController::clippingView() const
{
    return _clippingView;
}

MVXMarginShadingView *MVXPageViewController::marginShadingView() const
{
    return _marginShadingView;
}

MVXCropMarksView *MVXPageViewController::cropMarksView() const
{
    return _cropMarksView;
}

void MVXPageViewController::makeViews(MVXCanvasNode *parentNode)
{
    FOLVIO_ASSERT(!_pageView && parentNode, return);
    const MVXCanvasEnvironment &environment = _delegate->environment();
    _pageView = new MVXPageView;
    _pageView->setDelegate(this);
    _pageView->setMenuPresenter(environment.menuPresenter);
    parentNode->addChildNode(_pageView);
    _pageView->setFrame(frameToFitDocument());
    // The page view owns its drop target.
    new MVXPageDropTarget(*this);

    const MVXEdgeInsets insets = edgeInsets();
    // The clip view is the paper; its bounds start where its frame does, so
    // that cell frames in it are page-view coordinates.
    _clippingView = new MVXCanvasNode;
    _pageView->addChildNode(_clippingView);
    _clippingView->setFrame(MVXRectTools::insetRectRotatedByRadiansInsets(_pageView->bounds(), 0.0, insets));
    _clippingView->setBoundsOrigin(QPointF(insets.left, insets.top));
    _clippingView->setClipsChildren(true);
    _clippingView->setAcceptedMouseButtons(Qt::NoButton);

    _marginShadingView = new MVXMarginShadingView;
    _pageView->addChildNode(_marginShadingView);
    _marginShadingView->setFrame(_clippingView->frame());

    _cropMarksView = new MVXCropMarksView;
    _pageView->insertChildNode(_cropMarksView, 0);
    _cropMarksView->setFrame(_pageView->bounds());
    if (_document) {
        store::observe(this, _document, MVXDocument::cropMarkModeKey, store::ObserveOption::Initial,
                       [this](const store::Change &) {
                           if (!_cropMarksView || !_document)
                               return;
                           _cropMarksView->setCropMarkMode(_document->cropMarkMode().value_or(0));
                           // The cells' marks go with them onto their pieces of a roll.
                           updateCutmarks();
                       });
    }

    // A page's guides come with its page (setPage).
    if (_page)
        makeGuideViewController();

    connect(_pageView, &MVXCanvasNode::frameChanged, this, &MVXPageViewController::viewFrameChanged);
    environment.notificationCenter->addObserver(this, MVXClosingDocumentNotification, _document,
                                                [this](const platform::Notification &) { closingDocument(); });
    environment.notificationCenter->addObserver(this, MVXPageCutmarkRefreshNotification, _document,
                                                [this](const platform::Notification &) { updateCutmarks(); });
    environment.notificationCenter->addObserver(this, MVXPrinterPaperSourceChangeNotification, _document,
                                                [this](const platform::Notification &) { paperSourceDidChange(); });
    connect(environment.defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == MVXPreferencesShowPrintableArea)
            initializeNonPrintableArea();
    });
    initializeNonPrintableArea();
    viewFrameChanged();
}

void MVXPageViewController::setPage(MVXPage *page)
{
    if (page == _page)
        return;
    if (_page)
        _delegate->environment().notificationCenter->removeObserver(this, MVXModelPageCellsChangedNotification, _page);
    if (const MVXSection *section = _page ? _page->section() : nullptr)
        _delegate->environment().notificationCenter->removeObserver(this, MVXModelSectionShowMetaNotification, section);
    _cutmarksObservation.reset();
    _page = page;
    refreshCells();
    refreshAlignmentGuides();
    observePage();
    if (_marginShadingView)
        _marginShadingView->setIsRollPaper(isRollWare());
    if (!_pageView)
        return;
    // Without a page (a closing document) there are no guides to show.
    if (_page)
        makeGuideViewController();
    else
        _guideViewController.reset();
    refreshCropMarks();
    updateCutmarks();
    if (_page) {
        _cutmarksObservation = store::observe(_page, gen::MVXPageRelationships::cutmarks,
                                              store::ObserveOption::New | store::ObserveOption::Old,
                                              [this](const store::Change &change) { cutmarksChanged(change); });
    }
    paperSourceDidChange();
}

void MVXPageViewController::makeGuideViewController()
{
    _guideViewController = std::make_unique<MVXGuideViewController>(_page->cutmarks());
    MVXGuideView *view = _guideViewController->guideView();
    _pageView->addChildNode(view);
    view->setFrame(_pageView->bounds());
    _guideViewController->setEdgeInsets(edgeInsets());
    _guideViewController->setGuidesHidden(!isRollWare());
}

void MVXPageViewController::cutmarksChanged(const store::Change &change)
{
    if (!_guideViewController)
        return;
    if (change.kind == store::ChangeKind::Insertion) {
        for (MVXCutMark *cutmark : change.newObjects<MVXCutMark>())
            _guideViewController->addGuide(std::make_unique<MVXGuide>(cutmark));
    } else if (change.kind == store::ChangeKind::Removal) {
        // A cut mark that left the page (an undone addition) takes its guide along.
        _guideViewController->forgetGuidesOfCutmarks(change.oldObjects<MVXCutMark>());
    }
}

void MVXPageViewController::closingDocument()
{
    if (_document)
        store::removeObserver(this, _document);
    setPage(nullptr);
    _document = nullptr;
}

MVXLayout *MVXPageViewController::layout() const
{
    const MVXSection *section = _page ? _page->section() : nullptr;
    return section ? section->layout() : nullptr;
}

// --- Geometry

MVXEdgeInsets MVXPageViewController::edgeInsets() const
{
    MVXEdgeInsets insets = MVXPageView::edgeInsets();
    insets.bottom += rollEdgeHeight();
    return insets;
}

unsigned MVXPageViewController::rollEdgeHeight() const
{
    return isRollWare() ? MVXPageView::rollEdgeHeight() : 0u;
}

QRectF MVXPageViewController::frameToFitDocument() const
{
    return outsetRect(_delegate->frameForPage(this), edgeInsets());
}

void MVXPageViewController::resizePageViewToFitDocument()
{
    if (!_pageView)
        return;
    const QRectF frame = frameToFitDocument();
    if (_pageView->frame() != frame)
        _pageView->setFrame(frame);
}

QRectF MVXPageViewController::frameForRect(const QRectF &rect) const
{
    const QRectF frame = frameForRectNonIntegral(rect);
    return QRectF(std::floor(frame.x()), std::floor(frame.y()), std::floor(frame.width()),
                  std::floor(frame.height()));
}

QRectF MVXPageViewController::frameForRectNonIntegral(const QRectF &rect) const
{
    const MVXEdgeInsets insets = edgeInsets();
    return rect.translated(insets.left, insets.top);
}

QRectF MVXPageViewController::rectForFrame(const QRectF &frame) const
{
    const MVXEdgeInsets insets = edgeInsets();
    return frame.translated(-insets.left, -insets.top);
}

QRectF MVXPageViewController::getConstrainingRect() const
{
    return _page ? frameForRectNonIntegral(_page->getConstrainingRect()) : QRectF();
}

void MVXPageViewController::viewFrameChanged()
{
    if (!_pageView || !_clippingView || !_marginShadingView)
        return;
    MVXEdgeInsets insets = edgeInsets();
    const bool borderless = isBorderlessPrint();
    const MVXEdgeInsets margins = _document ? _document->printingMargins() : MVXEdgeInsets{};
    if (borderless) {
        insets.top += std::min(margins.top, 0.0);
        insets.left += std::min(margins.left, 0.0);
        insets.bottom += std::min(margins.bottom, 0.0);
        insets.right += std::min(margins.right, 0.0);
    }
    const QRectF paper = MVXRectTools::insetRectRotatedByRadiansInsets(_pageView->bounds(), 0.0, insets);
    // The bounds origin stays: the cells keep their view coordinates while the
    // clip view reaches into the overhang.
    _clippingView->setFrame(QRectF(QPointF(insets.left, insets.top), paper.size()));
    _marginShadingView->setFrame(_clippingView->frame());
    if (_guideViewController) {
        _guideViewController->guideView()->setFrame(_pageView->bounds());
        _guideViewController->setEdgeInsets(edgeInsets());
    }
    if (borderless) {
        const MVXEdgeInsets overhang{std::max(-margins.top, 0.0), std::max(-margins.left, 0.0),
                                     std::max(-margins.bottom, 0.0), std::max(-margins.right, 0.0)};
        _marginShadingView->setShadingRect(
            MVXRectTools::insetRectRotatedByRadiansInsets(_marginShadingView->bounds(), 0.0, overhang));
    } else {
        _marginShadingView->setShadingRect(QRectF());
    }
    refreshCropMarks();
    updateCutmarks();
}

void MVXPageViewController::refreshCropMarks()
{
    if (!_cropMarksView || !_pageView)
        return;
    _cropMarksView->setFrame(_pageView->bounds());
    _cropMarksView->refreshCropMarks(cellOutlines(), isGridLayout(), getConstrainingRect());
}

// --- Page state

bool MVXPageViewController::isRollWare() const
{
    return _document && _document->isRollPaper();
}

bool MVXPageViewController::isBorderlessPrint() const
{
    return _document && _document->printBorderless().value_or(false);
}

bool MVXPageViewController::isGridLayout() const
{
    const MVXLayout *l = layout();
    return l && l->isGridLayout();
}

bool MVXPageViewController::transformable() const
{
    const MVXLayout *l = layout();
    return l && l->isFreeLayout();
}

bool MVXPageViewController::canAddPageToDocument() const
{
    return transformable() && !isRollWare();
}

qsizetype MVXPageViewController::documentPageCount() const
{
    const MVXSection *section = _page ? _page->section() : nullptr;
    return section ? section->pages().size() : 0;
}

// --- Layout placeholders and the printable area

QList<MVXLayoutPlaceholder> MVXPageViewController::getLayoutCells() const
{
    QList<MVXLayoutPlaceholder> cells;
    const MVXLayout *l = layout();
    if (!l || !_document)
        return cells;
    l->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        _document->pageSize(), _document->printingMargins(),
        [&](quint64 pageIndex, const QRectF &rect, double rotation, quint64 imageIndex, quint64 instanceCount,
            bool &stop) {
            if (pageIndex > 0) {
                stop = true;
                return;
            }
            cells << MVXLayoutPlaceholder{rect, rotation, imageIndex, instanceCount};
        });
    return cells;
}

void MVXPageViewController::updateShowLayoutRects()
{
    const MVXLayout *l = layout();
    const bool packWithCells = l && l->isPackLayout() && hasCells();
    const bool show = _delegate->shouldShowLayoutRects() && !packWithCells;
    _layoutCells = show ? getLayoutCells() : QList<MVXLayoutPlaceholder>();
    if (_pageView)
        _pageView->update();
}

void MVXPageViewController::initializeNonPrintableArea()
{
    if (!_pageView)
        return;
    _pageView->setNonPrintableInsets(_document ? _document->printingMargins() : MVXEdgeInsets{});
    _pageView->setShowNonPrintableArea(_delegate->environment().defaults->boolValue(MVXPreferencesShowPrintableArea));
    _pageView->update();
}

// --- Selection

std::optional<qsizetype> MVXPageViewController::nearestRectToPoint(const QList<QRectF> &cellRects,
                                                                   const QPointF &point, double &distance)
{
    double best = 1000000.0;
    std::optional<qsizetype> nearest;
    for (qsizetype i = 0; i < cellRects.size(); ++i) {
        const QRectF &r = cellRects.at(i);
        if (r.contains(point)) {
            distance = 0.0;
            return i;
        }
        const double dx = std::min(std::abs(r.left() - point.x()), std::abs(r.right() - point.x()));
        const double dy = std::min(std::abs(r.top() - point.y()), std::abs(r.bottom() - point.y()));
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (best < distance) {
        distance = best;
        return nearest;
    }
    return std::nullopt;
}

// --- Pictures of the page

QImage MVXPageViewController::pageThumbnail(const QSize &bounds)
{
    QImage image;
    // Drawn where the views live; a print thread waits for it.
    platform::performOnMainThreadAndWait([&] {
        if (!_pageView)
            return;
        loadCells();
        const std::optional<bool> restore = _pageView->prepareView();
        image = _pageView->thumbnailImage(bounds);
        _pageView->restoreView(restore);
    });
    return image;
}

void MVXPageViewController::saveThumbnail()
{
    if (_page && !preparePreviewPictures())
        return;
    QImage image = pageThumbnail();
    if (image.isNull() || !_page)
        return;
    // Long roll pages would exceed what JPEG can hold and take a lot of room:
    // previews are kept to a bounded size (readers take the size from the file).
    if (std::max(image.width(), image.height()) > maxPreviewSide)
        image = image.scaled(maxPreviewSide, maxPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: the paper is white, so is what lies around it.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    MVXPageThumbnailWriter::storePageThumbnail(_page, flat);
}

// --- Page commands

void MVXPageViewController::addNewPage()
{
    if (canAddPageToDocument() && _document && _page)
        _document->createNewPageAfter(_page);
}

void MVXPageViewController::deletePage()
{
    if (!transformable() || !_document || !_page)
        return;
    const platform::Alert alert{tr("Do you really want to delete this page?"), QString(), {tr("OK"), tr("Cancel")}};
    if (platform::AlertPresenter::runModal(alert) != 0)
        return;
    // The answer may come after a rebuild took the page away.
    if (_document && _page && documentPageCount() > 1)
        _document->deletePage(_page);
}

void MVXPageViewController::convertPageToTemplate()
{
    if (!_document || !_page)
        return;
    const std::optional<QString> name = MVXLayoutManager::sharedLayoutManager()->uniqueLayoutName();
    if (name && _document && _page)
        MVXCustomLayout::createCustomLayoutFromPageWithTitleInDocument(_page, *name, _document);
}

QList<QAction *> MVXPageViewController::pageCommands()
{
    // The commands act on the current page: this page becomes it.
    activatePage();
    MVXWindowActions *actions = _delegate->environment().actions;
    if (!actions)
        return {};
    actions->validate();
    QList<QAction *> commands;
    for (const MVXCommand command : {MVXCommand::AddPage, MVXCommand::DeletePage, MVXCommand::SaveAsTemplate})
        if (QAction *action = actions->action(command))
            commands << action;
    return commands;
}

void MVXPageViewController::activatePage()
{
    if (!_document)
        return;
    _delegate->environment().notificationCenter->post(MVXCurrentPageChangedNotification, _document,
                                                      {{MVXPageIndexKey, qlonglong(_delegate->indexOfPage(this))}});
}

void MVXPageViewController::deselectAllCellsInDocument()
{
    _delegate->operations().deselectAll();
}

// --- Cut guides

bool MVXPageViewController::allowsCustomCutmarks() const
{
    return isRollWare() && _autocutMode == 3;
}

bool MVXPageViewController::allowsAutomaticCutting() const
{
    return _document && _document->canAutoCut();
}

void MVXPageViewController::setAutocutMode(int mode)
{
    if (mode == _autocutMode)
        return;
    _autocutMode = mode;
    updateCutmarks();
}

QList<MVXCellOutline> MVXPageViewController::cellOutlines() const
{
    QList<MVXCellOutline> outlines;
    if (!_page)
        return outlines;
    // Cells lie in the clip view, which reaches into a borderless overhang
    // while keeping its coordinates: on the page view they move with it.
    const QPointF clipOffset =
        _clippingView ? _clippingView->frameOrigin() - _clippingView->boundsOrigin() : QPointF();
    // The cells as their views show them, also while the mouse moves them:
    // the container's frame holds the border and the handle margin.
    for (const MVXCellViewController *controller : _cells.inZOrder()) {
        if (const MVXCellContainerView *view = controller->view())
            outlines << MVXCellOutline{view->frame().translated(clipOffset), view->rotation()};
    }
    return outlines;
}

double MVXPageViewController::neededHeightOfCellViews() const
{
    if (!_page)
        return 0.0;
    double lowest = 0.0;
    bool anyView = false;
    for (const MVXCellViewController *controller : _cells.inZOrder()) {
        const MVXCellContainerView *view = controller->view();
        if (!view)
            continue;
        anyView = true;
        const QRectF outline = MVXRectTools::boundingRectForRectRotatedByDegrees(
            view->borderedFrameForRect(view->contentFrame()), view->rotation());
        lowest = std::max(lowest, outline.bottom());
    }
    return anyView ? lowest + _page->printingMargins().bottom : _page->neededHeight();
}

QList<const MVXGuide *> MVXPageViewController::guideList() const
{
    QList<const MVXGuide *> list;
    if (_guideViewController) {
        for (const MVXGuide *guide : _guideViewController->guides())
            list << guide;
    }
    return list;
}

bool MVXPageViewController::guidesHidden() const
{
    return !_guideViewController || _guideViewController->guidesHidden();
}

void MVXPageViewController::updateCutmarks()
{
    if (!_guideViewController || !_page)
        return;
    MVXGuideViewController &guides = *_guideViewController;
    MVXGuideView *view = guides.guideView();
    const double minimumHeight = _document ? _document->minimumPageSize().height() : 0.0;
    const double limit = std::max(_page->neededHeight(), minimumHeight) + edgeInsets().bottom;
    QList<MVXGuide *> automatic;
    for (MVXGuide *guide : guides.guides()) {
        if (!guide->cutmark()) {
            automatic << guide;
            continue;
        }
        guide->hidden = _autocutMode != 3 || double(guide->position) > limit;
        view->refreshGuide(guide);
    }
    for (MVXGuide *guide : std::as_const(automatic))
        guides.removeGuide(guide);

    const QList<MVXCellOutline> cells = cellOutlines();
    QList<QRectF> cropMarks;
    const int cropMarkMode = _cropMarksView ? _cropMarksView->cropMarkMode() : 0;
    const bool grid = isGridLayout();
    for (const MVXCellOutline &cell : cells)
        cropMarks << MVXCropMarksView::cellMarksBounds(cell, cropMarkMode, grid);
    const MVXSpanSet spans = MVXCutGuides::spansForCells(cells, cropMarks);
    const bool manual = !allowsAutomaticCutting();
    if (_autocutMode == 3) {
        if (!hasCutmarks()) {
            // A first cut below the first group of cells, so that the user has
            // one to copy. Only a roll is cut, and merely showing a page must
            // leave nothing to undo.
            if (!isRollWare() || spans.length() == 0)
                return;
            spans.enumerateSpansUsingBlock([&](double, double end, bool &stop) {
                const store::UndoRegistrationBlocker blocker(_page->managedObjectContext());
                cutPageAt(end, manual);
                stop = true;
            });
        } else if (manual) {
            // Without a cutter every cut is made by hand.
            for (MVXGuide *guide : guides.guides()) {
                if (guide->cutmark() && !guide->manualCutline) {
                    guide->manualCutline = true;
                    view->refreshGuide(guide);
                }
            }
        }
        return;
    }
    const MVXEdgeInsets margins = _document ? _document->printingMargins() : MVXEdgeInsets{};
    for (const qint64 position :
         MVXCutGuides::automaticCutPositions(spans, _autocutMode, isBorderlessPrint(), margins.top)) {
        auto guide = std::make_unique<MVXGuide>();
        guide->position = position;
        guide->manualCutline = manual;
        guides.addGuide(std::move(guide));
    }
}

void MVXPageViewController::paperSourceDidChange()
{
    // A roll's cut guides and the height of its pages follow every cell.
    if (!_delegate->pageCellsMayWait())
        loadCells();
    if (_guideViewController)
        _guideViewController->setGuidesHidden(!isRollWare());
    if (_marginShadingView)
        _marginShadingView->setIsRollPaper(isRollWare());
}

bool MVXPageViewController::hasCutmarks() const
{
    return _guideViewController && _guideViewController->guideCount() > 0;
}

MVXGuide *MVXPageViewController::guideAtPoint(const QPointF &point) const
{
    return _guideViewController ? _guideViewController->nearestGuideToPoint(point) : nullptr;
}

bool MVXPageViewController::hasGuideAtPoint(const QPointF &point) const
{
    return guideAtPoint(point) != nullptr;
}

void MVXPageViewController::cutPageAt(double position, bool manual)
{
    if (!_page)
        return;
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page));
    _page->addCutMarkAtManual(float(position), manual);
}

void MVXPageViewController::deleteGuide(MVXGuide *guide)
{
    if (_guideViewController && guide)
        _guideViewController->removeGuide(guide);
}

void MVXPageViewController::deleteGuideAtPoint(const QPointF &point)
{
    deleteGuide(guideAtPoint(point));
}

void MVXPageViewController::toggleManualGuide(MVXGuide *guide)
{
    if (_guideViewController && guide)
        _guideViewController->setManualCutline(guide, !guide->manualCutline);
}

void MVXPageViewController::toggleManualGuideAtPoint(const QPointF &point)
{
    toggleManualGuide(guideAtPoint(point));
}

// --- What the print run reads

MVXExtent MVXPageViewController::imageExtents() const
{
    const QList<MVXCellOutline> cells = cellOutlines();
    if (!isRollWare() || cells.isEmpty())
        return MVXExtent{};
    QList<QRectF> frames;
    for (const MVXCellOutline &cell : cells) {
        // The bordered cell: the container less its handle margin, floored
        // as frameForRect() floors a view frame.
        const double margin = MVXCellContainerView::handleMargin;
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(
            MVXRectTools::insetRectRotatedByDegreesDxDy(cell.frame, cell.rotation, margin, margin), cell.rotation);
        frames << QRectF(std::floor(box.x()), std::floor(box.y()), std::floor(box.width()), std::floor(box.height()));
    }
    const QRectF cropMarks = _cropMarksView ? _cropMarksView->cropMarksBoundingRect() : QRectF();
    return MVXCutGuides::imageExtents(frames, cropMarks, hasCutmarks());
}

MVXExtent MVXPageViewController::imageAndCutsExtents() const
{
    return MVXCutGuides::imageAndCutsExtents(imageExtents(), guideList(), guidesHidden());
}

QList<qint64> MVXPageViewController::automaticCuttingPositions() const
{
    return MVXCutGuides::cuttingPositions(guideList(), guidesHidden(), false);
}

QList<qint64> MVXPageViewController::manualCuttingPositions() const
{
    return MVXCutGuides::cuttingPositions(guideList(), guidesHidden(), true);
}

quint64 MVXPageViewController::numberOfCutSections() const
{
    return MVXCutGuides::numberOfCutSections(imageExtents(), guideList(), guidesHidden());
}

// --- Clean drawing

std::optional<bool> MVXPageViewController::hideDecorationsAndGuides()
{
    // Printed or previewed, the page shows all its cells.
    loadCells();
    _hideDecorations = true;
    if (_marginShadingView)
        _marginShadingView->setVisible(false);
    const bool guidesWereHidden = guidesHidden();
    if (_guideViewController)
        _guideViewController->setGuidesHidden(true);
    return guidesWereHidden;
}

void MVXPageViewController::showDecorationsAndGuides(bool guidesWereHidden)
{
    if (_guideViewController)
        _guideViewController->setGuidesHidden(guidesWereHidden);
    _hideDecorations = false;
    if (_marginShadingView)
        _marginShadingView->setVisible(true);
}
