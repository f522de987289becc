/*
 * Checks how the controller configures a split view and links it to menu items, toolbar segments
 * and a delegate. Either an init function takes the whole configuration and refuses one that
 * cannot work, or setters collect requests that setUpFromControls applies once. After that a
 * trigger or click starts an animation, so a test settles the split view before it reads the
 * outcome. Menu items get their text or check mark when they are validated.
 */
#include "SplitViewTesting.h"

#include "panels/split/MVXSplitViewController.h"
#include "widgets/controls/MVXSegmentedControl.h"

#include "LogCapture.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Clicks the middle of a segment with a real mouse event, so the control's own hit testing is part
// of the test.
void click(MVXSegmentedControl &control, int segment)
{
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(segment).center().toPoint());
}

} // namespace

TEST(MVXSplitViewControllerTest, RefusesConfigurationsThatCannotWorkAndLeavesTheSplitViewAlone)
{
    struct Case
    {
        const char *name;
        int subviews;
        bool first, last, threeFirst, threeLast;
        const char *log;
    };
    const Case cases[] = {
        {"a collapsible end in three-state mode", 2, true, false, false, true,
         "Collapsable first and last subviews must not be specified in a three state split view"},
        {"both auto-collapsing", 2, false, false, true, true, "Only one three state split subview can be auto-collapsing"},
        {"three-state over three subviews", 3, false, false, true, false,
         "A three state split view must have exactly 2 subviews"},
        {"nothing left that cannot collapse", 2, true, true, false, false,
         "A regular split view must have at least one non collapsable subview"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Round brackets matter here: they make a list of c.subviews entries of 100 each, where
        // braces would make a list of two numbers.
        auto splitView = makeSplitView(QList<int>(c.subviews, 100));
        // The name is part of the logged message, which is how a reader of the log can tell which
        // split view was refused.
        splitView->autosave().setName(QStringLiteral("main"));
        // Created after the split view, so that only messages from the refused setup are counted.
        LogCapture log;
        EXPECT_EQ(MVXSplitViewController::initWithSplitView(splitView.get(), c.first, c.last, c.threeFirst,
                                                            c.threeLast),
                  nullptr);
        // Exactly one message: the first broken rule is reported, once. All messages are printed
        // if the count is off.
        EXPECT_EQ(log.count(QStringLiteral("(main): ") + QString::fromLatin1(c.log)), 1) << log.messages().join('\n').toStdString();
        // A refusal must leave no trace, neither a controller nor a collapsible end, although some
        // rows asked for both ends.
        EXPECT_EQ(splitView->controller(), nullptr);
        EXPECT_FALSE(splitView->hasCollapsableFirstSubview());
        EXPECT_FALSE(splitView->hasCollapsableLastSubview());
    }
    LogCapture log;
    EXPECT_EQ(MVXSplitViewController::initWithRegularSplitView(nullptr, true, false), nullptr);
    // Without a split view there is no name to put in brackets, so the message starts at the
    // colon.
    EXPECT_EQ(log.count(QStringLiteral(": No split view specified")), 1);
}

TEST(MVXSplitViewControllerTest, DividerAreasLimitTheEndsLengths)
{
    QWidget window;
    window.resize(1000, 600);
    // Owned by the window, which deletes it; the same goes for the other area.
    auto *firstArea = new QWidget(&window);
    firstArea->setGeometry(200, 0, 100, 600);
    auto *lastArea = new QWidget(&window);
    lastArea->setGeometry(700, 0, 100, 600);
    auto splitView = makeSplitView({250, 500, 247});

    MVXSplitViewController controller;
    controller.setSplitView(splitView.get());
    controller.setHasCollapsableFirstSplitSubview(true);
    controller.setHasCollapsableLastSplitSubview(true);
    controller.setFirstSplitSubviewDividerArea(firstArea);
    controller.setLastSplitSubviewDividerArea(lastArea);
    // Until this call the setters only collect what is wanted; here it is checked and applied.
    ASSERT_TRUE(controller.setUpFromControls());

    // The divider may stand anywhere in its area. The first area covers x from 200 to 299, and
    // these are the first subview's limits as they stand.
    EXPECT_EQ(splitView->firstSubviewMinLength(), 200);
    EXPECT_EQ(splitView->firstSubviewMaxLength(), 299);
    // Measured from the far side of the 1000 wide window: the second area covers 700 to 799, which
    // leaves 1000 - 799 = 201 and 1000 - 700 = 300.
    EXPECT_EQ(splitView->lastSubviewMinLength(), 201);
    EXPECT_EQ(splitView->lastSubviewMaxLength(), 300);
    // Set up once: later requests change nothing.
    controller.setHasCollapsableLastSplitSubview(false);
    EXPECT_TRUE(controller.hasCollapsableLastSplitSubview());
}

TEST(MVXSplitViewControllerTest, TheToggleItemReadsShowOrHideAndTogglesTheSubview)
{
    auto splitView = makeSplitView({280, 500, 280});
    QAction left(QStringLiteral("Show Left Sidebar"));
    RecordingSplitViewDelegate window;
    MVXSplitViewController controller;
    controller.setSplitView(splitView.get());
    // Declared before the controller and so destroyed after it, as the controller is given only
    // its address.
    controller.setFirstSplitSubviewMenuItem(&left);
    controller.setDelegate(&window);
    // The item decides, whatever was requested.
    controller.setHasCollapsableLastSplitSubview(true);
    ASSERT_TRUE(controller.setUpFromControls());
    // An item was given for the first subview only, so that end can collapse and the requested
    // last one cannot.
    EXPECT_TRUE(controller.hasCollapsableFirstSplitSubview());
    EXPECT_FALSE(controller.hasCollapsableLastSplitSubview());
    showAt(*splitView, {280, 500, 280});
    EXPECT_EQ(window.loads, 1);
    // The pair holds the subview's number, counted from 1, and whether it is collapsed. The open
    // state is reported too, when the view is first shown.
    EXPECT_EQ(window.collapses.first(), qMakePair(1, false));

    EXPECT_TRUE(controller.validateMenuItem(&left));
    // The item's initial text said Show; validating it corrects this to match the open subview.
    EXPECT_EQ(left.text(), QStringLiteral("Hide Left Sidebar"));

    left.trigger();
    // The collapse is only under way here, hence the settling before its state is read.
    EXPECT_EQ(splitView->isAnimating(), 1);
    settle(*splitView);
    EXPECT_TRUE(splitView->firstSubviewIsCollapsed());
    controller.validateMenuItem(&left);
    EXPECT_EQ(left.text(), QStringLiteral("Show Left Sidebar"));
    EXPECT_EQ(window.collapses.last(), qMakePair(1, true));

    left.trigger();
    settle(*splitView);
    controller.validateMenuItem(&left);
    EXPECT_EQ(left.text(), QStringLiteral("Hide Left Sidebar"));
    // Reopened at its length from before the collapse.
    EXPECT_EQ(splitView->sizes().value(0), 280);
}

TEST(MVXSplitViewControllerTest, OnlyTheCurrentThreeStateItemIsOn)
{
    QWidget window;
    window.resize(600, 400);
    auto *lastArea = new QWidget(&window);
    lastArea->setGeometry(300, 0, 200, 400);
    auto splitView = makeSplitView({300, 200});
    QAction first(QStringLiteral("Top Only"));
    QAction last(QStringLiteral("Bottom Only"));
    QAction both(QStringLiteral("Both"));
    RecordingSplitViewDelegate delegate;
    MVXSplitViewController controller;
    controller.setSplitView(splitView.get());
    controller.setThreeStateSplitViewMenuItems(&first, &last, &both);
    controller.setLastSplitSubviewDividerArea(lastArea);
    controller.setDelegate(&delegate);
    ASSERT_TRUE(controller.setUpFromControls());
    // No mode is set directly: the area was given for the last subview, so that one is the
    // collapsing end.
    EXPECT_TRUE(controller.isThreeStateSplitViewWithCollapsingLastSubview());
    showAt(*splitView, {300, 200});

    // Validates each item before reading it, because the check mark is set only then. The result
    // is in the order first, last, both.
    const auto checked = [&] {
        QList<bool> states;
        for (QAction *item : {&first, &last, &both}) {
            controller.validateMenuItem(item);
            states.append(item->isChecked());
        }
        return states;
    };
    EXPECT_EQ(checked(), (QList<bool>{false, false, true}));

    last.trigger();
    settle(*splitView);
    EXPECT_EQ(checked(), (QList<bool>{false, true, false}));
    // Goes straight from the last subview alone to the first alone, without passing through both.
    first.trigger();
    settle(*splitView);
    EXPECT_EQ(checked(), (QList<bool>{true, false, false}));
    // 3 means both are open, 2 the last alone and 1 the first alone. After the two reports of the
    // opening state, each trigger adds a single one.
    EXPECT_EQ(delegate.states, (QList<int>{3, 3, 2, 1}));
}

TEST(MVXSplitViewControllerTest, ToolbarSegmentsToggleTheSubviewTheirTagNames)
{
    auto splitView = makeSplitView({280, 500, 280});
    MVXSegmentedControl toolbar;
    // Tags: left, none, right, then segments past the maps and tags outside 1 to 3.
    const QList<int> tags{1, 0, 2, 7, 2, -1};
    toolbar.setSegmentCount(int(tags.size()));
    for (int segment = 0; segment < tags.size(); ++segment) {
        toolbar.setTagForSegment(tags[segment], segment);
        // Gives each segment an area, so that its centre can be clicked.
        toolbar.setWidthForSegment(30, segment);
    }
    toolbar.resize(toolbar.sizeHint());
    toolbar.show();
    MVXSplitViewController controller;
    controller.setSplitView(splitView.get());
    controller.setHasCollapsableFirstSplitSubview(true);
    controller.setHasCollapsableLastSplitSubview(true);
    controller.setToolbarControl(&toolbar);
    ASSERT_TRUE(controller.setUpFromControls());
    showAt(*splitView, {280, 500, 280});
    EXPECT_TRUE(toolbar.isSelectedForSegment(0));
    EXPECT_TRUE(toolbar.isSelectedForSegment(2));
    // Its tag is 2, like that of segment 2, but it lies past the segments that are mapped, so it
    // does not follow the last subview.
    EXPECT_FALSE(toolbar.isSelectedForSegment(4));

    // Tag 0 names no subview, so nothing may start moving.
    click(toolbar, 1);
    EXPECT_EQ(splitView->isAnimating(), 0);

    // The tag decides, not the position: segment 2 carries tag 2 and so toggles the last subview,
    // leaving the first alone.
    click(toolbar, 2);
    settle(*splitView);
    EXPECT_TRUE(splitView->lastSubviewIsCollapsed());
    EXPECT_FALSE(toolbar.isSelectedForSegment(2));
    EXPECT_FALSE(splitView->firstSubviewIsCollapsed());

    click(toolbar, 2);
    settle(*splitView);
    EXPECT_FALSE(splitView->lastSubviewIsCollapsed());
    EXPECT_TRUE(toolbar.isSelectedForSegment(2));
}
