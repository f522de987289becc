#include "scene/MVXCanvasNode.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QMetaMethod>
#include <QSet>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <utility>

MVXCanvasNode::MVXCanvasNode(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    // Nodes paint their own content only; children are separate items.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
}

MVXCanvasNode::~MVXCanvasNode()
{
    // Children still held are deleted by QGraphicsItem; they must not reach
    // back into a half-destroyed parent.
    for (MVXCanvasNode *child : std::as_const(_children))
        child->_parentNode = nullptr;
    if (_parentNode)
        _parentNode->detachChild(this);
    // A filter that is a child item goes after this part of the node.
    if (_dragFilter)
        _dragFilter->_filtered = nullptr;
}

MVXCanvasNode::DragFilter::~DragFilter()
{
    if (_filtered)
        _filtered->_dragFilter = nullptr;
}

void MVXCanvasNode::DragFilter::filterDragsOf(MVXCanvasNode &node)
{
    if (_filtered)
        _filtered->_dragFilter = nullptr;
    if (node._dragFilter)
        node._dragFilter->_filtered = nullptr;
    node._dragFilter = this;
    _filtered = &node;
}

bool MVXCanvasNode::sceneEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove:
    case QEvent::GraphicsSceneDragLeave:
    case QEvent::GraphicsSceneDrop:
        if (_dragFilter && _dragFilter->filterDragEvent(event))
            return true;
        break;
    default:
        break;
    }
    return QGraphicsObject::sceneEvent(event);
}

void MVXCanvasNode::setFrameOrigin(const QPointF &origin)
{
    if (origin == _frameOrigin)
        return;
    _frameOrigin = origin;
    geometryChanged(true);
}

void MVXCanvasNode::setFrameSize(const QSizeF &size)
{
    if (size == _size)
        return;
    prepareGeometryChange();
    _size = size;
    geometryChanged(true);
}

void MVXCanvasNode::setFrame(const QRectF &frame)
{
    if (frame.topLeft() == _frameOrigin && frame.size() == _size)
        return;
    if (frame.size() != _size)
        prepareGeometryChange();
    _frameOrigin = frame.topLeft();
    _size = frame.size();
    geometryChanged(true);
}

void MVXCanvasNode::setBoundsOrigin(const QPointF &origin)
{
    if (origin == _boundsOrigin)
        return;
    prepareGeometryChange();
    _boundsOrigin = origin;
    geometryChanged(false);
}

void MVXCanvasNode::setFrameRotation(double degrees)
{
    if (degrees == _rotation)
        return;
    _rotation = degrees;
    geometryChanged(true);
}

namespace {

// From the frame origin to the centre of a `size` node turned by `degrees`.
QPointF originToCenter(const QSizeF &size, double degrees)
{
    const double radians = qDegreesToRadians(degrees);
    const double hw = size.width() / 2.0;
    const double hh = size.height() / 2.0;
    return QPointF(hw * std::cos(radians) - hh * std::sin(radians), hw * std::sin(radians) + hh * std::cos(radians));
}

} // namespace

QPointF MVXCanvasNode::frameCenter() const
{
    return _frameOrigin + originToCenter(_size, _rotation);
}

void MVXCanvasNode::setFrameCenterRotation(double degrees)
{
    if (degrees == _rotation)
        return;
    _frameOrigin = frameCenter() - originToCenter(_size, degrees);
    _rotation = degrees;
    geometryChanged(true);
}

void MVXCanvasNode::setClipsChildren(bool clips)
{
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, clips);
}

bool MVXCanvasNode::clipsChildren() const
{
    return flags().testFlag(QGraphicsItem::ItemClipsChildrenToShape);
}

void MVXCanvasNode::addChildNode(MVXCanvasNode *child)
{
    insertChildNode(child, _children.size());
}

void MVXCanvasNode::insertChildNode(MVXCanvasNode *child, qsizetype index)
{
    if (!child || child == this)
        return;
    if (child->_parentNode == this)
        _children.removeOne(child);
    else
        child->removeFromParentNode();
    const qsizetype at = std::clamp<qsizetype>(index, 0, _children.size());
    _children.insert(at, child);
    child->_parentNode = this;
    child->setParentItem(this);
    stackInsertedChild(at);
}

void MVXCanvasNode::raiseChildNodes(const QList<MVXCanvasNode *> &nodes)
{
    QSet<const MVXCanvasNode *> raised;
    for (MVXCanvasNode *node : nodes) {
        if (!node || node == this)
            continue;
        if (node->_parentNode != this)
            addChildNode(node);
        raised.insert(node);
    }
    if (raised.isEmpty())
        return;
    // The others keep their order beneath; the whole stack is numbered
    // afresh, which also keeps the top value low.
    QList<MVXCanvasNode *> children;
    children.reserve(_children.size());
    for (MVXCanvasNode *child : std::as_const(_children))
        if (!raised.contains(child))
            children << child;
    for (MVXCanvasNode *node : nodes)
        if (raised.remove(node))
            children << node;
    _children = std::move(children);
    for (qsizetype i = 0; i < _children.size(); ++i)
        _children[i]->setZValue(double(i));
}

void MVXCanvasNode::addChildNodePositioned(MVXCanvasNode *child, Placement placement, MVXCanvasNode *sibling)
{
    if (sibling == child)
        return;
    const qsizetype at = _children.indexOf(sibling);
    if (at < 0) {
        insertChildNode(child, placement == Placement::Below ? 0 : _children.size());
        return;
    }
    // Taking the child out first may move the sibling down by one.
    if (child && child->_parentNode == this)
        _children.removeOne(child);
    const qsizetype siblingAt = _children.indexOf(sibling);
    insertChildNode(child, placement == Placement::Below ? siblingAt : siblingAt + 1);
}

void MVXCanvasNode::removeFromParentNode()
{
    if (!_parentNode)
        return;
    _parentNode->detachChild(this);
    _parentNode = nullptr;
    setParentItem(nullptr);
    if (scene())
        scene()->removeItem(this);
}

void MVXCanvasNode::detachChild(MVXCanvasNode *child)
{
    // The others keep their order, and so their z-values.
    _children.removeOne(child);
}

void MVXCanvasNode::stackInsertedChild(qsizetype at)
{
    // The z-values rise along the list, whole numbers with gaps where
    // children left. The inserted child takes the value after the one below
    // it; only the children above that no longer lie higher move up, so
    // adding on top (the common case) costs one child, not all of them.
    double z = at == 0 ? 0.0 : _children[at - 1]->zValue() + 1.0;
    _children[at]->setZValue(z);
    for (qsizetype i = at + 1; i < _children.size() && _children[i]->zValue() <= z; ++i) {
        z += 1.0;
        _children[i]->setZValue(z);
    }
    // Children brought to the top again and again raise the top value; it
    // stays below twice the count (items of other kinds stacked above the
    // nodes by a fixed z rely on that), renumbered once in so many inserts.
    if (_children.constLast()->zValue() >= double(2 * _children.size() + 16))
        for (qsizetype i = 0; i < _children.size(); ++i)
            _children[i]->setZValue(double(i));
}

void MVXCanvasNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    MVXRenderContext context;
    context.target = widget ? MVXRenderTarget::Screen : MVXRenderTarget::Other;
    context.viewport = widget;
    paintNode(*painter, context);
}

void MVXCanvasNode::paintNode(QPainter &, const MVXRenderContext &)
{
}

void MVXCanvasNode::setDrawsContent(bool draws)
{
    if (draws == drawsContent())
        return;
    if (draws) {
        setFlag(QGraphicsItem::ItemHasNoContents, false);
        update();
        return;
    }
    // The scene no longer repaints a node without content when it changes:
    // what it drew last goes with a repaint of its place.
    if (QGraphicsScene *canvas = scene(); canvas && isVisible())
        canvas->update(sceneBoundingRect());
    setFlag(QGraphicsItem::ItemHasNoContents, true);
}

void MVXCanvasNode::updateTransform()
{
    QTransform transform;
    transform.translate(_frameOrigin.x(), _frameOrigin.y());
    transform.rotate(_rotation);
    transform.translate(-_boundsOrigin.x(), -_boundsOrigin.y());
    setTransform(transform);
}

void MVXCanvasNode::geometryChanged(bool frameTouched)
{
    updateTransform();
    update();
    if (frameTouched && _silenced == 0)
        frameDidChange();
}

void MVXCanvasNode::frameDidChange()
{
    if (_frameChangedHeard)
        emit frameChanged();
}

void MVXCanvasNode::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&MVXCanvasNode::frameChanged))
        _frameChangedHeard = true;
}
