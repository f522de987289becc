#include "views/overlay/MVXImageRotationSlider.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double side = 90.0;

// The point at `degrees` (0 up, clockwise) 30 pixels from the dial's centre.
QPointF pointAt(double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return QPointF(side / 2 + 30 * std::sin(a), side / 2 - 30 * std::cos(a));
}

// Records the presses and releases that reach it.
class PressRecorder : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QPoint> presses;
    QList<QPoint> moves;
    int releases = 0;
    // Runs at the first move with the button held.
    std::function<void()> onFirstMove;

protected:
    void mousePressEvent(QMouseEvent *event) override { presses << event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        moves << event->position().toPoint();
        if (moves.size() == 1 && onFirstMove)
            onFirstMove();
    }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// A shown window with the dial over a widget that records what reaches it.
class DialOverCanvas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 200);
        below = new PressRecorder(&window);
        below->setGeometry(0, 0, 200, 200);
        dial = new MVXImageRotationSlider(&window);
        dial->setGeometry(50, 50, int(side), int(side));
        dial->setDoubleValue(90);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        dial->grab(); // drawn once: the knob has its place
        ASSERT_FALSE(dial->handleRect().isEmpty());
    }

    QWidget window;
    PressRecorder *below = nullptr;
    MVXImageRotationSlider *dial = nullptr;
};

} // namespace

TEST(MVXImageRotationSliderTest, AnglesOfTheAxesAndNormalising)
{
    const QPointF c(0, 0);
    EXPECT_DOUBLE_EQ(MVXImageRotationSlider::angleOfPoint(c, QPointF(0, -5)), 0.0);
    EXPECT_DOUBLE_EQ(MVXImageRotationSlider::angleOfPoint(c, QPointF(5, 0)), 90.0);
    EXPECT_DOUBLE_EQ(std::fabs(MVXImageRotationSlider::angleOfPoint(c, QPointF(0, 5))), 180.0);
    EXPECT_DOUBLE_EQ(MVXImageRotationSlider::normalizedDegrees(MVXImageRotationSlider::angleOfPoint(c, QPointF(-5, 0))),
                     270.0);
    EXPECT_EQ(MVXImageRotationSlider::signedAngle(QPointF(1, 0), QPointF(1, 1e-9)), 0.0) << "below 2^-23 is 0";
    EXPECT_EQ(MVXImageRotationSlider::signedAngle(QPointF(0, 0), QPointF(1, 0)), 0.0);
    EXPECT_DOUBLE_EQ(MVXImageRotationSlider::normalizedDegrees(-0.5), 359.5);
    EXPECT_DOUBLE_EQ(MVXImageRotationSlider::normalizedDegrees(360.0), 0.0);
}

TEST(MVXImageRotationSliderTest, SnappingAtItsEdges)
{
    struct Case
    {
        double degrees, step, tolerance, expected;
    };
    const Case cases[] = {
        {22.5, 45, 22.5, 45},   {22.4999, 45, 22.5, 0}, {45, 90, 45, 90},     {44.9, 90, 45, 0},
        {-135, 90, 45, -90},    {-136, 90, 45, -180},   {85, 90, 5, 90},      {84.9, 90, 5, 84.9},
        {-176, 90, 5, -180},    {179, 90, 5, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " step " << c.step);
        EXPECT_DOUBLE_EQ(MVXImageRotationSlider::snapAngle(c.degrees, c.step, c.tolerance), c.expected);
    }
}

TEST(MVXImageRotationSliderTest, TrackingSnapsAsTheKeysAndTheCellAsk)
{
    struct Case
    {
        const char *name;
        double pointer;
        Qt::KeyboardModifiers keys;
        bool orthogonal;
        double value;
        double shown; // where the knob is drawn during the drag
    };
    const Case cases[] = {
        {"nearRightAngle", 87, Qt::NoModifier, false, 90, 90},
        {"free", 84.9, Qt::NoModifier, false, 84.9, 84.9},
        {"nearZero", -3, Qt::NoModifier, false, 0, 0},
        {"nearDown", 176, Qt::NoModifier, false, 180, 180},
        {"nearDownFromLeft", -176, Qt::NoModifier, false, 180, 180},
        {"controlStopsSnapping", 87, Qt::ControlModifier, false, 87, 87},
        {"shiftTo45", 30, Qt::ShiftModifier, false, 45, 30},
        {"shiftTo0", 20, Qt::ShiftModifier, false, 0, 20},
        {"orthogonalDown", 44.9, Qt::NoModifier, true, 0, 44.9},
        {"orthogonalUp", 46, Qt::NoModifier, true, 90, 46},
        {"orthogonalLeft", -134, Qt::NoModifier, true, 270, 226},
        {"orthogonalDownLeft", -137, Qt::NoModifier, true, 180, 223},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXImageRotationSlider dial;
        dial.resize(int(side), int(side));
        dial.setSnapToOrthogonal(c.orthogonal);
        dial.continueTracking(pointAt(c.pointer), c.keys);
        EXPECT_NEAR(dial.doubleValue(), c.value, 1e-9);
        EXPECT_NEAR(dial.displayValue(), c.shown, 1e-9);
        dial.stopTracking(true);
        EXPECT_NEAR(dial.displayValue(), c.value, 1e-9) << "the knob jumps to the value";
    }
}

TEST(MVXImageRotationSliderTest, SendsEveryStepAndZeroOnceMore)
{
    MVXImageRotationSlider dial;
    dial.resize(int(side), int(side));
    QSignalSpy sent(&dial, &MVXImageRotationSlider::valueSent);
    dial.continueTracking(pointAt(60), Qt::NoModifier);
    dial.continueTracking(pointAt(2), Qt::NoModifier);
    ASSERT_EQ(sent.count(), 3);
    EXPECT_DOUBLE_EQ(sent.at(0).at(0).toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(sent.at(1).at(0).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(sent.at(2).at(0).toDouble(), 0.0);

    // The very centre points nowhere: the value stays.
    dial.continueTracking(QPointF(side / 2, side / 2), Qt::NoModifier);
    EXPECT_EQ(dial.doubleValue(), 0.0);
    dial.setDoubleValue(std::nan(""));
    EXPECT_EQ(dial.doubleValue(), 0.0);
}

TEST_F(DialOverCanvas, OnlyTheKnobTakesClicks)
{
    // Beside the knob (at the centre) the press goes to the widget underneath.
    QTest::mouseClick(dial, Qt::LeftButton, Qt::NoModifier, QPoint(45, 45));
    ASSERT_EQ(below->presses.size(), 1);
    EXPECT_EQ(below->presses.first(), QPoint(95, 95));
    EXPECT_EQ(below->releases, 1);
    EXPECT_EQ(dial->doubleValue(), 90.0);

    // On the knob the value follows the pointer at once, the drag turns it,
    // and the knob jumps to the snapped value when the button goes up.
    QSignalSpy sent(dial, &MVXImageRotationSlider::valueSent);
    const QPoint knob = dial->handleRect().center().toPoint();
    QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, knob);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_TRUE(dial->isTracking());
    QTest::mouseMove(dial, pointAt(130).toPoint());
    EXPECT_NEAR(dial->doubleValue(), 130.0, 1.0);
    QTest::mouseRelease(dial, Qt::LeftButton, Qt::NoModifier, pointAt(130).toPoint());
    EXPECT_FALSE(dial->isTracking());
    EXPECT_EQ(dial->displayValue(), dial->doubleValue());
    EXPECT_EQ(below->presses.size(), 1);
}

// A drag that begins beside the knob belongs to the widget underneath to its
// end, also when the dial hides on the way (the cell overlay hides its tools
// once the cell below starts moving): each move and the release reach it.
TEST_F(DialOverCanvas, APassedOnDragGoesOnWhenTheDialHides)
{
    below->onFirstMove = [hidden = dial] { hidden->hide(); };

    QWindow *native = window.windowHandle();
    QTest::mousePress(native, Qt::LeftButton, Qt::NoModifier, QPoint(95, 95));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(native, QPoint(95 + 10 * step, 95 + 10 * step));
    QTest::mouseRelease(native, Qt::LeftButton, Qt::NoModifier, QPoint(135, 135));

    EXPECT_EQ(below->presses, QList<QPoint>{QPoint(95, 95)});
    EXPECT_EQ(below->moves, (QList<QPoint>{QPoint(105, 105), QPoint(115, 115), QPoint(125, 125), QPoint(135, 135)}));
    EXPECT_EQ(below->releases, 1);
    EXPECT_TRUE(dial->isHidden()) << "hidden once the drag ended";
}
