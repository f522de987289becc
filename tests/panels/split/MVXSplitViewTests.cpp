/*
 * Drives a live MVXSplitView through collapsing, reopening, dragging and its three-state changes,
 * and checks the lengths, log lines and controller reports that follow. The tests build a view at
 * known lengths, choose which ends may collapse and only then show it, because the first layout
 * announces the starting state and requests made before it are refused. Animated changes are run
 * to their end with settle() before the outcome is read. Collapse requests call the first subview
 * 1 and the last one 2, while subviewLength() and sizes() count from 0.
 */
#include "SplitViewTesting.h"

#include "panels/split/MVXSavedSplitFrame.h"

#include "LogCapture.h"

#include "platform/UserDefaults.h"

#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A collapsed subview stays in this list with length 0, so the indexes keep matching the rows of
// expected lengths.
QList<int> visibleLengths(const MVXSplitView &splitView)
{
    return splitView.sizes();
}

} // namespace

TEST(MVXSplitViewTest, ACollapsingEndHandsItsLengthToTheSubviewsThatCannotCollapseOrToItsNeighbour)
{
    struct Case
    {
        const char *name;
        QList<int> lengths;
        // Doubles as the tolerance of the length check below: rows with 0 must match exactly, rows
        // with 1 may be a pixel off.
        int divider;
        bool collapsableLast;
        bool fixedNeighbour;
        QList<int> expected;
    };
    // In the first row 300 and 100 share the freed 40 as 3 to 1, which gives 330 and 110. In the
    // second the last subview may collapse too, so it keeps its 150 and the middle two share 200
    // as 150 and 50.
    const Case cases[] = {
        {"an increment of 40 over 300 and 100", {40, 300, 100}, 1, false, false, {0, 330, 110}},
        {"the middle two in proportion", {200, 300, 100, 150}, 0, true, false, {0, 450, 150, 150}},
        {"a fixed neighbour takes it all", {200, 300, 100, 150}, 0, true, true, {0, 500, 100, 150}},
        // Nothing to scale in proportion: the neighbour rather than lengths of NaN.
        {"subviews without length", {200, 0, 0}, 0, false, false, {0, 200, 0}},
    };
    for (const Case &c : cases) {
        // The animated and the immediate path have to end at the same lengths.
        for (const bool animated : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (animated ? ", animated" : ""));
            auto splitView = makeSplitView(c.lengths, c.divider);
            splitView->setHasCollapsableFirstSubview(true);
            splitView->setHasCollapsableLastSubview(c.collapsableLast);
            splitView->setHasFixedAdjacentSubview(c.fixedNeighbour);
            showAt(*splitView, c.lengths);

            splitView->setSubviewIsCollapsedWithAnimation(1, true, animated);
            settle(*splitView);

            EXPECT_TRUE(splitView->firstSubviewIsCollapsed());
            const QList<int> lengths = visibleLengths(*splitView);
            // Stops the test on a different count, because the loop below indexes both lists.
            ASSERT_EQ(lengths.size(), c.expected.size());
            // The hidden subview's divider goes too: one more pixel to share.
            for (qsizetype index = 0; index < lengths.size(); ++index)
                EXPECT_NEAR(lengths[index], c.expected[index], c.divider) << "subview " << index;
        }
    }
}

TEST(MVXSplitViewTest, ACollapsedEndReopensAtTheLengthItHadAndReportsEachChange)
{
    RecordingSplitViewDelegate controller;
    auto splitView = shownWithCollapsibleEnds({200, 300, 150}, &controller);
    // The first layout announces both ends and readiness.
    EXPECT_EQ(controller.collapses, (QList<QPair<int, bool>>{{1, false}, {2, false}}));
    EXPECT_EQ(controller.loads, 1);
    EXPECT_TRUE(splitView->splitViewDidLoad());

    splitView->setSubviewIsCollapsedWithAnimation(2, true, true);
    // Has to be read before settle(), which runs until this count is 0.
    EXPECT_EQ(splitView->isAnimating(), 1);
    settle(*splitView);
    EXPECT_TRUE(splitView->lastSubviewIsCollapsed());
    // While hidden, the subview still answers with the length it had before the collapse, and that
    // is the length the reopening restores.
    EXPECT_EQ(splitView->subviewLength(2), 150);

    splitView->setSubviewIsCollapsedWithAnimation(2, false, true);
    settle(*splitView);
    EXPECT_FALSE(splitView->lastSubviewIsCollapsed());
    EXPECT_EQ(splitView->sizes().value(2), 150);
    // Skips the two reports of the first layout, so that just the collapse and the reopening are
    // compared.
    EXPECT_EQ(controller.collapses.mid(2), (QList<QPair<int, bool>>{{2, true}, {2, false}}));
}

// A subview that is already 0 long has no useful length to remember. The minimum of 120 takes its
// place, otherwise the reopened subview would stay invisible at length 0.
TEST(MVXSplitViewTest, AZeroLengthEndCollapsesAndReopensAtItsMinimumLength)
{
    auto splitView = makeSplitView({0, 400, 100});
    splitView->setHasCollapsableFirstSubview(true);
    splitView->setFirstSubviewMinLength(120);
    showAt(*splitView, {0, 400, 100});

    splitView->setSubviewIsCollapsedWithAnimation(1, true, true);
    settle(*splitView);
    ASSERT_TRUE(splitView->firstSubviewIsCollapsed());
    // The minimum is already in place as the remembered length before the reopening is asked for.
    EXPECT_EQ(splitView->subviewLength(0), 120);

    splitView->setSubviewIsCollapsedWithAnimation(1, false, true);
    settle(*splitView);
    EXPECT_EQ(splitView->sizes().value(0), 120);
}

TEST(MVXSplitViewTest, RequestsThatChangeNothingOrComeDuringAnAnimationAreIgnored)
{
    RecordingSplitViewDelegate controller;
    auto splitView = shownWithCollapsibleEnds({200, 300, 150}, &controller);
    // Drops the reports of the first layout, so that the list holds nothing but what the requests
    // below cause.
    controller.collapses.clear();

    // Expanding a shown subview, and subviews that cannot collapse.
    for (const int which : {1, 0, 3, -1})
        splitView->setSubviewIsCollapsedWithAnimation(which, false, true);
    splitView->setSubviewIsCollapsedWithAnimation(0, true, true);
    EXPECT_EQ(splitView->isAnimating(), 0);

    // The second request arrives while the first still animates. It is dropped and not queued:
    // after settle() the last subview is still shown and the only report is the one for subview 1.
    splitView->setSubviewIsCollapsedWithAnimation(1, true, true);
    splitView->setSubviewIsCollapsedWithAnimation(2, true, true);
    settle(*splitView);
    EXPECT_FALSE(splitView->lastSubviewIsCollapsed());
    EXPECT_EQ(controller.collapses, (QList<QPair<int, bool>>{{1, true}}));

    // Collapsing the collapsed subview again starts nothing and reports nothing.
    splitView->setSubviewIsCollapsedWithAnimation(1, true, true);
    EXPECT_EQ(splitView->isAnimating(), 0);
    // Gives a late report the chance to arrive before the count is checked.
    settle(*splitView);
    EXPECT_EQ(controller.collapses.size(), 1);
}

// The view is never shown here, so it has had no first layout. The request must leave the subview
// as it is and log one line that carries both the object name and the autosave name.
TEST(MVXSplitViewTest, RequestsBeforeTheFirstLayoutAreRefusedWithALog)
{
    auto splitView = makeSplitView({200, 300});
    splitView->setObjectName(QStringLiteral("sidebar"));
    splitView->autosave().setName(QStringLiteral("main"));
    splitView->setHasCollapsableFirstSubview(true);
    LogCapture log;
    splitView->setSubviewIsCollapsedWithAnimation(1, true, false);
    EXPECT_EQ(log.count(QStringLiteral("MVXSplitView(sidebar) (main): denying setSubview before initialization")), 1);
    EXPECT_FALSE(splitView->firstSubviewIsCollapsed());
}

// For the first divider the limits are the minimum and maximum length of the first subview. For
// the last divider they swap roles, since it lies further right the shorter the last subview is:
// at a length of 982, lengths of 250 to 300 allow positions from 732 down to 682.
TEST(MVXSplitViewTest, DividersOfCollapsibleEndsStayWithinTheirLengthLimits)
{
    auto splitView = makeSplitView({300, 400, 280});
    splitView->setHasCollapsableFirstSubview(true);
    splitView->setHasCollapsableLastSubview(true);
    splitView->setFirstSubviewMinLength(280);
    splitView->setFirstSubviewMaxLength(500);
    splitView->setLastSubviewMinLength(250);
    splitView->setLastSubviewMaxLength(300);
    showAt(*splitView, {300, 400, 280});
    const double length = splitView->length();

    // The proposed position lies below, within and beyond the limits in turn, and the answers must
    // not depend on it.
    for (const double proposed : {-100.0, 0.0, 300.0, 5000.0}) {
        SCOPED_TRACE(proposed);
        EXPECT_EQ(splitView->constrainMaxCoordinate(proposed, 0), 500.0);
        EXPECT_EQ(splitView->constrainMinCoordinate(proposed, 0), 280.0);
        EXPECT_EQ(splitView->constrainMaxCoordinate(proposed, 1), length - 250.0);
        EXPECT_EQ(splitView->constrainMinCoordinate(proposed, 1), length - 300.0);
    }
    // Collapsible ends keep their length when the split view is resized.
    EXPECT_FALSE(splitView->shouldAdjustSizeOfSubview(splitView->widget(0)));
    EXPECT_TRUE(splitView->shouldAdjustSizeOfSubview(splitView->widget(1)));
    EXPECT_FALSE(splitView->shouldAdjustSizeOfSubview(splitView->widget(2)));

    // Dragged far to the right, the first divider stops at 500.
    QSplitterHandle *divider = splitView->handle(1);
    const QPoint grip(divider->width() / 2, divider->height() / 2);
    QTest::mousePress(divider, Qt::LeftButton, {}, grip);
    // The event names no button as changed but the left one as held, which is what makes the
    // handle treat the move as a drag. Moving by 400 from 300 would reach 700, so the maximum of
    // 500 has to cut it short.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip) + QPointF(400, 0),
                     divider->mapToGlobal(QPointF(grip) + QPointF(400, 0)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(divider, &move);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, grip + QPoint(400, 0));
    EXPECT_EQ(splitView->sizes().value(0), 500);
}

TEST(MVXSplitViewTest, AThreeStateChangeThroughBothSubviewsReportsOnlyItsFinalState)
{
    // Declared before the split view and therefore destroyed after it, as the autosave is handed
    // its address.
    platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
    auto splitView = makeSplitView({300, 200});
    splitView->autosave().setUserDefaults(&defaults);
    splitView->autosave().setName(QStringLiteral("threeState"));
    RecordingSplitViewDelegate controller;
    // Set before the first layout, so that the starting state 3 is recorded as well.
    splitView->setController(&controller);
    splitView->setHasCollapsableFirstSubview(true);
    splitView->setHasCollapsableLastSubview(true);
    ASSERT_EQ(splitView->nonCollapsableSubviewsCount(), 0);
    EXPECT_TRUE(splitView->isThreeStateSplitViewWithCollapsingLastSubview());
    showAt(*splitView, {300, 200});
    EXPECT_EQ(controller.states, QList<int>{3});
    EXPECT_TRUE(splitView->threeStateIsBothSplitSubviews());

    splitView->setThreeStateWithAnimation(2, true);
    settle(*splitView);
    EXPECT_EQ(controller.states, (QList<int>{3, 2}));

    // Going from state 2 to state 1 swaps which of the two subviews is shown, so both have to
    // change. The controller must hear of 1 alone and not of a state passed on the way.
    splitView->setThreeStateWithAnimation(1, true);
    EXPECT_GT(splitView->isAnimating(), 0);
    // Nothing else is taken meanwhile.
    splitView->setThreeStateWithAnimation(3, true);
    settle(*splitView);
    // Neither a passing state nor the refused request for 3 may show up between 2 and 1.
    EXPECT_EQ(controller.states, (QList<int>{3, 2, 1}));
    EXPECT_TRUE(splitView->threeStateIsFirstSplitSubview());
    EXPECT_FALSE(splitView->firstSubviewIsCollapsed());
    EXPECT_TRUE(splitView->lastSubviewIsCollapsed());

    // The hidden subview's saved frame holds the length the other one left it.
    const QStringList frames = defaults.value(MVXSplitAutosave::key(QStringLiteral("threeState"))).toStringList();
    // There is one frame per subview, and the index below relies on that.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames[1].endsWith(QStringLiteral(", YES")));
    const std::optional<QRectF> hidden = MVXSavedSplitFrame::parse(frames[1]);
    ASSERT_TRUE(hidden);
    // Neither NaN nor infinity may reach the saved frame, as it could not give the subview a
    // usable length again.
    EXPECT_TRUE(std::isfinite(hidden->width()));
}

// Hiding both widgets directly, past the collapse methods, leaves a combination that is none of
// the states 1, 2 and 3. The view has to notice it at the next resize and leave it at the next
// request.
TEST(MVXSplitViewTest, AnUndefinedThreeStateRecoversWithALogAndWithoutAnimation)
{
    RecordingSplitViewDelegate controller;
    auto splitView = shownWithCollapsibleEnds({300, 200}, &controller);

    LogCapture log;
    splitView->widget(0)->hide();
    splitView->widget(1)->hide();
    splitView->resize(600, 300);
    // At least one line, because a resize may look at the state more than once.
    EXPECT_GE(log.count(QStringLiteral("undefined threeState")), 1);

    splitView->setThreeStateWithAnimation(3, true);
    EXPECT_EQ(log.count(QStringLiteral("trying to escape undefined threeState")), 1);
    // Checked without settle(): although animation was asked for, the recovery is complete when
    // the call returns.
    EXPECT_EQ(splitView->isAnimating(), 0);
    EXPECT_FALSE(splitView->firstSubviewIsCollapsed());
    EXPECT_FALSE(splitView->lastSubviewIsCollapsed());
    EXPECT_EQ(controller.states.last(), 3);
}

// With a size of 0 by 0 there is no length to animate over or to scale by. The change must still
// reach its state, and the saved frames must hold real numbers.
TEST(MVXSplitViewTest, AThreeStateChangeOfAViewWithoutLengthRunsAtOnce)
{
    platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
    auto splitView = makeSplitView({300, 200});
    splitView->autosave().setUserDefaults(&defaults);
    splitView->autosave().setName(QStringLiteral("empty"));
    splitView->setHasCollapsableFirstSubview(true);
    splitView->setHasCollapsableLastSubview(true);
    showAt(*splitView, {300, 200});
    // Starts from state 2, so that the request for state 1 below has to change both subviews.
    splitView->setThreeStateWithAnimation(2, false);
    settle(*splitView);
    splitView->resize(0, 0);

    splitView->setThreeStateWithAnimation(1, true);
    // Although animated was requested, nothing may be left running when the call returns.
    EXPECT_EQ(splitView->isAnimating(), 0);
    settle(*splitView);
    EXPECT_TRUE(splitView->threeStateIsFirstSplitSubview());
    for (const QString &frame : defaults.value(MVXSplitAutosave::key(QStringLiteral("empty"))).toStringList()) {
        SCOPED_TRACE(frame.toStdString());
        EXPECT_FALSE(frame.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
        EXPECT_FALSE(frame.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    }
}
