#include "views/MVXGuideViewController.h"

#include "ModelBuilder.h"

#include "document/model/MVXCutMark.h"
#include "document/model/MVXPage.h"
#include "views/MVXCanvasImages.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideView.h"
#include "views/MVXPoofEffect.h"

#include "platform/UndoManager.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The guides of a page with cut marks at 200 (automatic) and 300 (manual),
// in a 739 × 1000 guide view whose paper lies between y 12 and 988, shown
// at 100 percent. The test's clicks are its own undo steps.
class MVXGuideViewControllerTest : public ::testing::Test
{
protected:
    MVXGuideViewControllerTest()
    {
        page = model.page();
        model.inStep([&] { page->addCutMarkAtManual(200, false); });
        model.inStep([&] { page->addCutMarkAtManual(300, true); });
        model.undoManager().removeAllActions();
        guides.emplace(page->cutmarks());
        guides->setEdgeInsets(MVXEdgeInsets{12, 72, 12, 72});
        scene.addItem(guides->guideView());
        guides->guideView()->setFrame(QRectF(0, 0, 739, 1000));
        scene.setSceneRect(0, 0, 739, 1000);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(800, 1100);
        view.show();
    }
    ~MVXGuideViewControllerTest() override
    {
        if (guides && guides->guideView())
            scene.removeItem(guides->guideView());
    }

    MVXGuide *guideAt(qsizetype index) { return guides->guides().at(index); }
    QPoint at(double x, double y) const { return view.mapFromScene(QPointF(x, y)); }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(from.x(), from.y()));
        QTest::mouseMove(view.viewport(), at(to.x(), to.y()));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(to.x(), to.y()));
    }
    QList<float> storedPositions() const
    {
        QList<float> positions;
        for (const MVXCutMark *mark : page->cutmarks())
            positions << mark->positionValue();
        return positions;
    }

    ModelBuilder model;
    MVXPage *page = nullptr;
    std::optional<MVXGuideViewController> guides;
    QGraphicsScene scene;
    QGraphicsView view{&scene};
};

} // namespace

TEST_F(MVXGuideViewControllerTest, GuidesComeFromTheCutMarksWithTheirKinds)
{
    ASSERT_EQ(guides->guides().size(), 2);
    EXPECT_EQ(guideAt(0)->position, 200);
    EXPECT_FALSE(guideAt(0)->manualCutline);
    EXPECT_EQ(guideAt(1)->position, 300);
    EXPECT_TRUE(guideAt(1)->manualCutline);
    EXPECT_EQ(guides->guideCount(), 2);
    guideAt(1)->hidden = true;
    EXPECT_EQ(guides->guideCount(), 1);
    // The cutter's bottom sits on the line at the left; the add button is centred on it at the right.
    ASSERT_EQ(MVXCanvasImages::cutter().height(), 16);
    EXPECT_EQ(guides->guideView()->cutterRectForGuide(*guideAt(0)), QRectF(0, 184.5, 16, 16));
    EXPECT_EQ(guides->guideView()->addCutRectForGuide(*guideAt(0)), QRectF(739 - 16 + 0.5, 192.5, 16, 16));
}

TEST_F(MVXGuideViewControllerTest, APointPicksTheGuideWithinTheSnapTolerance)
{
    struct Case
    {
        const char *name;
        QPointF point;
        int expected; // index, -1 none
    } const cases[] = {
        {"on the line", QPointF(300, 200), 0},
        {"6.0 points below", QPointF(300, 206.0), 0},
        {"6.1 points below", QPointF(300, 206.1), -1},
        {"on the cutter, 15 points above", QPointF(8, 186), 0},
        {"on the add button", QPointF(730, 195), 0},
        {"far from both", QPointF(300, 250), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXGuide *found = guides->nearestGuideToPoint(c.point);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : guideAt(c.expected));
    }
    // Two guides 3 points apart: exactly between them the first in the list wins.
    model.inStep([&] { page->addCutMarkAtManual(203, false); });
    guides->addGuide(std::make_unique<MVXGuide>(page->cutmarks().last()));
    EXPECT_EQ(guides->nearestGuideToPoint(QPointF(300, 201.5)), guideAt(0));
    // Hidden guides are never hit.
    guides->setGuidesHidden(true);
    EXPECT_EQ(guides->nearestGuideToPoint(QPointF(300, 200)), nullptr);
}

TEST_F(MVXGuideViewControllerTest, AClickWithoutMovingPutsTheGuideAtTheClickUnlessOnTheCutter)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(300, 204));
    EXPECT_EQ(guideAt(0)->position, 204);
    EXPECT_EQ(storedPositions(), (QList<float>{204, -300})) << "the kind is kept";
    EXPECT_FALSE(guideAt(0)->dragging);

    // Grabbing the cutter icon does not make the guide jump.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(8, 195));
    EXPECT_EQ(guideAt(0)->position, 204);
    // Dragging by the icon keeps the grab offset.
    drag(QPointF(8, 195), QPointF(8, 215));
    EXPECT_EQ(guideAt(0)->position, 224);
    EXPECT_EQ(storedPositions().first(), 224);
}

TEST_F(MVXGuideViewControllerTest, UndoingAMoveMovesTheGuideBack)
{
    drag(QPointF(300, 200), QPointF(320, 250.4));
    EXPECT_EQ(guideAt(0)->position, 250);
    ASSERT_TRUE(model.undoManager().canUndo());
    model.undoManager().undo();
    EXPECT_FALSE(model.undoManager().canUndo()) << "one step";
    EXPECT_EQ(storedPositions().first(), 200);
    EXPECT_EQ(guideAt(0)->position, 200);
    model.undoManager().redo();
    EXPECT_EQ(guideAt(0)->position, 250);
}

TEST_F(MVXGuideViewControllerTest, DraggingAGuideOffThePaperDeletesItInOneStep)
{
    // Sideways off the page but level with the paper: kept.
    drag(QPointF(300, 200), QPointF(900, 220));
    ASSERT_EQ(guides->guides().size(), 2);
    EXPECT_EQ(storedPositions(), (QList<float>{220, -300}));

    const qsizetype itemsBefore = scene.items().size();
    drag(QPointF(300, 220), QPointF(300, 5));
    EXPECT_EQ(guides->guides().size(), 1);
    EXPECT_EQ(storedPositions(), QList<float>{-300});
    // The puff where it went.
    EXPECT_EQ(scene.items().size(), itemsBefore + 1);
    EXPECT_NE(dynamic_cast<MVXPoofEffect *>(scene.items().first()), nullptr);

    model.undoManager().undo();
    EXPECT_EQ(storedPositions(), (QList<float>{220, -300})) << "one undo brings the mark back";
}

TEST_F(MVXGuideViewControllerTest, DraggingFromTheAddButtonCopiesTheCutWhereItIsReleased)
{
    // From the manual line's button to inside the paper: a second manual cut.
    drag(QPointF(730, 300), QPointF(730, 420));
    EXPECT_EQ(storedPositions(), (QList<float>{200, -300, -420}));
    EXPECT_EQ(guides->guideView()->pendingGuide(), nullptr);
    EXPECT_EQ(guideAt(1)->position, 300) << "the original stays";
    model.undoManager().undo();
    EXPECT_EQ(storedPositions(), (QList<float>{200, -300}));

    // Released above the paper: nothing is made.
    drag(QPointF(730, 200), QPointF(730, 4));
    EXPECT_EQ(storedPositions(), (QList<float>{200, -300}));
    EXPECT_FALSE(model.undoManager().canUndo());

    // A click on the button, or a drag left on the line it copies, would cut
    // the paper twice at one place or cut a sliver off: nothing is made.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(730, 305));
    drag(QPointF(730, 295), QPointF(730, 303));
    EXPECT_EQ(storedPositions(), (QList<float>{200, -300}));
    EXPECT_FALSE(model.undoManager().canUndo());
    EXPECT_EQ(guides->guideView()->pendingGuide(), nullptr);
}

TEST_F(MVXGuideViewControllerTest, APressAwayFromEveryGuideIsLeftToThePage)
{
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(300, 250));
    QTest::mouseMove(view.viewport(), at(300, 270));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(300, 270));
    EXPECT_EQ(storedPositions(), (QList<float>{200, -300}));
    EXPECT_FALSE(model.undoManager().canUndo());
    EXPECT_EQ(scene.mouseGrabberItem(), nullptr);
}
