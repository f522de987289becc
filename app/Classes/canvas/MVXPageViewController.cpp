/*
 * Connects one model page to its nodes on the canvas and keeps the two in step. makeViews() builds
 * the nodes and registers for changes, setPage() then hands the page to the helpers for cells, cut
 * guides, guide lines and preview, and closingDocument() unbinds everything before the document
 * goes. The helpers do not hold each other: they reach one another, the views and the delegate
 * through callbacks set up in the constructor. A change of size or margins runs through
 * viewFrameChanged(), which lays out the clip view first, then the shading and cut guides, then
 * the crop marks. Getters fall back to neutral values without a page or document.
 */
#include "canvas/MVXPageViewController.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCellAlignment.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/drag/MVXPageDropTarget.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXSelectionOperations.h"
#include "editing/MVXWindowActions.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXLayout.h"
#include "views/MVXCropMarksView.h"
#include "views/MVXMarginShadingView.h"
#include "views/MVXPageView.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>

#include <algorithm>

namespace {

// Insetting by negated insets grows the rect. With left 72 and top 12, a rect starting at (100,
// 50) comes back starting at (28, 38), and its size grows by left + right and top + bottom.
QRectF outsetRect(const QRectF &rect, const MVXEdgeInsets &insets)
{
    return MVXRectTools::insetRectRotatedByRadiansInsets(
        rect, 0.0, MVXEdgeInsets{-insets.top, -insets.left, -insets.bottom, -insets.right});
}

// The paper's top-left corner in the page view: a roll's edge (edgeInsets())
// only adds to the view below the paper.
QPointF paperOrigin()
{
    const MVXEdgeInsets insets = MVXPageView::edgeInsets();
    return QPointF(insets.left, insets.top);
}

} // namespace

// The callbacks capture this and read the members when they are called, so views made later in
// makeViews() are found, and null is returned before that. Members are constructed in the order of
// their declaration, _cells first. Its callbacks use _cuts, so no helper may call one from its own
// constructor.
MVXPageViewController::MVXPageViewController(MVXDocument *document, MVXDocumentViewDelegate *delegate)
    : _document(document), _delegate(delegate),
      _cells(document, {delegate, this, [this]() -> MVXCanvasNode * { return _clippingView; },
                        paperOrigin(), [this] { refreshCropMarks(); }, [this] { _cuts.update(); },
                        [this] { return canAddOrDeletePage(); }, [this] { activatePage(); }}),
      _cuts(document, {[this] { return _cells.outlines(); }, [this] { return edgeInsets(); },
                       [this]() -> const MVXCropMarksView * { return _cropMarksView; }}),
      _guideLines([this] { _delegate->alignment().manualLinesChanged(); }),
      _preview({[this]() -> MVXPageView * { return _pageView; }, [this] { _cells.load(); },
                [this] { return _cells.pictureViews(); }})
{
}

// The cells are cleared in the body and not left to the member destructors: members go in reverse
// order, so _cuts is gone by the time _cells is destroyed, while the cells' callbacks still lead
// to it.
MVXPageViewController::~MVXPageViewController()
{
    // Unregistering comes first, so that no notification reaches the controller while it is being
    // taken apart.
    _delegate->environment().notificationCenter->removeObserver(this);
    // Those let go but not deleted yet go too, while the page is whole.
    _cells.clear();
    _cuts.setPage(nullptr);
    // The page view asks its delegate for state, so it loses the delegate before it is deleted.
    // The QPointer is null when the view has already gone with its parent node, and deleting null
    // does nothing.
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
    // The frame is set before the children are made, because their frames are derived from the
    // page view's bounds. frameChanged is connected further down, so this first frame starts no
    // layout of a half-built tree.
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
    _clippingView->setDrawsContent(false);
    _clippingView->setAcceptedMouseButtons(Qt::NoButton);

    _marginShadingView = new MVXMarginShadingView;
    _pageView->addChildNode(_marginShadingView);
    _marginShadingView->setFrame(_clippingView->frame());

    _cropMarksView = new MVXCropMarksView;
    // Index 0 puts the crop marks behind the clip view, although that was added earlier.
    _pageView->insertChildNode(_cropMarksView, 0);
    _cropMarksView->setFrame(_pageView->bounds());
    if (_document) {
        store::observe(this, _document, MVXDocument::cropMarkModeKey, store::ObserveOption::Initial,
                       [this](const store::Change &) {
                           // Both are QPointers and can be null by the time a change arrives. A
                           // document without a crop mark mode counts as mode 0.
                           if (!_cropMarksView || !_document)
                               return;
                           _cropMarksView->setCropMarkMode(_document->cropMarkMode().value_or(0));
                           // The cells' marks go with them onto their pieces of a roll.
                           _cuts.update();
                       });
        // Margins change with the printer's paper source, also without a
        // rebuild of the cells (a free layout keeps them where they are).
        store::observe(this, _document, MVXDocument::printingMarginsKey, store::ObserveOption::New,
                       [this](const store::Change &) {
                           initializeNonPrintableArea();
                           viewFrameChanged();
                       });
    }

    // A page's guides come with its page (setPage).
    _cuts.setPageView(_pageView);
    _cuts.makeGuides();

    connect(_pageView, &MVXCanvasNode::frameChanged, this, &MVXPageViewController::pageViewFrameChanged);
    environment.notificationCenter->addObserver(this, MVXClosingDocumentNotification, _document,
                                                [this](const platform::Notification &) { closingDocument(); });
    environment.notificationCenter->addObserver(this, MVXPageCutmarkRefreshNotification, _document,
                                                [this](const platform::Notification &) { _cuts.update(); });
    environment.notificationCenter->addObserver(this, MVXPrinterPaperSourceChangeNotification, _document,
                                                [this](const platform::Notification &) { paperSourceDidChange(); });
    // Qt drops this connection with the controller, since this is its context object. The
    // notification centre's observers need the explicit removal in the destructor.
    connect(environment.defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == MVXPreferencesShowPrintableArea)
            initializeNonPrintableArea();
    });
    // The margins observer asks for new values and not for the initial one, so the first printable
    // area and the first layout are made here, once all the views exist.
    initializeNonPrintableArea();
    viewFrameChanged();
}

void MVXPageViewController::setPage(MVXPage *page)
{
    if (page == _page)
        return;
    // The cut guides change page while _page and the cells still belong to the old one. _page is
    // then set before the cells get the page, because their callbacks lead to refreshCropMarks(),
    // which reads the layout through _page.
    _cuts.setPage(page);
    _page = page;
    _preview.setPage(page);
    _cells.setPage(page);
    _guideLines.setPage(page);
    if (_marginShadingView)
        _marginShadingView->setIsRollPaper(isRollWare());
    if (!_pageView)
        return;
    _cuts.makeGuides();
    refreshCropMarks();
    _cuts.update();
    _cuts.followCutmarks();
    paperSourceDidChange();
}

void MVXPageViewController::closingDocument()
{
    // The order matters. Observers go first, so that unbinding sets off no handler.
    // setPage(nullptr) runs while _document is still set, as the helpers and isRollWare() read it.
    // After the last step isRollWare() and isBorderlessPrint() are false and the margins count as
    // zero.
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
    // Insetting the page view's bounds by the same edgeInsets() gives back the paper's size, which
    // is how makeViews() and viewFrameChanged() place the clip view. Both directions must keep
    // using the same insets.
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

void MVXPageViewController::pageViewFrameChanged()
{
    // _laidOutSize is written by viewFrameChanged() alone. A change of margins leaves the size as
    // it is and would be dropped here, so the margins observer calls viewFrameChanged() directly.
    if (_pageView && _pageView->size() == _laidOutSize)
        return;
    viewFrameChanged();
}

void MVXPageViewController::viewFrameChanged()
{
    if (!_pageView || !_clippingView || !_marginShadingView)
        return;
    _laidOutSize = _pageView->size();
    MVXEdgeInsets insets = edgeInsets();
    const bool borderless = isBorderlessPrint();
    const MVXEdgeInsets margins = _document ? _document->printingMargins() : MVXEdgeInsets{};
    // A negative margin means that the print reaches past the paper's edge; positive ones are cut
    // to 0 here. With left and right margins of -10 on paper 600 wide, both insets shrink by 10
    // and the clip view becomes 620 wide, starting 10 further left.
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
    _cuts.layOut();
    if (borderless) {
        // The same overhang, now as positive insets, taken off the enlarged view. In the example
        // of 620 with 10 on each side, the shading rect is 600 wide and starts at 10, which is the
        // paper again.
        const MVXEdgeInsets overhang{std::max(-margins.top, 0.0), std::max(-margins.left, 0.0),
                                     std::max(-margins.bottom, 0.0), std::max(-margins.right, 0.0)};
        _marginShadingView->setShadingRect(
            MVXRectTools::insetRectRotatedByRadiansInsets(_marginShadingView->bounds(), 0.0, overhang));
    } else {
        // Clears the rect that an earlier borderless layout may have left.
        _marginShadingView->setShadingRect(QRectF());
    }
    // The crop marks are refreshed before the cut guides are updated, as setPage() does too: the
    // guides have the crop marks view as one of their inputs.
    refreshCropMarks();
    _cuts.update();
}

void MVXPageViewController::refreshCropMarks()
{
    // The cells can call this through their callback, also while there are no views yet.
    if (!_cropMarksView || !_pageView)
        return;
    _cropMarksView->setFrame(_pageView->bounds());
    _cropMarksView->refreshCropMarks(_cells.outlines(), isGridLayout(), _cells.getConstrainingRect());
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
    return _cells.transformable();
}

bool MVXPageViewController::canAddPageToDocument() const
{
    return transformable() && !isRollWare();
}

bool MVXPageViewController::canAddOrDeletePage() const
{
    const qsizetype index = _delegate->indexOfPage(this);
    // A negative index means that the delegate does not know this page, and it is then not asked
    // further.
    return index >= 0 && _delegate->canAddOrDeletePageAtIndex(index);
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
            // This relies on the layout listing the first page's rects before those of later
            // pages. For page indexes 0, 0, 0, 1 three placeholders are kept and the fourth call
            // ends the enumeration. The return alone would end just that one call.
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
    const bool packWithCells = l && l->isPackLayout() && _cells.hasCells();
    const bool show = _delegate->shouldShowLayoutRects() && !packWithCells;
    // The page view reads this stored list through layoutCells(), so a change of layout, margins
    // or page size shows in the placeholders once this method has run again.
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

// --- Page commands

QList<QAction *> MVXPageViewController::pageCommands()
{
    // The commands act on the current page: this page becomes it.
    activatePage();
    MVXWindowActions *actions = _delegate->environment().actions;
    if (!actions)
        return {};
    // Validation comes after activatePage(), so that the actions are judged for this page. Actions
    // the window does not have are skipped, and the menu may hold fewer than three.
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
    return isRollWare() && _cuts.autocutMode() == 3;
}

bool MVXPageViewController::allowsAutomaticCutting() const
{
    return _document && _document->canAutoCut();
}

void MVXPageViewController::paperSourceDidChange()
{
    // A roll's cut guides and the height of its pages follow every cell.
    if (!_delegate->pageCellsMayWait())
        _cells.load();
    // Runs after any loading of cells above. Where the delegate lets cells wait, they are loaded
    // later, for instance by hideDecorationsAndGuides().
    _cuts.setGuidesHidden(!isRollWare());
    if (_marginShadingView)
        _marginShadingView->setIsRollPaper(isRollWare());
}

bool MVXPageViewController::hasGuideAtPoint(const QPointF &point) const
{
    return _cuts.guideAtPoint(point) != nullptr;
}

void MVXPageViewController::cutPageAt(double position, bool manual)
{
    _cuts.addCut(position, manual);
}

void MVXPageViewController::deleteGuideAtPoint(const QPointF &point)
{
    _cuts.deleteGuide(_cuts.guideAtPoint(point));
}

void MVXPageViewController::toggleManualGuideAtPoint(const QPointF &point)
{
    _cuts.toggleManualGuide(_cuts.guideAtPoint(point));
}

// --- Clean drawing

std::optional<bool> MVXPageViewController::hideDecorationsAndGuides()
{
    // Printed or previewed, the page shows all its cells.
    _cells.load();
    _cells.setDecorationsShown(false);
    if (_marginShadingView)
        _marginShadingView->setVisible(false);
    // Read before the guides are hidden, for the caller to hand back to
    // showDecorationsAndGuides(). On sheet paper they are hidden already, so true is returned and
    // they stay hidden afterwards.
    const bool guidesWereHidden = _cuts.guidesHidden();
    _cuts.setGuidesHidden(true);
    return guidesWereHidden;
}

void MVXPageViewController::showDecorationsAndGuides(bool guidesWereHidden)
{
    // Only the guides return to their earlier state. The cells' decorations and the margin shading
    // are switched on whatever they were before, so each call belongs after a
    // hideDecorationsAndGuides().
    _cuts.setGuidesHidden(guidesWereHidden);
    _cells.setDecorationsShown(true);
    if (_marginShadingView)
        _marginShadingView->setVisible(true);
}
