/*
 * Checks how a wizard step's title grows and shrinks as the step becomes active or inactive, and
 * where the title is drawn. Time is set by hand: a test takes the running animations from the
 * button and moves each to a chosen point, so no test waits. The title is 25 when inactive and 38
 * when active, and finished animations leave the button's list.
 */
#include "shell/wizard/MVXStartWizardButtonCell.h"

#include <QImage>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// Moves `animation` to `fraction` of its duration (1.0 ends it).
void moveTo(QVariantAnimation *animation, double fraction)
{
    // At 150 ms a fraction of 0.5 is 75 ms. A fraction of 1.0 reaches the duration, which stops
    // the animation.
    animation->setCurrentTime(int(fraction * MVXStartWizardButtonCell::titleAnimationMs));
}

// The bounds of the title's pixels drawn on black; null when nothing is drawn.
QRect drawnTitle(MVXStartWizardButtonCell &button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // DrawChildren alone leaves out the widget's background, so what is not title stays black and
    // falls below the threshold of 100.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 100)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(MVXStartWizardButtonCell, SettingTheSameValueStartsNothing)
{
    MVXStartWizardButtonCell button(QStringLiteral("Print on"));
    // A new button is inactive already, so this is no change.
    button.setIsActive(false);
    EXPECT_TRUE(button.titleAnimations().isEmpty());
    EXPECT_EQ(button.currentTitleSize(), 25.0);

    button.setIsActive(true);
    ASSERT_EQ(button.titleAnimations().size(), 1);
    moveTo(button.titleAnimations().first(), 1.0);
    button.setIsActive(true);
    EXPECT_TRUE(button.titleAnimations().isEmpty());
    EXPECT_EQ(button.currentTitleSize(), 38.0);
}

TEST(MVXStartWizardButtonCell, TitleGrowsInStepsAndEndsAtTheActiveSize)
{
    MVXStartWizardButtonCell button(QStringLiteral("Print on"));
    button.setIsActive(true);
    ASSERT_EQ(button.titleAnimations().size(), 1);
    QVariantAnimation *animation = button.titleAnimations().first();
    EXPECT_EQ(animation->duration(), 150);
    EXPECT_EQ(button.currentTitleSize(), 25.0);
    // Half way through an ease-in-out curve is half the change: the mark 0.5.
    moveTo(animation, 0.5);
    // 25 + 0.5 * (38 - 25) = 31.5.
    EXPECT_NEAR(button.currentTitleSize(), 31.5, 1e-5);
    // Between marks the size stays at the last one.
    moveTo(animation, 0.52);
    // 0.52 is 78 ms, where a smooth animation would already be past 31.5.
    EXPECT_NEAR(button.currentTitleSize(), 31.5, 1e-5);
    moveTo(animation, 1.0);
    EXPECT_EQ(button.currentTitleSize(), 38.0);

    button.setIsActive(false);
    moveTo(button.titleAnimations().first(), 1.0);
    EXPECT_EQ(button.currentTitleSize(), 25.0);
}

TEST(MVXStartWizardButtonCell, TwoQuickSwitchesRunTwoAnimationsAndTheLastStepDecides)
{
    MVXStartWizardButtonCell button(QStringLiteral("Print on"));
    button.setIsActive(true);
    button.setIsActive(false);
    // The list is taken before either animation ends, since an ended one drops out of it.
    const QList<QVariantAnimation *> animations = button.titleAnimations();
    ASSERT_EQ(animations.size(), 2);
    QVariantAnimation *growing = animations.at(0);
    QVariantAnimation *shrinking = animations.at(1);

    moveTo(shrinking, 1.0);
    EXPECT_EQ(button.currentTitleSize(), 25.0);
    // The growing animation runs after the shrinking one has ended and still sets the size, so the
    // title ends at 38 although the button is inactive.
    moveTo(growing, 0.5);
    EXPECT_NEAR(button.currentTitleSize(), 31.5, 1e-5);
    moveTo(growing, 1.0);
    EXPECT_EQ(button.currentTitleSize(), 38.0);
    EXPECT_FALSE(button.isActive());
}

TEST(MVXStartWizardButtonCell, DrawsOnlyItsTitleRightAlignedAndCentred)
{
    MVXStartWizardButtonCell button(QStringLiteral("Size"));
    button.resize(300, 80);
    const QRect inactive = drawnTitle(button);
    ASSERT_FALSE(inactive.isNull()) << "no title drawn";
    EXPECT_GT(inactive.left(), 150);
    // At most 8 pixels may be left free at the right edge.
    EXPECT_GE(inactive.right(), 300 - 8);
    // 40 is the middle of the height; the 12 leave room for the shape of the letters.
    EXPECT_NEAR(inactive.center().y(), 40.0, 12.0);

    button.setIsActive(true);
    moveTo(button.titleAnimations().first(), 1.0);
    const QRect active = drawnTitle(button);
    EXPECT_GT(active.height(), inactive.height());
    EXPECT_GE(active.right(), 300 - 8);
}
