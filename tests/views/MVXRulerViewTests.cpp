/*
 * Checks that a pair of rulers keeps in step with the canvas of the scroll view that owns them.
 * The fixture adds both rulers to a document scroll view, and the tests drive them mostly through
 * that view: paper rectangle, zoom, scroll position, visibility and selection go in, and active
 * areas, marker positions and drawn pixels are read back. Unit changes arrive through a
 * notification centre, and presses go out to a client. Tests that change the shared unit setting
 * save it first and put it back at the end.
 */
#include "views/MVXRulerView.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXRulerClient.h"

#include "platform/NotificationCenter.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A canvas of 2000 × 3000 points in a 600 × 400 scroll view with both rulers.
class MVXRulerViewTest : public ::testing::Test
{
protected:
    MVXRulerViewTest()
    {
        scene.setSceneRect(0, 0, 2000, 3000);
        view.resize(600, 400);
        view.addRulersWithOrigin(QPointF(15, 15), center);
        view.show();
    }

    MVXRulerView &horizontal() { return *view.horizontalRuler(); }
    MVXRulerView &vertical() { return *view.verticalRuler(); }

    // Scroll bars count in pixels of the zoomed canvas and clamp to their range, so the zoom has
    // to be set before calling this.
    void scrollTo(int x, int y)
    {
        view.horizontalScrollBar()->setValue(x);
        view.verticalScrollBar()->setValue(y);
    }

    // Declared ahead of the view so that it outlives the rulers that listen on it.
    platform::NotificationCenter center;
    QGraphicsScene scene;
    MVXDocumentScrollView view{&scene};
};

// Keeps the sender beside each point, in matching positions of the two lists, so that a test can
// tell which ruler was pressed.
class RecordingRulerClient final : public MVXRulerClient
{
public:
    void rulerViewHandleMouseDown(MVXRulerView &ruler, const QPointF &point) override
    {
        rulers << &ruler;
        points << point;
    }

    QList<MVXRulerView *> rulers;
    QList<QPointF> points;
};

} // namespace

TEST_F(MVXRulerViewTest, ActiveAreaFollowsZoomScrollAndVisibility)
{
    const QRectF paper(15, 15, 595, 842);
    const int t = MVXRulerView::ruleThickness;
    struct Case
    {
        const char *name;
        bool visible;
        double zoom;
        QPoint scroll;
        // While shown, an edge is its paper position times the zoom, less the scroll, and the
        // horizontal ruler adds its thickness t. With zoom 2 and scroll (100, 50), x 15 becomes 30
        // + t - 100 and y 15 becomes 30 - 50 = -20. Hidden rulers apply the zoom alone.
        double x, width, y, height;
    } const cases[] = {
        {"hidden rulers: only zoomed", false, 2.0, QPoint(100, 50), 30, 1190, 30, 1684},
        {"shown at the top-left", true, 1.0, QPoint(0, 0), 15 + t, 595, 15, 842},
        {"shown and scrolled", true, 2.0, QPoint(100, 50), 30 + t - 100, 1190, 30 - 50, 1684},
        {"zoomed out", true, 0.5, QPoint(0, 0), 7.5 + t, 297.5, 7.5, 421},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.setRulersVisible(c.visible);
        view.setTransform(QTransform::fromScale(c.zoom, c.zoom));
        view.setZoomFactor(c.zoom);
        view.updateRulers(paper);
        scrollTo(c.scroll.x(), c.scroll.y());
        // Stops the test if the scroll bars clamped the request, as the expected edges below would
        // then be wrong.
        ASSERT_EQ(view.contentBoundsOrigin(), QPointF(c.scroll));
        // Edges land on whole pixels.
        EXPECT_EQ(horizontal().activeArea().left(), std::round(c.x));
        // The far edge is rounded from the exact sum, not from a rounded start and width. At zoom
        // 0.5 the area runs from 7.5 + t to 305 + t, so it starts at 8 + t after rounding and is
        // 297 wide, not 298.
        EXPECT_EQ(horizontal().activeArea().right(), std::round(c.x + c.width));
        EXPECT_EQ(vertical().activeArea().top(), std::round(c.y));
        EXPECT_EQ(vertical().activeArea().bottom(), std::round(c.y + c.height));
        EXPECT_EQ(horizontal().originalActiveArea(), paper);
        EXPECT_EQ(horizontal().originOffset(), 15.0);
        EXPECT_EQ(vertical().originOffset(), 15.0);
    }
}

TEST_F(MVXRulerViewTest, ABrokenZoomFactorIsIgnored)
{
    EXPECT_EQ(horizontal().originalActiveArea(), QRectF(40, 70, 500, 800)) << "until the canvas gives the paper";
    // A valid zoom other than 1 comes first, so that keeping the last good value can be told from
    // falling back to a default.
    view.setZoomFactor(1.5);
    const QRectF area = horizontal().activeArea();
    for (const double broken : {0.0, -1.0, qQNaN(), qInf()}) {
        SCOPED_TRACE(broken);
        view.setZoomFactor(broken);
        EXPECT_EQ(horizontal().zoomFactor(), 1.5);
        EXPECT_EQ(vertical().zoomFactor(), 1.5);
        EXPECT_EQ(horizontal().activeArea(), area);
    }
}

TEST_F(MVXRulerViewTest, ShownRulersSitAboveAndLeftOfTheCanvas)
{
    // Taken while the rulers are still hidden; hiding them again must restore exactly this
    // geometry.
    const QRect before = view.viewport()->geometry();
    view.setRulersVisible(true);
    const int t = MVXRulerView::ruleThickness;
    EXPECT_TRUE(horizontal().isVisible());
    EXPECT_EQ(view.viewport()->geometry().topLeft(), before.topLeft() + QPoint(t, t));
    // The horizontal ruler also spans the corner, so its x 0 lies t pixels left of the canvas. The
    // vertical one starts below the corner, level with the canvas, and needs no such offset.
    EXPECT_EQ(horizontal().geometry(), QRect(0, 0, view.viewport()->width() + t, t));
    EXPECT_EQ(vertical().geometry(), QRect(0, t, t, view.viewport()->height()));
    view.setRulersVisible(false);
    EXPECT_FALSE(vertical().isVisible());
    EXPECT_EQ(view.viewport()->geometry(), before);
}

TEST_F(MVXRulerViewTest, TheUnitFollowsTheUsersChoice)
{
    MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    // The setting lives in a shared instance, so a value left behind would reach other tests in
    // the same process.
    const int saved = units->measurementToUse();
    struct Case
    {
        int unit;
        const char *expected;
    } const cases[] = {{MVXMeasurementUtils::Centimeters, "Centimeters"}, {MVXMeasurementUtils::Inches, "Inches"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        units->setMeasurementToUse(c.unit);
        // The rulers hear of it on the notification centre they were given.
        center.post(MVXCurrentLocaleDidChangeNotification, units);
        EXPECT_EQ(horizontal().measurementUnit(), c.expected);
        EXPECT_EQ(vertical().measurementUnit(), c.expected);
    }
    units->setMeasurementToUse(saved);
}

TEST_F(MVXRulerViewTest, MarkersStandAtTheEdgesAndTheMiddleOfTheSelectedCell)
{
    view.setRulersVisible(true);
    // The marker rectangle is given in the scroll view's coordinates, so the canvas offset is
    // added here. The reported locations are relative to the canvas again.
    const QPoint canvas = view.viewport()->geometry().topLeft();
    view.updateMarkers(QRectF(canvas + QPointF(100, 40), QSizeF(50, 20)));
    // The order is near edge, far edge, middle: a cell from 100 to 150 gives 100, 150, 125.
    EXPECT_EQ(horizontal().markerLocations(), (QList<double>{100, 150, 125}));
    EXPECT_EQ(vertical().markerLocations(), (QList<double>{40, 60, 50}));
    view.updateMarkers(QRectF(canvas + QPointF(70, 40), QSizeF(0, 20)));
    // Coinciding markers are kept as three entries, not merged.
    EXPECT_EQ(horizontal().markerLocations(), (QList<double>{70, 70, 70})) << "a cell without width";
    view.clearMarkers();
    EXPECT_TRUE(horizontal().markerLocations().isEmpty());
    EXPECT_TRUE(vertical().markerLocations().isEmpty());
}

TEST_F(MVXRulerViewTest, DrawsThePaperWhiteBetweenBlackLinesAndMarkersInBlue)
{
    MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    const int saved = units->measurementToUse();
    // Fixed to inches because the tick probe below counts on a labelled tick every 72 points.
    units->setMeasurementToUse(MVXMeasurementUtils::Inches);
    center.post(MVXCurrentLocaleDidChangeNotification, units);
    view.setRulersVisible(true);
    view.updateRulers(QRectF(100, 15, 200, 300));
    const QPoint canvas = view.viewport()->geometry().topLeft();
    view.updateMarkers(QRectF(canvas + QPointF(150, 40), QSizeF(60, 20)));
    // RGB32 pixels are opaque, which lets them be compared directly with qRgb values.
    const QImage h = horizontal().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage v = vertical().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = horizontal().palette().color(QPalette::Window).rgb();
    const int t = MVXRulerView::ruleThickness;
    const QRectF ha = horizontal().activeArea();
    // All horizontal probes of the paper are offsets from this edge, so the test stops if it is
    // misplaced.
    ASSERT_EQ(ha.left(), 100 + t);
    // Outside the paper: the window background, no marks.
    for (int y = 0; y < t - 1; ++y)
        EXPECT_EQ(h.pixel(int(ha.left()) - 30, y), background) << y;
    EXPECT_EQ(h.pixel(int(ha.right()) + 20, 3), background);
    // Alongside it: white, with black edge lines.
    EXPECT_EQ(h.pixel(int(ha.left()) + 7, 12), qRgb(255, 255, 255));
    EXPECT_EQ(h.pixel(int(ha.left()), 2), qRgb(0, 0, 0));
    // A QRectF's right() lies just past its last pixel, so the closing line is found one pixel
    // before it.
    EXPECT_EQ(h.pixel(int(ha.right()) - 1, 2), qRgb(0, 0, 0));
    // The zero tick at the paper's left edge, an inch (72 points) further the next label's tick.
    EXPECT_NE(h.pixel(int(ha.left()) + 72, t - 3), qRgb(255, 255, 255));
    // A marker at the cell's left edge reaches 15 pixels into the ruler from the canvas side.
    EXPECT_EQ(h.pixel(150 + t, t - 2), qRgb(0, 0, 255));
    // The marker is probed near both ends, at 2 and at 15 pixels from the canvas side.
    EXPECT_EQ(h.pixel(150 + t, t - 15), qRgb(0, 0, 255));
    const QRectF va = vertical().activeArea();
    EXPECT_EQ(v.pixel(3, int(va.top()) - 10), background);
    EXPECT_EQ(v.pixel(5, int(va.top()) + 30), qRgb(255, 255, 255));
    // The marker for the cell's top edge at 40 needs no added t, as the vertical ruler starts
    // level with the canvas.
    EXPECT_EQ(v.pixel(t - 2, 40), qRgb(0, 0, 255));
    units->setMeasurementToUse(saved);
}

TEST_F(MVXRulerViewTest, APressInARulerGoesToItsClient)
{
    view.setRulersVisible(true);
    RecordingRulerClient client;
    // No client is attached yet, so this click must simply pass without effect.
    QTest::mouseClick(&horizontal(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 5));
    EXPECT_TRUE(client.points.isEmpty());
    horizontal().setClientView(&client);
    vertical().setClientView(&client);
    QTest::mousePress(&horizontal(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 5));
    QTest::mouseRelease(&horizontal(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 5));
    QTest::mousePress(&vertical(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 90));
    QTest::mouseRelease(&vertical(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 90));
    EXPECT_EQ(client.rulers, (QList<MVXRulerView *>{&horizontal(), &vertical()}));
    // Points arrive in the pressed ruler's own coordinates, and one entry per ruler shows that the
    // release reports nothing more.
    EXPECT_EQ(client.points, (QList<QPointF>{QPointF(80, 5), QPointF(4, 90)}));
}
