#include "scene/MVXCanvasNode.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

void expectNear(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

void expectNear(const QRectF &actual, const QRectF &expected)
{
    expectNear(actual.topLeft(), expected.topLeft());
    expectNear(actual.bottomRight(), expected.bottomRight());
}

// The scene draws the children in the order of the parent's list: each
// child's z-value lies above the one below it.
void expectStackedInListOrder(const MVXCanvasNode &parent)
{
    const QList<MVXCanvasNode *> children = parent.childNodes();
    for (qsizetype i = 1; i < children.size(); ++i)
        ASSERT_LT(children[i - 1]->zValue(), children[i]->zValue()) << "at " << i;
}

} // namespace

TEST(MVXCanvasNode, MapsPointsToItsParentByOriginRotationAndBoundsOrigin)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        QPointF boundsOrigin;
        double rotation;
        QPointF point;    // in the node
        QPointF expected; // in the parent
    } const cases[] = {
        {"unrotated", {10, 20, 100, 50}, {0, 0}, 0.0, {5, 5}, {15, 25}},
        {"quarter turn, x axis goes down", {100, 0, 100, 50}, {0, 0}, 90.0, {10, 0}, {100, 10}},
        {"quarter turn, y axis goes left", {100, 0, 100, 50}, {0, 0}, 90.0, {0, 10}, {90, 0}},
        {"30 degrees", {0, 0, 100, 50}, {0, 0}, 30.0, {10, 0}, {10 * std::sqrt(3.0) / 2.0, 5}},
        {"bounds origin shows at the frame origin", {10, 10, 100, 50}, {72, 12}, 0.0, {72, 12}, {10, 10}},
        {"bounds origin under rotation", {50, 50, 100, 50}, {72, 12}, 90.0, {82, 12}, {50, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCanvasNode parent;
        auto *node = new MVXCanvasNode;
        parent.addChildNode(node);
        node->setFrame(c.frame);
        node->setBoundsOrigin(c.boundsOrigin);
        node->setFrameRotation(c.rotation);
        expectNear(node->mapToParent(c.point), c.expected);
        expectNear(node->mapFromParent(c.expected), c.point);
        EXPECT_EQ(node->frame(), c.frame);
        EXPECT_EQ(node->boundingRect(), QRectF(c.boundsOrigin, c.frame.size()));
    }
}

TEST(MVXCanvasNode, NestedRotationsComposeThroughBoundsOrigins)
{
    MVXCanvasNode root;
    auto *page = new MVXCanvasNode;
    root.addChildNode(page);
    page->setFrame(QRectF(50, 50, 300, 200));
    page->setBoundsOrigin(QPointF(72, 12));
    page->setFrameRotation(90.0);
    auto *cell = new MVXCanvasNode;
    page->addChildNode(cell);
    cell->setFrame(QRectF(82, 12, 40, 20)); // (10, 0) from the page's visible corner
    cell->setFrameRotation(-90.0);

    // The cell's own x axis runs up in the page, which runs down on the
    // canvas: the two turns cancel.
    expectNear(cell->mapToItem(&root, QPointF(0, 0)), QPointF(50, 60));
    expectNear(cell->mapToItem(&root, QPointF(10, 0)), QPointF(60, 60));
    expectNear(root.mapToItem(cell, QPointF(60, 60)), QPointF(10, 0));
}

TEST(MVXCanvasNode, FrameCenterRotationKeepsTheOutlineCentre)
{
    struct Case
    {
        const char *name;
        double from;
        double to;
        QRectF expectedOutline;
    } const cases[] = {
        {"100x50 turned a quarter stands 50x100 about the same centre", 0.0, 90.0, {25, -25, 50, 100}},
        {"half a turn covers the same box", 0.0, 180.0, {0, 0, 100, 50}},
        {"back from a quarter turn", 90.0, 0.0, {0, 0, 100, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCanvasNode parent;
        auto *node = new MVXCanvasNode;
        parent.addChildNode(node);
        node->setFrame(QRectF(0, 0, 100, 50));
        node->setFrameCenterRotation(c.from);
        const QPointF centre = node->frameCenter();
        node->setFrameCenterRotation(c.to);
        expectNear(node->frameCenter(), centre);
        expectNear(node->mapRectToParent(node->boundingRect()), c.expectedOutline);
        EXPECT_EQ(node->frameCenterRotation(), c.to);
    }
}

TEST(MVXCanvasNode, AnnouncesOnlyRealFrameChangesUnlessSilenced)
{
    MVXCanvasNode node;
    QSignalSpy changes(&node, &MVXCanvasNode::frameChanged);
    node.setFrame(QRectF(1, 2, 3, 4));
    node.setFrame(QRectF(1, 2, 3, 4));
    node.setFrameOrigin(QPointF(1, 2));
    node.setFrameSize(QSizeF(3, 4));
    node.setFrameRotation(0.0);
    EXPECT_EQ(changes.count(), 1);
    node.setBoundsOrigin(QPointF(5, 5)); // the bounds are not the frame
    EXPECT_EQ(changes.count(), 1);
    {
        const MVXCanvasNode::FrameChangeSilencer silencer(node);
        node.setFrameRotation(30.0);
        node.setFrameOrigin(QPointF(9, 9));
    }
    EXPECT_EQ(changes.count(), 1);
    node.setFrameSize(QSizeF(10, 10));
    EXPECT_EQ(changes.count(), 2);
}

// A node emits only once someone has connected: a listener that comes after
// changes nobody heard hears the next one, whichever way it connects.
TEST(MVXCanvasNode, AnnouncesFrameChangesToListenersThatConnectLater)
{
    MVXCanvasNode node;
    node.setFrame(QRectF(1, 2, 3, 4));
    int heard = 0;
    const QMetaObject::Connection connection =
        QObject::connect(&node, &MVXCanvasNode::frameChanged, [&heard] { ++heard; });
    node.setFrameOrigin(QPointF(5, 6));
    EXPECT_EQ(heard, 1);
    QObject::disconnect(connection);
    QSignalSpy spied(&node, SIGNAL(frameChanged()));
    node.setFrameRotation(10.0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(spied.count(), 1);
}

TEST(MVXCanvasNode, StacksChildrenByItsListAndPlacesThemRelativeToSiblings)
{
    MVXCanvasNode parent;
    auto *a = new MVXCanvasNode;
    auto *b = new MVXCanvasNode;
    auto *c = new MVXCanvasNode;
    auto *d = new MVXCanvasNode;
    parent.addChildNode(a);
    parent.addChildNode(b);
    parent.addChildNodePositioned(c, MVXCanvasNode::Placement::Below, a);
    parent.addChildNodePositioned(d, MVXCanvasNode::Placement::Above, c);
    EXPECT_EQ(parent.childNodes(), (QList<MVXCanvasNode *>{c, d, a, b}));
    parent.addChildNodePositioned(c, MVXCanvasNode::Placement::Above, b); // moves to the top
    EXPECT_EQ(parent.childNodes(), (QList<MVXCanvasNode *>{d, a, b, c}));
    expectStackedInListOrder(parent);

    a->removeFromParentNode();
    EXPECT_EQ(parent.childNodes(), (QList<MVXCanvasNode *>{d, b, c}));
    EXPECT_EQ(a->parentNode(), nullptr);
    delete a;
    delete b; // a deleted child leaves the list
    EXPECT_EQ(parent.childNodes(), (QList<MVXCanvasNode *>{d, c}));
}

// Many children, inserted at the bottom, in the middle and on top, taken away
// and brought to the top again and again: the scene stacks them as the list
// says, and the z-values stay small enough for items stacked above all nodes
// by a fixed z (size labels) to stay above.
TEST(MVXCanvasNode, KeepsItsStackThroughManyInsertsRemovalsAndRaises)
{
    QGraphicsScene scene;
    auto *parent = new MVXCanvasNode;
    scene.addItem(parent);
    const auto addChild = [&](qsizetype at) {
        auto *child = new MVXCanvasNode;
        child->setFrame(QRectF(0, 0, 10, 10));
        parent->insertChildNode(child, at);
        return child;
    };
    for (int i = 0; i < 50; ++i)
        addChild(parent->childNodes().size());
    expectStackedInListOrder(*parent);

    struct Step
    {
        const char *what;
        std::function<void()> run;
    };
    const std::vector<Step> steps{
        {"inserting at the bottom", [&] { addChild(0); }},
        {"inserting in the middle again and again", [&] { for (int i = 0; i < 40; ++i) addChild(25); }},
        {"taking every third child away",
         [&] {
             const QList<MVXCanvasNode *> children = parent->childNodes();
             for (qsizetype i = 0; i < children.size(); i += 3)
                 delete children[i];
         }},
        {"inserting where children left", [&] { for (int i = 0; i < 10; ++i) addChild(3 * i); }},
        {"raising the bottom child a thousand times",
         [&] { for (int i = 0; i < 1000; ++i) parent->addChildNode(parent->childNodes().constFirst()); }},
        {"raising every other child at once, the upper ones first",
         [&] {
             QList<MVXCanvasNode *> raised;
             const QList<MVXCanvasNode *> children = parent->childNodes();
             for (qsizetype i = children.size() - 1; i >= 0; i -= 2)
                 raised << children[i];
             QList<MVXCanvasNode *> expected;
             for (qsizetype i = children.size() % 2 == 0 ? 0 : 1; i < children.size(); i += 2)
                 expected << children[i];
             parent->raiseChildNodes(raised);
             EXPECT_EQ(parent->childNodes(), expected + raised);
         }},
        {"placing a child below its neighbour",
         [&] {
             const QList<MVXCanvasNode *> children = parent->childNodes();
             parent->addChildNodePositioned(children.constLast(), MVXCanvasNode::Placement::Below, children[1]);
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        expectStackedInListOrder(*parent);
        const QList<MVXCanvasNode *> children = parent->childNodes();
        // Topmost first: the list read from its end.
        QList<QGraphicsItem *> drawn = scene.items(QPointF(5, 5), Qt::IntersectsItemShape, Qt::DescendingOrder);
        drawn.removeAll(parent);
        ASSERT_EQ(drawn.size(), children.size());
        for (qsizetype i = 0; i < children.size(); ++i)
            EXPECT_EQ(drawn[i], children[children.size() - 1 - i]) << "at " << i;
        EXPECT_LT(children.constLast()->zValue(), double(2 * children.size() + 17));
    }
}

namespace {

// Takes every drag event of its node and counts them.
class TakingDragFilter final : public MVXCanvasNode::DragFilter
{
public:
    explicit TakingDragFilter(MVXCanvasNode &node) { filterDragsOf(node); }
    bool filterDragEvent(QEvent *) override
    {
        ++taken;
        return true;
    }
    int taken = 0;
};

} // namespace

// A node's drag filter sees its drag events, no others; a newer filter takes
// over; node and filter each may go first without the other reaching it.
TEST(MVXCanvasNode, HandsItsDragEventsToItsFilterWhileBothLive)
{
    QGraphicsScene scene;
    auto *node = new MVXCanvasNode;
    scene.addItem(node);
    const auto sendDragMove = [&] {
        QGraphicsSceneDragDropEvent drag(QEvent::GraphicsSceneDragMove);
        return scene.sendEvent(node, &drag);
    };

    auto first = std::make_unique<TakingDragFilter>(*node);
    EXPECT_TRUE(sendDragMove());
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    scene.sendEvent(node, &hover);
    EXPECT_EQ(first->taken, 1);

    auto second = std::make_unique<TakingDragFilter>(*node);
    sendDragMove();
    EXPECT_EQ(first->taken, 1);
    EXPECT_EQ(second->taken, 1);
    first.reset();
    sendDragMove();
    EXPECT_EQ(second->taken, 2);

    second.reset();
    sendDragMove(); // no filter left to reach

    auto last = std::make_unique<TakingDragFilter>(*node);
    delete node;
    last.reset(); // must not reach the deleted node
}

namespace {

// Fills its bounds red and counts how often it was asked to.
class RedNode : public MVXCanvasNode
{
public:
    void paintNode(QPainter &painter, const MVXRenderContext &) override
    {
        ++painted;
        painter.fillRect(bounds(), Qt::red);
    }
    int painted = 0;
};

// The scene rectangles announced as changed until control returns to the
// event loop, united.
QRectF changedArea(QGraphicsScene &scene)
{
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    QCoreApplication::processEvents();
    QRectF area;
    for (const QList<QVariant> &arguments : std::as_const(changed))
        for (const QRectF &rect : arguments.at(0).value<QList<QRectF>>())
            area |= rect;
    return area;
}

} // namespace

// The scene passes over a node that draws nothing but paints its children;
// where a node stops drawing, what it drew is repainted away, and a node
// that draws again is painted again.
TEST(MVXCanvasNode, TheScenePaintsOnlyNodesThatDrawAndRepaintsWhereOneStopped)
{
    QGraphicsScene scene(QRectF(0, 0, 100, 100));
    auto *holder = new RedNode;
    scene.addItem(holder);
    holder->setFrame(QRectF(0, 0, 100, 100));
    holder->setDrawsContent(false);
    auto *child = new RedNode;
    holder->addChildNode(child);
    child->setFrame(QRectF(10, 20, 30, 40));
    const auto paintScene = [&] {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter);
        return image;
    };

    QImage image = paintScene();
    EXPECT_EQ(holder->painted, 0);
    EXPECT_EQ(child->painted, 1);
    EXPECT_EQ(image.pixelColor(25, 40), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(70, 70), QColor(Qt::white));
    changedArea(scene);

    child->setDrawsContent(false);
    EXPECT_FALSE(child->drawsContent());
    EXPECT_TRUE(changedArea(scene).contains(child->sceneBoundingRect()));
    image = paintScene();
    EXPECT_EQ(child->painted, 1);
    EXPECT_EQ(image.pixelColor(25, 40), QColor(Qt::white));

    child->setDrawsContent(true);
    EXPECT_TRUE(changedArea(scene).contains(child->sceneBoundingRect()));
    image = paintScene();
    EXPECT_EQ(child->painted, 2);
    EXPECT_EQ(image.pixelColor(25, 40), QColor(Qt::red));
}
