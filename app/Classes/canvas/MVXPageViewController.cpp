#include "canvas/MVXPageViewController.h"

#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXDocumentViewDelegate.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "views/MVXMarginShadingView.h"
#include "views/MVXPageView.h"

#include "platform/AlertPresenter.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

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
    for (MVXCellViewController *controller : std::as_const(_cellViewControllers))
        controller->setSelected(false);
    qDeleteAll(_cellViewControllers);
    _cellViewControllers.clear();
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

void MVXPageViewController::loadView(MVXCanvasNode *parentNode)
{
    FOLVIO_ASSERT(!_pageView && parentNode, return);
    const MVXCanvasEnvironment &environment = _delegate->environment();
    _pageView = new MVXPageView;
    _pageView->setDelegate(this);
    _pageView->setMenuPresenter(environment.menuPresenter);
    parentNode->addChildNode(_pageView);
    _pageView->setFrame(frameToFitDocument());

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

    connect(_pageView, &MVXCanvasNode::frameChanged, this, &MVXPageViewController::viewFrameChanged);
    environment.notificationCenter->addObserver(this, MVXClosingDocumentNotification, _document,
                                                [this](const platform::Notification &) { closingDocument(); });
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
    _page = page;
    refreshCells();
    observePage();
    if (_marginShadingView)
        _marginShadingView->setIsRollPaper(isRollWare());
}

void MVXPageViewController::closingDocument()
{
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
    if (borderless) {
        const MVXEdgeInsets overhang{std::max(-margins.top, 0.0), std::max(-margins.left, 0.0),
                                     std::max(-margins.bottom, 0.0), std::max(-margins.right, 0.0)};
        _marginShadingView->setShadingRect(
            MVXRectTools::insetRectRotatedByRadiansInsets(_marginShadingView->bounds(), 0.0, overhang));
    } else {
        _marginShadingView->setShadingRect(QRectF());
    }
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
    const bool packWithCells = l && l->isPackLayout() && !_cellViewControllers.isEmpty();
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

// --- Pictures of the page

QImage MVXPageViewController::pageThumbnail()
{
    if (!_pageView)
        return QImage();
    const std::optional<bool> restore = _pageView->prepareView();
    QImage image = _pageView->thumbnailImage();
    _pageView->restoreView(restore);
    return image;
}

void MVXPageViewController::saveThumbnail()
{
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

void MVXPageViewController::activatePage()
{
    if (!_document)
        return;
    _delegate->environment().notificationCenter->post(MVXCurrentPageChangedNotification, _document,
                                                      {{MVXPageIndexKey, qlonglong(_delegate->indexOfPage(this))}});
}

void MVXPageViewController::deselectAllCellsInDocument()
{
    _delegate->deselectAll();
}

// Cut marks are placed once the page has its guides; until then it offers none.
bool MVXPageViewController::allowsCustomCutmarks() const
{
    return false;
}

bool MVXPageViewController::allowsAutomaticCutting() const
{
    return false;
}

bool MVXPageViewController::hasGuideAtPoint(const QPointF &) const
{
    return false;
}

void MVXPageViewController::cutPageAt(double, bool)
{
}

void MVXPageViewController::deleteGuideAtPoint(const QPointF &)
{
}

void MVXPageViewController::toggleManualGuideAtPoint(const QPointF &)
{
}

std::optional<bool> MVXPageViewController::hideDecorationsAndGuides()
{
    _hideDecorations = true;
    if (_marginShadingView)
        _marginShadingView->setVisible(false);
    return false;
}

void MVXPageViewController::showDecorationsAndGuides(bool)
{
    _hideDecorations = false;
    if (_marginShadingView)
        _marginShadingView->setVisible(true);
}
