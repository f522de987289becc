/*
 * Checks the controller that ties one cell to its views: selection by clicks, leaving crop mode,
 * the moving flag, writing the views back to the model and waiting for the picture. Several tests
 * listen to a signal or notification and read the controller from inside the callback, because the
 * order of state change and announcement is what they check. Writes to the model run inside
 * inStep(), so that a real change shows up as an undo step.
 */
#include "canvas/cells/MVXCellViewController.h"

#include "CellCanvas.h"
#include "NotificationRecorder.h"
#include "RectExpectations.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "views/cells/MVXCellNotifications.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "editing/MVXCanvasSelection.h"
#include "layout/geometry/MVXCellUtils.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MVXCellViewControllerTest : public ::testing::Test
{
protected:
    MVXCellViewController &controllerOf(MVXCell *cell) { return *cells.controllerFor(cell); }

    CellCanvas cells;
};

} // namespace

TEST_F(MVXCellViewControllerTest, ClicksChangeTheSelection)
{
    MVXCell *a = cells.addCell(QRectF(10, 10, 100, 100));
    MVXCell *b = cells.addCell(QRectF(200, 10, 100, 100));
    // Lets selectionState() tell the selection as letters, so a failed step reads "ab|a" and not
    // two pointers.
    const QHash<const MVXCell *, QString> names{{a, "a"}, {b, "b"}};
    int changes = 0;
    QObject::connect(&cells.canvas().selection(), &MVXCanvasSelection::changed, [&changes] { ++changes; });

    // The steps act on one shared selection, each starting from what the one before left, so their
    // order is part of the test.
    struct Step
    {
        const char *name;
        MVXCell *cell;
        bool shift;
        bool command;
        const char *expected; // selected cells, then the current cell
    } const steps[] = {
        {"a click selects", a, false, false, "a|a"},
        {"a click on the only selected cell keeps it", a, false, false, "a|a"},
        {"a click elsewhere deselects the first", b, false, false, "b|b"},
        {"Command adds", a, false, true, "ab|a"},
        {"Command on a selected cell toggles it off; the cell clicked before is current again", a, false, true,
         "b|b"},
        {"Shift with Command held behaves as Shift", a, true, true, "ab|a"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Counts this click alone: a click that deselects one cell and selects another must still
        // arrive as one change.
        changes = 0;
        controllerOf(step.cell).selectWithShiftKeyPressedAndCmdKeyPressed(step.shift, step.command);
        EXPECT_EQ(cells.selectionState(names), QString(step.expected));
        EXPECT_EQ(changes, 1) << "one change a click";
    }

    changes = 0;
    controllerOf(a).setSelected(true); // already selected: nothing
    EXPECT_EQ(changes, 0);
}

TEST_F(MVXCellViewControllerTest, DeselectingLeavesCropModeBeforeTheAnnouncement)
{
    MVXCell *cell = cells.addCell(QRectF(10, 10, 100, 100), cells.model.addImage(QSize(20, 10)));
    MVXCellViewController &controller = controllerOf(cell);
    controller.setSelected(true);
    controller.setCellMovementType(MVXCellMovementCrop);
    // The image controller keeps a movement type of its own, so both are put into crop mode and
    // both are checked.
    controller.imageController()->setCellMovementType(MVXCellMovementCrop);
    // Holds the mode as it was when the signal fired; a check after the call could not tell
    // whether the mode was left before or after it.
    QList<qint32> movementAtChange;
    QObject::connect(&cells.canvas().selection(), &MVXCanvasSelection::changed,
                     [&] { movementAtChange << controller.getCellMovementType(); });
    controller.setSelected(false);
    // One entry: a single signal, with crop mode already left.
    EXPECT_EQ(movementAtChange, QList<qint32>{MVXCellMovementNone});
    EXPECT_EQ(controller.imageController()->cellMovementType(), MVXCellMovementNone);
}

TEST_F(MVXCellViewControllerTest, MovingIsAnnouncedOncePerChange)
{
    MVXCell *cell = cells.addCell(QRectF(10, 10, 100, 100));
    int started = 0;
    // Starts as true, so the check below passes only if the observer ran and read false: the
    // notification goes out before the flag is set.
    bool valueDuringPost = true;
    QObject owner;
    cells.services.environment().notificationCenter->addObserver(
        &owner, MVXCellStartedMovingNotification, nullptr, [&](const platform::Notification &) {
            ++started;
            valueDuringPost = controllerOf(cell).gestures().moving();
        });
    controllerOf(cell).gestures().setMoving(true);
    // Already moving, so this must post nothing.
    controllerOf(cell).gestures().setMoving(true);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(valueDuringPost);
    EXPECT_TRUE(controllerOf(cell).gestures().moving());
    // The observer's lambda refers to locals of this test, so it has to be gone before they are.
    cells.services.environment().notificationCenter->removeObserver(&owner);
}

TEST_F(MVXCellViewControllerTest, WritingBackUnchangedViewsMakesNoUndoStep)
{
    MVXCell *cell = cells.addCell(QRectF(10, 10, 100, 80), cells.model.addImage(QSize(40, 20)));
    // The first write stores the cell's place in the page's back-to-front order.
    cells.model.inStep([&] { controllerOf(cell).updateCellContents(); });
    EXPECT_EQ(cell->zValue(), 0);
    // Drops the step of the first write, so that canUndo() below speaks of the second write alone.
    cells.model.undoManager().removeAllActions();
    cells.model.inStep([&] { controllerOf(cell).updateCellContents(); });
    EXPECT_FALSE(cells.model.undoManager().canUndo()) << cells.model.undoManager().undoActionName().toStdString();
}

TEST_F(MVXCellViewControllerTest, TheCellWaitsOnceForItsPictureToLoad)
{
    // The decode is handed over through the event loop, which does not run here.
    MVXImage *image = cells.model.addImage(QSize(20, 10));
    // Shown by no cell here; its load must not end the cell's wait.
    MVXImage *other = cells.model.addImage(QSize(30, 10));
    MVXCell *cell = cells.addCell(QRectF(10, 10, 100, 100), image);
    const MVXImageCellView *view = controllerOf(cell).cellView();
    platform::NotificationCenter &center = *cells.services.environment().notificationCenter;
    // From its creation, so that its border's picture sides draw again too.
    EXPECT_TRUE(view->isWaitingForImage());
    // The posted object tells which image has loaded, and the view has to compare it with its own.
    center.post(MVXImageLoadedNotification, other);
    EXPECT_TRUE(view->isWaitingForImage());
    center.post(MVXImageLoadedNotification, image);
    EXPECT_FALSE(view->isWaitingForImage());
    // Asking for the picture after it has arrived must not begin another wait, which the last
    // check shows.
    EXPECT_EQ(controllerOf(cell).cellView()->image(), image);
    EXPECT_FALSE(view->isWaitingForImage());
}
