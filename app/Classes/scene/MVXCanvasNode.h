#pragma once

#include "scene/MVXRenderContext.h"

#include <QGraphicsObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// One element of the page canvas: a rectangle with its own coordinate system
// inside its parent's, like a view of a flipped view hierarchy (y grows
// downwards). The node keeps
//   - its frame origin, in the parent's coordinates,
//   - its size,
//   - its bounds origin: the point of its own coordinates shown at the frame origin,
//   - its frame rotation in degrees (positive turns x towards y, clockwise on screen),
// and maps its coordinates to the parent's by
//   translate(frameOrigin) · rotate(rotation) · translate(−boundsOrigin).
// frame() is (frameOrigin, size), bounds() and boundingRect() (boundsOrigin, size).
//
// Children are stacked by an explicit list: index 0 at the back; their
// z-values rise along it (not necessarily by one). Whoever made
// a node owns it; a parent node deletes the children it still holds when it
// goes, so owners that may outlive the parent hold their nodes in a QPointer.
//
// Painting: paintNode() draws the node's own content in its bounds'
// coordinates for a render context. The scene calls it for the screen;
// MVXSubtreeRenderer calls it for every other target. GUI thread only.
class MVXCanvasNode : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit MVXCanvasNode(QGraphicsItem *parent = nullptr);
    ~MVXCanvasNode() override;

    // --- Geometry
    QPointF frameOrigin() const { return _frameOrigin; }
    void setFrameOrigin(const QPointF &origin);
    QSizeF size() const { return _size; }
    void setFrameSize(const QSizeF &size);
    QRectF frame() const { return QRectF(_frameOrigin, _size); }
    // Origin and size in one change (one frameChanged at most).
    void setFrame(const QRectF &frame);
    QPointF boundsOrigin() const { return _boundsOrigin; }
    void setBoundsOrigin(const QPointF &origin);
    QRectF bounds() const { return QRectF(_boundsOrigin, _size); }
    double frameRotation() const { return _rotation; }
    // Turns the node about its frame origin.
    void setFrameRotation(double degrees);
    double frameCenterRotation() const { return _rotation; }
    // Turns the node about the centre of its outline in the parent: the
    // centre of the rotated bounding box stays where it is.
    void setFrameCenterRotation(double degrees);
    // The centre of the node's outline, in the parent's coordinates.
    QPointF frameCenter() const;

    QRectF boundingRect() const override { return bounds(); }

    // Children drawn inside the bounds only.
    void setClipsChildren(bool clips);
    bool clipsChildren() const;

    // --- Children, back to front
    QList<MVXCanvasNode *> childNodes() const { return _children; }
    MVXCanvasNode *parentNode() const { return _parentNode; }
    // Adds `child` on top (taking it off its previous parent).
    void addChildNode(MVXCanvasNode *child);
    // Inserts `child` at `index` of the stack (clamped to 0...count).
    void insertChildNode(MVXCanvasNode *child, qsizetype index);
    // Brings `nodes` (each named once) on top in their order, as adding each
    // on top in turn does, in one pass over the stack.
    void raiseChildNodes(const QList<MVXCanvasNode *> &nodes);
    enum class Placement { Below, Above };
    // Places `child` right below or above `sibling`; without a sibling (or
    // one that is no child), at the back or on top.
    void addChildNodePositioned(MVXCanvasNode *child, Placement placement, MVXCanvasNode *sibling);
    // Takes the node off its parent; the caller keeps owning it.
    void removeFromParentNode();

    // --- Painting
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) final;
    // Draws the node's own content (not its children). The scene's painting
    // of a view's viewport is the screen; any other scene rendering is Other.
    virtual void paintNode(QPainter &painter, const MVXRenderContext &context);
    // Whether paintNode() draws anything on screen now. A node that does not
    // is passed over when the scene paints (its children are not): most nodes
    // in view only hold others, and each one painted costs the scene a
    // transform, a saved painter state and a style option. Nodes draw by default.
    bool drawsContent() const { return !flags().testFlag(QGraphicsItem::ItemHasNoContents); }
    // A node that stops drawing has the scene repaint where it was.
    void setDrawsContent(bool draws);

    // While one lives, the node does not announce frame changes.
    class FrameChangeSilencer
    {
    public:
        explicit FrameChangeSilencer(MVXCanvasNode &node) : _node(node) { ++_node._silenced; }
        ~FrameChangeSilencer() { --_node._silenced; }
        FrameChangeSilencer(const FrameChangeSilencer &) = delete;
        FrameChangeSilencer &operator=(const FrameChangeSilencer &) = delete;

    private:
        MVXCanvasNode &_node;
    };

    // Takes the drag and drop events of one node before the node sees them
    // (a drop target made for the node). Unlike a scene event filter, it
    // costs nothing when other items leave the scene. The node and its
    // filter let go of each other when either goes.
    class DragFilter
    {
    public:
        DragFilter() = default;
        virtual ~DragFilter();
        DragFilter(const DragFilter &) = delete;
        DragFilter &operator=(const DragFilter &) = delete;

        // True when the filter took `event`, a drag or drop event of its node.
        virtual bool filterDragEvent(QEvent *event) = 0;

    protected:
        // From now on the drags of `node` come here first (one filter per node).
        void filterDragsOf(MVXCanvasNode &node);

    private:
        friend class MVXCanvasNode;
        MVXCanvasNode *_filtered = nullptr;
    };

signals:
    // Frame origin, size or rotation really changed (and not silenced).
    void frameChanged();

protected:
    bool sceneEvent(QEvent *event) override;
    // Announces a change of the frame origin, size or rotation that is not
    // silenced: emits frameChanged() once anyone has connected to it. A node
    // with an owner that follows its frame tells the owner directly first.
    virtual void frameDidChange();
    void connectNotify(const QMetaMethod &signal) override;

private:
    void updateTransform();
    void geometryChanged(bool frameTouched);
    // Gives the child just inserted at `at` a z-value between its neighbours'.
    void stackInsertedChild(qsizetype at);
    void detachChild(MVXCanvasNode *child);

    QPointF _frameOrigin;
    QSizeF _size;
    QPointF _boundsOrigin;
    double _rotation = 0.0;
    int _silenced = 0;
    // Someone connected to frameChanged() (and may still listen). Emitting to
    // nobody still reads the object's connection data, a cost for every cell
    // at each event of a drag, which most nodes never need.
    bool _frameChangedHeard = false;
    MVXCanvasNode *_parentNode = nullptr;
    QList<MVXCanvasNode *> _children;
    DragFilter *_dragFilter = nullptr;
};
