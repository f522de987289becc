#include "views/cells/MVXCellContainerView.h"

#include "document/image/MVXImage.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXCellBorderView.h"
#include "views/cells/MVXCellDecorationView.h"
#include "views/cells/MVXCellMouseGesture.h"
#include "views/cells/MVXCellView.h"
#include "views/cells/MVXCellViewHost.h"
#include "views/cells/MVXViewRotation.h"

#include <QGraphicsSceneContextMenuEvent>

#include <cmath>

MVXCellContainerView::MVXCellContainerView(const QRectF &contentFrame, QGraphicsItem *parent)
    : MVXCanvasNode(parent)
{
    // It holds the cell's views and draws nothing itself.
    setDrawsContent(false);
    _borderView = new MVXCellBorderView(bounds());
    _borders = _borderView->borderSettings().borders();
    addChildNode(_borderView);
    _decorationView = new MVXCellDecorationView(bounds());
    addChildNode(_decorationView);
    setContentFrame(contentFrame);
}

MVXCellContainerView::~MVXCellContainerView() = default;

void MVXCellContainerView::setHost(MVXCellViewHost *host)
{
    _host = host;
    _decorationView->setHost(host);
    _borderView->setHost(host);
}

void MVXCellContainerView::setContentView(MVXCellView *view)
{
    if (_contentView && _contentView != view)
        delete _contentView.data();
    _contentView = view;
    _borderView->setContentView(view);
    _decorationView->setContentView(view);
    if (view) {
        view->setFrame(internalContentFrame());
        addChildNodePositioned(view, Placement::Below, _borderView);
        _decorationView->contentFrameChanged();
    }
}

QRectF MVXCellContainerView::rectForHandle(qint32 handle) const
{
    return _decorationView->rectForHandle(handle);
}

MVXImageViewDelegate *MVXCellContainerView::imageViewDelegate() const
{
    return _borderView->imageViewDelegate();
}

void MVXCellContainerView::frameDidChange()
{
    // A call, not a connection: a drag moves every selected cell's container
    // at each event, and a signal's connections are so many more objects
    // read per cell.
    if (_host)
        _host->containerFrameChanged();
    MVXCanvasNode::frameDidChange();
}

void MVXCellContainerView::setImageViewDelegate(MVXImageViewDelegate *delegate)
{
    _borderView->setImageViewDelegate(delegate);
}

void MVXCellContainerView::setNeedsDisplay()
{
    MVXCellView::setNeedsDisplayInSubtree(this);
}

void MVXCellContainerView::updateToolTip()
{
    // It explains the caution icon, shown on the same pictures (MVXCellDecorationView).
    const MVXImage *image = _host ? _host->image() : nullptr;
    const bool warn = image && !image->isPlaceholderImage() && !_host->imageHasColorProfile();
    setToolTip(warn ? tr("This image has not been assigned a color profile.") : QString());
}

// --- Geometry

MVXEdgeInsets MVXCellContainerView::borders() const
{
    return _borders;
}

QRectF MVXCellContainerView::frameForRectNonIntegral(const QRectF &rect) const
{
    return _host ? _host->page().frameForRectNonIntegral(rect) : QRectF();
}

QRectF MVXCellContainerView::rectForFrame(const QRectF &frame) const
{
    return _host ? _host->page().rectForFrame(frame) : QRectF();
}

QRectF MVXCellContainerView::constrainingRect() const
{
    return _host ? _host->page().rectForFrame(_host->page().constrainingFrame()) : QRectF();
}

void MVXCellContainerView::setContentFrame(const QRectF &frame)
{
    _contentFrame = frame;
    setFrame(internalContainerFrame());
    if (_contentView)
        _contentView->setFrame(internalContentFrame());
    _borderView->contentFrameChanged();
    _decorationView->contentFrameChanged();
}

void MVXCellContainerView::moveContentFrameBy(const QPointF &offset)
{
    // The content view, the border and the decorations lie where the content's
    // size, the border and the rotation put them in the container, none of
    // which a move changes; the container's own move repaints them. The
    // container's frame follows from the content frame by a translation (the
    // page's insets added to the origin grown along the rotation), so it moves
    // by the same offset, without reading the border or the page again
    // (without a host it has no place on a page to move from).
    _contentFrame.translate(offset);
    if (_host)
        setFrameOrigin(frameOrigin() + offset);
}

QRectF MVXCellContainerView::internalContainerFrame() const
{
    const MVXEdgeInsets b = borders();
    const QPointF origin = MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(
        _contentFrame, _rotation, -(b.left + handleMargin), -(b.top + handleMargin));
    const QSizeF size(_contentFrame.width() + b.left + b.right + 2 * handleMargin,
                      _contentFrame.height() + b.top + b.bottom + 2 * handleMargin);
    return frameForRectNonIntegral(QRectF(origin, size));
}

QRectF MVXCellContainerView::internalContentFrame() const
{
    const MVXEdgeInsets b = borders();
    const MVXCellBorderSettings &settings = _borderView->borderSettings();
    const double overlap = settings.borderOverlap();
    QRectF frame(b.left + handleMargin - overlap, b.top + handleMargin - overlap,
                 _contentFrame.width() + 2 * overlap, _contentFrame.height() + 2 * overlap);
    // The picture of this wrap covers the wrap's sides too.
    if (settings.borderType() == 4) {
        const double f = settings.borderFrame();
        frame.adjust(-f, -f, f, f);
    }
    return frame;
}

QRectF MVXCellContainerView::borderedFrameForRect(const QRectF &rect) const
{
    const MVXEdgeInsets b = borders();
    return QRectF(MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(rect, _rotation, -b.left, -b.top),
                  QSizeF(rect.width() + b.left + b.right, rect.height() + b.top + b.bottom));
}

QRectF MVXCellContainerView::unborderedFrameForRect(const QRectF &rect) const
{
    const MVXEdgeInsets b = borders();
    return QRectF(MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(rect, _rotation, b.left, b.top),
                  QSizeF(rect.width() - b.left - b.right, rect.height() - b.top - b.bottom));
}

QRectF MVXCellContainerView::containerFrame() const
{
    return MVXRectTools::insetRectRotatedByDegreesDxDy(frame(), _rotation, handleMargin, handleMargin);
}

QRectF MVXCellContainerView::superviewContainerFrame() const
{
    return frameBoundingRect(*this);
}

void MVXCellContainerView::setRotation(double degrees)
{
    _rotation = degrees;
    setFrameCenterRotation(degrees);
    const MVXEdgeInsets b = borders();
    const QPointF origin = MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(
        rectForFrame(frame()), degrees, handleMargin + b.left, handleMargin + b.top);
    setContentFrame(QRectF(origin, _contentFrame.size()));
}

void MVXCellContainerView::resizeWithDeltaAndPosition(const QSizeF &delta, qint32 position, bool proportional)
{
    const QRectF cf = _contentFrame;
    const double w = cf.width();
    const double h = cf.height();
    const double t = _rotation;
    const double r = MVXRectTools::degreesToRadians(t);
    // The proportions to keep: those of the frame when the edit began, or the
    // current ones outside an edit (never a division by a zero side).
    const QRectF m = _frameOnMouseDown.width() > 0 && _frameOnMouseDown.height() > 0 ? _frameOnMouseDown : cf;
    const double ratio = m.height() > 0 ? m.width() / m.height() : 1.0;
    double dw = delta.width();
    double dh = delta.height();
    double ox = 0.0;
    double oy = 0.0;

    if (w + dw < minimumSide) {
        dw = minimumSide - w;
        if (proportional)
            dh = dw / ratio;
    }
    if (h + dh < minimumSide) {
        dh = minimumSide - h;
        if (proportional)
            dw = dh * ratio;
    }
    double width = w + dw;
    double height = h + dh;
    const auto keepProportions = [&] {
        if (!proportional || m.width() <= 0)
            return;
        height = m.height() * width / m.width();
        dh = height - h;
    };
    keepProportions();
    if (position & MVXResizeLeft) {
        ox -= dw * std::cos(r);
        oy -= dw * std::sin(r);
        width = w + dw;
    }
    if (position & MVXResizeTop) {
        ox += dh * std::sin(r);
        oy -= dh * std::cos(r);
        height = h + dh;
    }
    keepProportions();
    if (position & MVXResizeCenter) {
        const QRectF container = frame();
        const QPointF k = MVXRectTools::boundingRectForRectRotatedByDegrees(container, t).center();
        QPointF q = MVXRectTools::rotatePointAroundPointByDegrees(container.topLeft(), k, -t);
        q -= QPointF(dw / 2.0, dh / 2.0);
        const QPointF turned = MVXRectTools::rotatePointAroundPointByDegrees(q, k, t);
        ox = turned.x() - container.x();
        oy = turned.y() - container.y();
    }
    const QRectF candidate(cf.x() + ox, cf.y() + oy, width, height);
    const QRectF c = constrainingRect();
    QRectF bordered = borderedFrameForRect(candidate);
    bordered.setSize(MVXRectTools::fitSizeRotatedByDegreesIntoRectDoProportional(bordered.size(), t, c, proportional));
    bordered = MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(bordered, t, c);
    if (_gesture && _gesture->isMovingAligned() && _host) {
        const QRectF snapped = _host->gestures().resizingToWithAlignmentResizePositionDoProportional(
            frameForRectNonIntegral(bordered), _gesture->alignmentEnabled(), position, proportional);
        bordered = MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(rectForFrame(snapped), t, c);
    }
    updateFrame(unborderedFrameForRect(bordered));
    // A resize by the mouse shows the cell's size label for a while.
    if (_gesture && _host)
        _host->gestures().cellResizedByUser();
}

// --- Mouse gestures

void MVXCellContainerView::mouseDown(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    // A gesture whose release never came ends before the next one begins.
    mouseUp();
    _gesture = std::make_unique<MVXCellMouseGesture>(*this, scenePos, modifiers);
}

void MVXCellContainerView::mouseDragged(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    if (_gesture)
        _gesture->mouseDragged(scenePos, modifiers);
}

void MVXCellContainerView::mouseUp()
{
    if (const std::unique_ptr<MVXCellMouseGesture> gesture = std::move(_gesture))
        gesture->mouseUp();
}

MVXCellBorderSettings MVXCellContainerView::borderSettings() const
{
    return _borderView->borderSettings();
}

void MVXCellContainerView::setBorderSettings(const MVXCellBorderSettings &settings)
{
    _borderView->setBorderSettings(settings);
    _borders = settings.borders();
    updateFrame(_contentFrame);
    setNeedsDisplay();
}

void MVXCellContainerView::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!_host) {
        event->ignore();
        return;
    }
    event->accept();
    _host->presentContextMenu(event->screenPos());
}
