/*
 * Puts the controls together on one gradient panel, draws the panel once and checks a few telling
 * pixels of that picture. The fixture's constructor builds the rows from top to bottom, shows the
 * panel and takes the picture last, so the test sees the state set up there and not later changes.
 * Pixels are looked up in a widget's own coordinates and mapped to the panel, which keeps the
 * checks independent of where the layout places things.
 */
#include "widgets/controls/MVXBorderedView.h"
#include "widgets/controls/MVXConfigurableScrollView.h"
#include "widgets/controls/MVXDropTextField.h"
#include "widgets/controls/MVXFlippedView.h"
#include "widgets/controls/MVXGradientBackgroundView.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXPPISlider.h"
#include "widgets/controls/MVXSegmentedControl.h"
#include "widgets/controls/MVXStepper.h"
#include "widgets/controls/MVXTextColorButton.h"
#include "widgets/controls/MVXTexturedBackgroundView.h"

#include "Probes.h"

#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A palette-like panel on a gradient holding one of every control.
struct ControlsPanel
{
    ControlsPanel()
    {
        panel.resize(320, 300);
        auto *rows = new QVBoxLayout(&panel);

        auto *numbers = new QHBoxLayout;
        spinBox = new QSpinBox;
        stepper = new MVXStepper;
        // Attaching the spin box also takes away its own up and down buttons, which the test
        // checks later.
        stepper->setSpinBox(spinBox);
        numbers->addWidget(spinBox);
        numbers->addWidget(stepper);
        numbers->addStretch();
        rows->addLayout(numbers);

        segments = new MVXSegmentedControl;
        segments->setSegmentCount(3);
        for (int segment = 0; segment < 3; ++segment)
            segments->setWidthForSegment(50, segment);
        segments->setSelectedSegment(1);
        rows->addWidget(segments);

        button = new MVXTextColorButton;
        button->setText(QStringLiteral("Apply"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(QColor(30, 120, 60));
        button->setImage(image);
        rows->addWidget(button);

        slider = new MVXPPISlider;
        slider->setMaxPPI(2880);
        slider->setCurrentPPI(300);
        rows->addWidget(slider);

        dropField = new MVXDropTextField;
        dropField->setPlaceholderText(QStringLiteral("Drop a profile here"));
        rows->addWidget(dropField);

        strip = new MVXTexturedBackgroundView;
        strip->setBackgroundColor(QColor(90, 90, 160));
        strip->setFixedHeight(14);
        rows->addWidget(strip);

        scrollView = new MVXConfigurableScrollView;
        auto *sheets = new MVXFlippedView;
        sheets->setBorderColor(QColor(0, 0, 0));
        sheets->resize(240, 200);
        notice = new MVXBorderedView(sheets);
        // No layout manages the children of this view, so the notice needs its place and size set
        // by hand.
        notice->setGeometry(10, 10, 120, 30);
        scrollView->setWidget(sheets);
        rows->addWidget(scrollView, 1);

        // The panel has to be shown before the picture is taken and before isVisible can be true
        // for a child.
        panel.show();
        shot = Probes::rendered(panel);
    }

    // `point` of `widget` in the panel's picture.
    QRgb at(const QWidget *widget, QPoint point) const { return shot.pixel(widget->mapTo(&panel, point)); }

    // Held by value, while the controls are raw pointers: adding them to the panel's layouts makes
    // them its children, so they are deleted with it and must not be deleted separately.
    MVXGradientBackgroundView panel;
    QSpinBox *spinBox;
    MVXStepper *stepper;
    MVXSegmentedControl *segments;
    MVXTextColorButton *button;
    MVXPPISlider *slider;
    MVXDropTextField *dropField;
    MVXTexturedBackgroundView *strip;
    MVXConfigurableScrollView *scrollView;
    MVXBorderedView *notice;
    QImage shot;
};

} // namespace

TEST(ControlsPanelTest, APanelShowsEveryControlAsDrawn)
{
    ControlsPanel p;
    const QImage &shot = p.shot;
    EXPECT_GT(Probes::grey(shot.pixel(p.panel.width() / 2, 1)), Probes::grey(shot.pixel(p.panel.width() / 2, 298)))
        << "the panel's gradient";

    EXPECT_EQ(p.spinBox->buttonSymbols(), QAbstractSpinBox::NoButtons);
    // The two halves take 13 × 23 pixels and sit centred when the layout makes the stepper larger.
    // In a stepper 25 high they start at row (25 - 23) / 2 = 1.
    const QPoint stepperOrigin((p.stepper->width() - 13) / 2, (p.stepper->height() - 23) / 2);
    EXPECT_EQ(p.at(p.stepper, stepperOrigin + QPoint(2, 6)),
              MVXNamedImages::image(QStringLiteral("stepper-up")).pixel(2, 6));

    // Segment 1 was selected and segment 0 was not. Their greys lie 46 apart, so a tolerance of 6
    // cannot mix them up.
    EXPECT_NEAR(Probes::grey(p.at(p.segments, p.segments->segmentRect(1).center().toPoint())), 194, 6);
    EXPECT_NEAR(Probes::grey(p.at(p.segments, p.segments->segmentRect(0).center().toPoint())), 148, 6);

    EXPECT_EQ(p.at(p.button, QPoint(1, 1)), QColor(30, 120, 60).rgba()) << "the button's image";

    const int barY = p.slider->height() / 2;
    // With 300 set out of 2880, the bar is still yellow 20 pixels from its left end and red 20
    // pixels from its right end.
    EXPECT_TRUE(Probes::near(p.at(p.slider, QPoint(p.slider->width() - 20, barY)), QColor(255, 0, 0)));
    EXPECT_TRUE(Probes::near(p.at(p.slider, QPoint(20, barY)), QColor(255, 255, 0)));

    EXPECT_EQ(p.at(p.strip, QPoint(5, 5)), QColor(90, 90, 160).rgba());
    // The flipped view has no field of its own in the fixture and is reached as the notice's
    // parent.
    EXPECT_EQ(p.at(p.notice->parentWidget(), QPoint(0, 0)), QColor(0, 0, 0).rgba()) << "the flipped view's border";
    // The notice is translucent, so its exact colour depends on what lies behind it; more blue
    // than red is enough here.
    EXPECT_GT(qBlue(p.at(p.notice, QPoint(60, 15))), qRed(p.at(p.notice, QPoint(60, 15)))) << "the blue notice";
    EXPECT_TRUE(p.dropField->isVisible());
}
