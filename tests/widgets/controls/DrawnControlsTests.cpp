/*
 * Drives the stepper, the segmented control and the text colour button with simulated mouse events
 * and compares what they draw with named images, known greys or colours set here. State is checked
 * along with the picture: the spin box's value, the selected segment, the signals sent, the button
 * being down. Several tests are sequences in which a step starts from what the one before it left
 * behind, so their steps cannot be reordered freely. The named images are tested first, as the
 * stepper's expected pixels are read from them.
 */
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXSegmentedControl.h"
#include "widgets/controls/MVXStepper.h"
#include "widgets/controls/MVXTextColorButton.h"

#include "Probes.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

TEST(MVXNamedImagesTest, EachNameIsDrawnOnceAndUnknownNamesHaveNoImage)
{
    const QStringList names = MVXNamedImages::names();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage &image = MVXNamedImages::image(name);
        EXPECT_FALSE(image.isNull());
        // Compares addresses, not contents: a second request must return the same object, so a
        // caller may hold on to the reference.
        EXPECT_EQ(&MVXNamedImages::image(name), &image) << "kept for the process";
    }
    EXPECT_TRUE(MVXNamedImages::contains(QStringLiteral("stepper-up-inactive")));
    EXPECT_FALSE(MVXNamedImages::contains(QStringLiteral("no-such-image")));
    // An unknown name gives a null image instead of failing, so callers can test for it with
    // isNull.
    EXPECT_TRUE(MVXNamedImages::image(QStringLiteral("no-such-image")).isNull());
}

namespace {

// A body pixel of each half of a stepper 13 × 23 pixels big, and where that
// pixel lies in the half's own image.
constexpr QPoint upperBody(2, 6);
// The lower half starts at row 11, since the two halves of 12 rows share one: 12 + 12 - 1 = 23.
// Row 17 of the stepper is therefore row 17 - 11 = 6 of the lower image.
constexpr QPoint lowerBody(2, 17);
constexpr QPoint lowerBodyInImage(2, 6);

// The name has to be a known one, because the null image returned for others has no pixel to read.
QRgb namedPixel(const char *name, QPoint point)
{
    return MVXNamedImages::image(QString::fromLatin1(name)).pixel(point);
}

} // namespace

TEST(MVXStepperTest, ShowsThePressedHalfUntilReleaseAndStepsItsSpinBox)
{
    QSpinBox spinBox;
    spinBox.setRange(0, 10);
    spinBox.setValue(5);
    MVXStepper stepper;
    stepper.setSpinBox(&spinBox);
    EXPECT_EQ(spinBox.buttonSymbols(), QAbstractSpinBox::NoButtons) << "the stepper stands in for its buttons";
    stepper.resize(stepper.sizeHint());
    ASSERT_EQ(stepper.size(), QSize(13, 23)) << "the halves overlap by one row";

    // One step of the sequence: what is done, then the pressed half, the two images and the spin
    // box's value expected right after it.
    struct Case
    {
        const char *name;
        std::function<void()> act;
        MVXStepper::Pressed pressed;
        const char *upper;
        const char *lower;
        int value;
    };
    // The cases run in this order on one stepper. The value goes 5, 4, 4, 4, 5, 5, 5: a step is
    // made at the press, and the release adds none. Moving to the upper half while the lower one
    // is held changes neither the picture nor the value. Disabling the stepper ends the press, and
    // a press on the disabled stepper does nothing.
    const Case cases[] = {
        {"atRest", [] {}, MVXStepper::Pressed::None, "stepper-up", "stepper-down", 5},
        {"lowerPress", [&] { QTest::mousePress(&stepper, Qt::LeftButton, {}, QPoint(6, 18)); },
         MVXStepper::Pressed::Down, "stepper-up", "stepper-down-pressed", 4},
        {"heldOutside", [&] { QTest::mouseMove(&stepper, QPoint(6, 3)); }, MVXStepper::Pressed::Down, "stepper-up",
         "stepper-down-pressed", 4},
        {"release", [&] { QTest::mouseRelease(&stepper, Qt::LeftButton, {}, QPoint(6, 3)); },
         MVXStepper::Pressed::None, "stepper-up", "stepper-down", 4},
        {"upperPress", [&] { QTest::mousePress(&stepper, Qt::LeftButton, {}, QPoint(6, 4)); }, MVXStepper::Pressed::Up,
         "stepper-up-pressed", "stepper-down", 5},
        {"disabledWhilePressed", [&] { stepper.setEnabled(false); }, MVXStepper::Pressed::None,
         "stepper-up-inactive", "stepper-down-inactive", 5},
        {"disabledPress", [&] { QTest::mousePress(&stepper, Qt::LeftButton, {}, QPoint(6, 18)); },
         MVXStepper::Pressed::None, "stepper-up-inactive", "stepper-down-inactive", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(stepper.pressed(), c.pressed);
        EXPECT_EQ(spinBox.value(), c.value);
        const QImage image = Probes::rendered(stepper);
        EXPECT_EQ(image.pixel(upperBody), namedPixel(c.upper, upperBody));
        EXPECT_EQ(image.pixel(lowerBody), namedPixel(c.lower, lowerBodyInImage));
    }
}

TEST(MVXStepperTest, StopsAtTheEndsOfItsSpinBox)
{
    QDoubleSpinBox spinBox;
    spinBox.setRange(0.0, 1.0);
    spinBox.setSingleStep(0.75);
    MVXStepper stepper;
    stepper.resize(stepper.sizeHint());
    // A click without a spin box must be harmless; the box is attached only afterwards, so its
    // value stays 0.
    QTest::mouseClick(&stepper, Qt::LeftButton, {}, QPoint(6, 4));
    EXPECT_DOUBLE_EQ(spinBox.value(), 0.0) << "no spin box yet";
    stepper.setSpinBox(&spinBox);
    // 0 + 0.75 is 0.75; the next step would reach 1.5 and is held at the maximum of 1.0, where a
    // third click leaves it.
    for (const double expected : {0.75, 1.0, 1.0}) {
        QTest::mouseClick(&stepper, Qt::LeftButton, {}, QPoint(6, 4));
        EXPECT_DOUBLE_EQ(spinBox.value(), expected);
    }
    QTest::mouseClick(&stepper, Qt::LeftButton, {}, QPoint(6, 18));
    // Stepping down starts from the limited value: 1.0 - 0.75 = 0.25, not 1.5 - 0.75.
    EXPECT_DOUBLE_EQ(spinBox.value(), 0.25);
}

TEST(MVXSegmentedControlTest, DrawsTheSelectedSegmentLighterAndTheLastUpToOnePixelBeforeTheEdge)
{
    MVXSegmentedControl control;
    control.setSegmentCount(3);
    for (int segment = 0; segment < 3; ++segment)
        control.setWidthForSegment(60, segment);
    control.setSelectedSegment(1);
    // Wider than the three segments of 60 need, so the last one has spare room to stretch into.
    control.resize(250, 24);
    const QImage image = Probes::rendered(control);
    const int y = 12;
    const auto middleOf = [&](int segment) { return control.segmentRect(segment).center().toPoint(); };

    // The gradients' middles: 0.76 selected, 0.58 unselected.
    EXPECT_NEAR(Probes::grey(image.pixel(middleOf(1))), 194, 6);
    EXPECT_NEAR(Probes::grey(image.pixel(middleOf(0))), 148, 6);
    EXPECT_NEAR(Probes::grey(image.pixel(middleOf(2))), 148, 6);
    // Column 90 lies inside the selected segment; rows 2 and 21 are near its top and bottom.
    EXPECT_GT(Probes::grey(image.pixel(90, 2)), Probes::grey(image.pixel(90, 21))) << "light at the top";

    // QRectF::right is left plus width, unlike QRect's, which is one less. An edge at 249.0 in a
    // control 250 wide leaves exactly column 249 for the frame.
    EXPECT_DOUBLE_EQ(control.segmentRect(2).right(), 249.0);
    EXPECT_NEAR(Probes::grey(image.pixel(247, y)), 148, 12) << "the last segment reaches the edge";
    EXPECT_TRUE(Probes::near(image.pixel(249, y), control.frameColor())) << "but for the frame's last pixel";
    // One column of frame and 60 of segment 0 fill columns 0 to 60, so the line between the
    // segments falls on column 61.
    EXPECT_TRUE(Probes::near(image.pixel(61, y), control.frameColor())) << "the frame between segments";
}

// Given less room than its labels need, the longest segments narrow first,
// to one width, side by side within the control; a short label stays whole
// and a click still finds each segment.
TEST(MVXSegmentedControlTest, NarrowerThanItsLabelsTheLongestSegmentsGiveWay)
{
    MVXSegmentedControl control;
    const QStringList labels = {QStringLiteral("After Last Picture"), QStringLiteral("None"),
                                QStringLiteral("Around Each Group")};
    control.setSegmentCount(int(labels.size()));
    for (int segment = 0; segment < labels.size(); ++segment)
        control.setLabelForSegment(labels[segment], segment);
    const int natural = control.sizeHint().width();
    // Makes sure the control can shrink far below half its natural width; otherwise the resize
    // below would prove nothing.
    ASSERT_LT(control.minimumSizeHint().width(), natural / 3);
    // Taken before the control is narrowed. The last entry is not compared later, since the last
    // segment stretches with the control.
    QList<double> naturalWidths;
    for (int segment = 0; segment < labels.size(); ++segment)
        naturalWidths << control.segmentRect(segment).width();

    control.resize(natural / 2, 24);
    QSignalSpy clicked(&control, &MVXSegmentedControl::segmentClicked);
    for (int segment = 0; segment < labels.size(); ++segment) {
        const QRectF area = control.segmentRect(segment);
        EXPECT_GT(area.width(), 0.0) << segment;
        // Strictly greater, as the frame's line needs room between two neighbours.
        if (segment > 0)
            EXPECT_GT(area.left(), control.segmentRect(segment - 1).right()) << segment;
        QTest::mouseClick(&control, Qt::LeftButton, {}, area.center().toPoint());
        EXPECT_EQ(control.selectedSegment(), segment);
    }
    EXPECT_EQ(clicked.count(), labels.size());
    EXPECT_DOUBLE_EQ(control.segmentRect(1).width(), naturalWidths[1]) << "the short label whole";
    EXPECT_LT(control.segmentRect(0).width(), naturalWidths[0] * 0.6);
    EXPECT_NEAR(control.segmentRect(0).width(), control.segmentRect(2).width(), 1.0);
    // The integer division matches the one in the resize above, and the 1.0 is the frame's last
    // pixel: a natural width of 301 gives 150, and a right edge of 149.
    EXPECT_DOUBLE_EQ(control.segmentRect(2).right(), natural / 2 - 1.0);
}

TEST(MVXSegmentedControlTest, AClickSelectsTheSegmentAndTellsOnce)
{
    MVXSegmentedControl control;
    control.setSegmentCount(3);
    control.resize(control.sizeHint().width() + 40, 24);
    QSignalSpy clicked(&control, &MVXSegmentedControl::segmentClicked);
    const QPoint second = control.segmentRect(1).center().toPoint();
    const QPoint third = control.segmentRect(2).center().toPoint();

    QTest::mouseClick(&control, Qt::LeftButton, {}, second);
    EXPECT_EQ(control.selectedSegment(), 1);
    // An assertion that stops the test, because takeFirst below needs an entry in the list.
    ASSERT_EQ(clicked.count(), 1);
    // Taking the entry also empties the spy, so the counts of 0 further down mean no new signal.
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 1);

    // A press that is let go over another segment changes nothing.
    QTest::mousePress(&control, Qt::LeftButton, {}, third);
    QTest::mouseRelease(&control, Qt::LeftButton, {}, second);
    EXPECT_EQ(control.selectedSegment(), 1);
    EXPECT_EQ(clicked.count(), 0);

    // Setting the selection is not a click; a segment outside selects none.
    control.setSelectedSegment(2);
    // Valid segments here are 0 to 2. Coming from 2, the result of -1 shows that 7 clears the
    // selection and does not keep the old one.
    control.setSelectedSegment(7);
    EXPECT_EQ(control.selectedSegment(), -1);
    EXPECT_EQ(clicked.count(), 0);
}

namespace {

// The box around the pixels of `color` in `image`.
QRect boxOf(const QImage &image, const QColor &color)
{
    // Starts out null; uniting a null rectangle with another yields the other. The box thus grows
    // from the first match and stays empty when no pixel matches.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Probes::near(image.pixel(x, y), color, 40))
                box |= QRect(x, y, 1, 1);
    return box;
}

// One colour throughout, so a pixel of the drawn image has that colour whatever size the button
// draws it at.
QImage filled(const QColor &color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(MVXTextColorButtonTest, WhilePressedShowsTheAlternateImageAndTheTitleOneRightAndOneUp)
{
    MVXTextColorButton button;
    button.setText(QStringLiteral("Print"));
    const QColor title(255, 0, 0);
    button.setTextColor(title);
    button.setImage(filled(Qt::blue));
    button.resize(80, 30);

    const QImage resting = Probes::rendered(button);
    EXPECT_TRUE(Probes::near(resting.pixel(2, 2), QColor(Qt::blue)));
    const QRect restingTitle = boxOf(resting, title);
    // Without this, a title that is not drawn at all would pass the later comparisons, which would
    // then set empty boxes side by side.
    ASSERT_FALSE(restingTitle.isEmpty());
    // The button is 80 × 30, so its middle is (40, 15). The box surrounds the inked pixels and not
    // the line of text, hence the tolerances.
    EXPECT_NEAR(restingTitle.center().x(), 40, 2) << "centred";
    EXPECT_NEAR(restingTitle.center().y(), 15, 3);

    button.setDown(true);
    // Until an alternate image is set, the pressed button falls back on its normal one.
    EXPECT_TRUE(Probes::near(Probes::rendered(button).pixel(2, 2), QColor(Qt::blue))) << "no alternate image yet";
    button.setAlternateImage(filled(Qt::green));
    const QImage pressed = Probes::rendered(button);
    EXPECT_TRUE(Probes::near(pressed.pixel(2, 2), QColor(Qt::green)));
    // Compared exactly: the whole title moves by one pixel and keeps its size. Up is -1, as y
    // grows downwards.
    EXPECT_EQ(boxOf(pressed, title), restingTitle.translated(1, -1));

    // The button is still down from setDown; the click's release brings it up, and the title
    // returns to its resting place.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isDown()) << "a click ends pressed";
    EXPECT_EQ(boxOf(Probes::rendered(button), title), restingTitle);
}
