/*
 * Drives the document background with real mouse events through a graphics view and checks what
 * its marquee selection reports. A press creates the band, moves report rectangles to the
 * background's delegate, and the release reports a point and removes the band. A page lies on the
 * background with a counting delegate of its own, which shows whether a mouse button reached the
 * page or went on to the marquee.
 */
#include "views/MVXDocumentView.h"

#include "views/MVXMainDocumentViewDelegate.h"
#include "views/MVXMarqueeBand.h"
#include "views/MVXPageView.h"
#include "views/MVXPageViewDelegate.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the reports in order of arrival, so a test can check their number as well as their values.
class RecordingMarqueeDelegate final : public MVXMainDocumentViewDelegate
{
public:
    void selectionRectChanged(const QRectF &rect) override { rects << rect; }
    void mouseReleasedAfterSelectionAt(const QPointF &point) override { releases << point; }

    QList<QRectF> rects;
    QList<QPointF> releases;
};

// Counts what reaches a page from the mouse.
class CountingPageDelegate final : public MVXPageViewDelegate
{
public:
    // The answers are fixed, and the commands do nothing; only activatePage leaves a trace.
    bool transformable() const override { return false; }
    bool allowsCustomCutmarks() const override { return false; }
    bool isRollWare() const override { return false; }
    bool hasGuideAtPoint(const QPointF &) const override { return false; }
    bool allowsAutomaticCutting() const override { return false; }
    QList<MVXLayoutPlaceholder> layoutCells() const override { return {}; }
    QList<QAction *> pageCommands() override { return {}; }
    void cutPageAt(double, bool) override {}
    void deleteGuideAtPoint(const QPointF &) override {}
    void toggleManualGuideAtPoint(const QPointF &) override {}
    void deselectAllCellsInDocument() override {}
    void activatePage() override { ++activations; }
    std::optional<bool> hideDecorationsAndGuides() override { return std::nullopt; }
    void showDecorationsAndGuides(bool) override {}

    int activations = 0;
};

// A 1000 × 1000 point background at 200 percent in a 600 × 500 view, with a
// page whose 200 × 200 paper starts at (122, 62).
class MVXDocumentViewTest : public ::testing::Test
{
protected:
    MVXDocumentViewTest()
    {
        // The scene takes ownership here, and addChildNode below puts the page under the
        // background, so neither is deleted by the fixture.
        scene.addItem(background);
        background->setFrame(QRectF(0, 0, 1000, 1000));
        background->setDelegate(&delegate);
        background->addChildNode(page);
        page->setFrame(QRectF(50, 50, 344, 224));
        page->setDelegate(&pageDelegate);
        // A fixed scene rectangle does not grow with the items, so the band cannot change the
        // scrollable area during a drag.
        scene.setSceneRect(0, 0, 1000, 1000);
        view.setTransform(QTransform::fromScale(2, 2));
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(600, 500);
        view.show();
    }

    // At a scale of 2 whole scene coordinates fall on whole viewport pixels, which lets the tests
    // compare reported rectangles exactly.
    QPoint at(double x, double y) const { return view.mapFromScene(QPointF(x, y)); }
    void press(QPointF p) { QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(p.x(), p.y())); }
    void move(QPointF p) { QTest::mouseMove(view.viewport(), at(p.x(), p.y())); }
    void release(QPointF p)
    {
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, at(p.x(), p.y()));
    }

    // Declared before the scene and the view, so they are destroyed after them: the items never
    // outlive the delegates they point to.
    RecordingMarqueeDelegate delegate;
    CountingPageDelegate pageDelegate;
    QGraphicsScene scene;
    MVXDocumentView *background = new MVXDocumentView; // owned by the scene
    MVXPageView *page = new MVXPageView;                // owned by the background
    QGraphicsView view{&scene};
};

} // namespace

TEST_F(MVXDocumentViewTest, AMarqueeReportsOnlyChangedRectanglesAndTheReleasePoint)
{
    press(QPointF(40, 30));
    ASSERT_NE(background->selectionView(), nullptr);
    // The band exists from the press on, but with a placeholder frame and without a report to the
    // delegate.
    EXPECT_EQ(background->selectionView()->frame(), QRectF(1, 1, 1, 1)) << "before the first move";
    EXPECT_TRUE(delegate.rects.isEmpty());

    move(QPointF(90, 80));
    move(QPointF(90, 80));
    move(QPointF(20, 100)); // back across the start: the rectangle flips
    // Three moves give two reports, as the repeated position changes nothing. The last move goes
    // left of the start, so the rectangle is normalised: x from 20 to 40 and y from 30 to 100.
    EXPECT_EQ(delegate.rects, (QList<QRectF>{QRectF(40, 30, 50, 50), QRectF(20, 30, 20, 70)}));
    EXPECT_EQ(background->selectionView()->frame(), QRectF(20, 30, 20, 70));

    release(QPointF(20, 100));
    EXPECT_EQ(delegate.rects.size(), 2) << "the release changed nothing";
    EXPECT_EQ(delegate.releases, QList<QPointF>{QPointF(20, 100)});
    EXPECT_EQ(background->selectionView(), nullptr);
    // The bounds outlast the band; only the view of it goes with the release.
    EXPECT_EQ(background->marqueeSelectionBounds(), QRectF(20, 30, 20, 70));
}

TEST_F(MVXDocumentViewTest, AClickReportsAnEmptyRectangleUnlessTheLastMarqueeEndedWithIt)
{
    press(QPointF(50, 60));
    release(QPointF(50, 60));
    EXPECT_EQ(delegate.rects, QList<QRectF>{QRectF(50, 60, 0, 0)});
    EXPECT_EQ(delegate.releases, QList<QPointF>{QPointF(50, 60)});

    // The same click yields (50, 60, 0, 0) again, equal to the last rectangle, so only its release
    // is reported.
    press(QPointF(50, 60));
    release(QPointF(50, 60));
    EXPECT_EQ(delegate.rects.size(), 1);
    EXPECT_EQ(delegate.releases.size(), 2);
}

TEST_F(MVXDocumentViewTest, APageHandsItsLeftPressesToTheMarqueeAndKeepsItsOtherButtons)
{
    // This point lies on the page's paper, yet the rectangle below is in the background's
    // coordinates, not relative to the page's origin at (50, 50).
    press(QPointF(150, 100));
    move(QPointF(200, 120));
    release(QPointF(200, 120));
    EXPECT_EQ(delegate.rects, QList<QRectF>{QRectF(150, 100, 50, 20)});
    EXPECT_EQ(pageDelegate.activations, 0);

    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, at(150, 100));
    EXPECT_EQ(pageDelegate.activations, 1);
    // Still the release of the drag above: the right click never reached the marquee.
    EXPECT_EQ(delegate.releases.size(), 1);
}

TEST_F(MVXDocumentViewTest, TheBandIsDrawnOverThePages)
{
    // The band, from (130, 70) to (170, 110), lies wholly on the white paper, so a tint in the
    // sampled pixels comes from the band.
    press(QPointF(130, 70));
    move(QPointF(170, 110));
    // Grabbed while the button is still down, because the release removes the band.
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    release(QPointF(170, 110));
    // Translucent light blue over the white paper; the frame in the border colour.
    const QRgb fill = shot.pixel(at(160, 100));
    EXPECT_LT(qRed(fill), 250);
    EXPECT_GT(qBlue(fill), qRed(fill));
    // This point is on the band's left edge, halfway down, and so samples the frame instead of the
    // fill.
    EXPECT_GT(qBlue(shot.pixel(at(130, 90))), qRed(shot.pixel(at(130, 90))));
}
