/*
 * Checks the scroll view's choice of scroller style, which wheel events it keeps, whether its
 * background covers its parent, and how it passes drags to a delegate. Wheel and drag events are
 * delivered directly to the widgets, so no real pointer or drag session is needed. Small helpers
 * record what arrives: a parent widget counts the wheel events passed up to it, and a delegate
 * lists its calls in order and gives answers the test can change between drags.
 */
#include "widgets/controls/MVXConfigurableScrollView.h"
#include "widgets/controls/MVXDragDropScrollViewDelegate.h"

#include "Probes.h"
#include "TurnWheel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

TEST(MVXConfigurableScrollViewTest, AForcedScrollerStyleWinsOverTheOneApplied)
{
    using Style = MVXConfigurableScrollView::ScrollerStyle;
    struct Case
    {
        const char *name;
        bool force;
        Style forced;
        Style applied;
        Style expected;
    };
    const Case cases[] = {
        {"notForced", false, Style::Legacy, Style::Overlay, Style::Overlay},
        {"forcedLegacy", true, Style::Legacy, Style::Overlay, Style::Legacy},
        {"forcedOverlay", true, Style::Overlay, Style::Legacy, Style::Overlay},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXConfigurableScrollView view;
        if (c.force) {
            view.setForcedScrollerStyle(c.forced);
            // A new view starts out as Legacy. The forcedOverlay case is the telling one here: the
            // style stays Legacy until setScrollerStyle is called, and then becomes Overlay
            // although Legacy was applied.
            EXPECT_EQ(view.scrollerStyle(), Style::Legacy) << "forcing waits for the next style";
        }
        view.setScrollerStyle(c.applied);
        EXPECT_EQ(view.scrollerStyle(), c.expected);
        EXPECT_EQ(view.isScrollerStyleForced(), c.force);
        EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded) << "bars as needed in every style";
    }
}

namespace {

// Counts the wheel events that reach it, and takes them.
class WheelRecorder : public QWidget
{
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        // Accepting ends the event's way up through the parents, so one turn of the wheel is
        // counted once.
        event->accept();
    }
};

} // namespace

TEST(MVXConfigurableScrollViewTest, WheelEventsItDoesNotScrollWithGoToItsParent)
{
    struct Case
    {
        const char *name;
        bool scrollEnabled;
        QPoint delta;
        bool parentReceives;
    };
    // The larger part of the movement decides: (60, -120) counts as vertical and scrolls, (-120,
    // 60) counts as horizontal and goes to the parent, as there is nothing to scroll sideways.
    const Case cases[] = {
        {"verticalGesture", true, QPoint(0, -120), false},
        {"mostlyVerticalGesture", true, QPoint(60, -120), false},
        {"horizontalGestureWithOnlyAVerticalBar", true, QPoint(-120, 0), true},
        {"mostlyHorizontalGesture", true, QPoint(-120, 60), true},
        {"scrollingOff", false, QPoint(0, -120), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WheelRecorder parent;
        parent.resize(300, 300);
        auto *view = new MVXConfigurableScrollView(&parent);
        view->setGeometry(0, 0, 200, 200);
        auto *content = new QWidget;
        // Narrower than the view but much taller, so there is a range to scroll vertically and
        // none horizontally. The two assertions below confirm this before the wheel is turned.
        content->resize(180, 1000);
        view->setWidget(content);
        parent.show();
        ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
        ASSERT_EQ(view->horizontalScrollBar()->maximum(), 0);
        view->setScrollEnabled(c.scrollEnabled);

        turnWheel(content, c.delta);
        EXPECT_EQ(parent.wheels, c.parentReceives ? 1 : 0);
        // Exactly one of the two happens: either the view moves down from 0 or the parent gets the
        // event. An event that did both, or neither, would fail.
        EXPECT_EQ(view->verticalScrollBar()->value() > 0, !c.parentReceives);
    }
}

TEST(MVXConfigurableScrollViewTest, AViewThatIsNotOpaqueLetsItsParentShow)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(200, 30, 30));
    parent.setPalette(palette);
    parent.resize(100, 100);
    auto *view = new MVXConfigurableScrollView(&parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setGeometry(0, 0, 100, 100);
    // The view needs a background colour of its own. With the one inherited from the parent it
    // would look the same whether it covers the parent or not.
    QPalette own = view->palette();
    own.setColor(QPalette::Window, QColor(240, 240, 240));
    view->setPalette(own);
    EXPECT_TRUE(view->isOpaque());
    EXPECT_FALSE(Probes::near(Probes::rendered(parent).pixel(50, 50), QColor(200, 30, 30)));
    view->setOpaque(false);
    EXPECT_TRUE(Probes::near(Probes::rendered(parent).pixel(50, 50), QColor(200, 30, 30)));
}

namespace {

// Answers drags of "application/zip" as told and records the calls.
class RecordingDragDelegate final : public MVXDragDropScrollViewDelegate
{
public:
    // The test sets these two answers between drags: IgnoreAction refuses a drag as it enters, and
    // false from performAnswer refuses the drop at the end.
    Qt::DropAction enteredAnswer = Qt::CopyAction;
    bool performAnswer = true;
    QStringList calls;

    QStringList scrollViewSupportedDragTypes(const MVXConfigurableScrollView &) override
    {
        return {QStringLiteral("application/zip")};
    }
    Qt::DropAction scrollViewDraggingEntered(MVXConfigurableScrollView &, const QDropEvent &) override
    {
        calls << QStringLiteral("entered");
        return enteredAnswer;
    }
    bool scrollViewPrepareForDragOperation(MVXConfigurableScrollView &, const QDropEvent &) override
    {
        calls << QStringLiteral("prepare");
        return true;
    }
    bool scrollViewPerformDragOperation(MVXConfigurableScrollView &, const QDropEvent &) override
    {
        calls << QStringLiteral("perform");
        return performAnswer;
    }
    void scrollViewDraggingExited(MVXConfigurableScrollView &) override { calls << QStringLiteral("exited"); }
    void scrollViewConcludeDragOperation(MVXConfigurableScrollView &, const QDropEvent &) override
    {
        calls << QStringLiteral("conclude");
    }
};

// What became of one drag. The drop's two fields keep their defaults when the drag leaves without
// a drop.
struct DragResult
{
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag of `format` over the view's viewport, dropped when `drop`, else left.
DragResult drag(MVXConfigurableScrollView &view, const QString &format, bool drop)
{
    // The events below keep a pointer to this data and do not own it, so it has to live until the
    // last of them is sent.
    QMimeData data;
    data.setData(format, "PK");
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    DragResult result;
    result.enterAccepted = enter.isAccepted();
    if (!drop) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(view.viewport(), &leave);
        return result;
    }
    // Sent even if the enter event was refused, which a real drag would not do. The view itself
    // has to remember the refusal and ignore the drop.
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &dropped);
    result.dropAccepted = dropped.isAccepted();
    result.action = dropped.dropAction();
    return result;
}

} // namespace

TEST(MVXConfigurableScrollViewTest, DragsGoToTheDelegateForItsTypesOnly)
{
    const QString zip = QStringLiteral("application/zip");
    MVXConfigurableScrollView view;
    view.resize(100, 100);
    EXPECT_FALSE(drag(view, zip, true).dropAccepted) << "no delegate, no drops";

    RecordingDragDelegate delegate;
    view.setDragDropDelegate(&delegate);
    DragResult result = drag(view, zip, true);
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(result.action, Qt::CopyAction);
    // A drop that succeeds runs through all four calls in this order; each refusal tested below
    // cuts the list short.
    EXPECT_EQ(delegate.calls, QStringList({"entered", "prepare", "perform", "conclude"}));

    delegate.calls.clear();
    EXPECT_FALSE(drag(view, QStringLiteral("text/plain"), true).enterAccepted);
    EXPECT_TRUE(delegate.calls.isEmpty()) << "other types never reach the delegate";

    // The list is still empty from the check above, so it is not cleared again here.
    delegate.performAnswer = false;
    result = drag(view, zip, true);
    EXPECT_FALSE(result.dropAccepted);
    EXPECT_EQ(delegate.calls, QStringList({"entered", "prepare", "perform"})) << "no conclusion for a refused drop";

    delegate.calls.clear();
    EXPECT_TRUE(drag(view, zip, false).enterAccepted);
    // Leaving without a drop calls exited and none of the drop's three steps.
    EXPECT_EQ(delegate.calls, QStringList({"entered", "exited"}));

    delegate.calls.clear();
    delegate.enteredAnswer = Qt::IgnoreAction;
    result = drag(view, zip, true);
    EXPECT_FALSE(result.enterAccepted);
    EXPECT_FALSE(result.dropAccepted);
    // A drag refused on entering asks nothing further, although the drop event is still sent.
    EXPECT_EQ(delegate.calls, QStringList({"entered"}));

    // Detaches the delegate while it is still alive: it was declared after the view and so is
    // destroyed before it. Without a delegate the view stops accepting drops altogether.
    view.setDragDropDelegate(nullptr);
    EXPECT_FALSE(view.acceptDrops());
}
