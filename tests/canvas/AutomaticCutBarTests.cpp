/*
 * Checks that the cut bar shows for roll paper and hides for sheets, and that it stays in step
 * with the document's cutting mode. A click changes the document through an undoable step, and the
 * bar and the pages' cuts then follow the document, also on undo and redo. A change of paper takes
 * two steps, the document's page size and then a posted notification, and the scroll view's height
 * shows whether the bar took or gave back its room.
 */
#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "editing/MVXCanvasNotifications.h"
#include "views/MVXAutocutBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXGuideViewController.h"
#include "widgets/controls/MVXSegmentedControl.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown canvas of two pages on `paperHeight` paper (inf: a roll).
class AutomaticCutBarTest : public ::testing::Test
{
protected:
    void open(double paperHeight)
    {
        // The paper is set before the view is shown, so the bar's first state already depends on
        // it.
        canvas.model.setPageSize(QSizeF(595, paperHeight));
        canvas.model.page(1);
        canvas.canvas().view()->resize(900, 700);
        canvas.canvas().view()->show();
        canvas.settle();
    }

    MVXAutocutBar &bar() { return *canvas.canvas().roll().autocutBar(); }
    int scrollViewHeight()
    {
        // Qt puts off layout work until events run. Activating the layout here makes the height
        // current right after the bar is shown or hidden.
        canvas.canvas().view()->layout()->activate();
        return canvas.canvas().documentScrollView()->height();
    }
    void announcePaperSource(bool roll)
    {
        platform::NotificationCenter::defaultCenter().post(MVXPrinterPaperSourceChangeNotification,
                                                           canvas.model.document(),
                                                           {{MVXPrinterRollPaperSelectedKey, roll}});
    }

    CellCanvas canvas;
};

} // namespace

TEST_F(AutomaticCutBarTest, ShowsOnRollPaperWithTheDocumentsModeSelected)
{
    open(qInf());
    EXPECT_FALSE(bar().isHidden());
    // A document without a stored mode counts as 4, the last segment.
    const int before = canvas.model.document()->autoCutMode().value_or(4);
    EXPECT_EQ(bar().selectedSegment(), before);
    // Always differs from the current mode, so that the click is a real change with something to
    // undo: 2 gives 3, anything else gives 2.
    const int chosen = before == 2 ? 3 : 2;

    // A click on a segment stores the mode as one undoable step.
    MVXSegmentedControl *segments = bar().segmentedControl();
    QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(chosen).center().toPoint());
    EXPECT_EQ(canvas.model.document()->autoCutMode(), std::optional<qint16>(chosen));
    // The mode belongs to the document, so both pages must take it, not just the first.
    EXPECT_EQ(canvas.page(0).cuts().autocutMode(), chosen);
    EXPECT_EQ(canvas.page(1).cuts().autocutMode(), chosen);
    platform::UndoManager &undo = canvas.model.undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Cutting Mode"));

    // Undo changes the document, and the bar follows it.
    undo.undo();
    EXPECT_EQ(bar().selectedSegment(), before);
    EXPECT_EQ(canvas.page(0).cuts().autocutMode(), before);
    undo.redo();
    EXPECT_EQ(bar().selectedSegment(), chosen);

    // A document without a mode checks the last segment, "None".
    canvas.model.inStep([&] { canvas.model.document()->printInfo()->setAutoCutModeValue(4); });
    EXPECT_EQ(bar().selectedSegment(), 4);
}

TEST_F(AutomaticCutBarTest, FollowsThePaperSourceAndTakesItsRoomFromTheCanvas)
{
    open(842);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_TRUE(canvas.page(0).cuts().guideViewController()->guidesHidden());
    // Measured while the bar is hidden; the later heights are compared with this one.
    const int sheetHeight = scrollViewHeight();

    // The print settings switch to a roll: the document's paper follows
    // first, then the announcement comes.
    canvas.model.setPageSize(QSizeF(595, qInf()));
    announcePaperSource(true);
    EXPECT_FALSE(bar().isHidden());
    EXPECT_FALSE(canvas.page(0).cuts().guideViewController()->guidesHidden());
    EXPECT_FALSE(canvas.page(1).cuts().guideViewController()->guidesHidden());
    const int rollHeight = scrollViewHeight();
    // The bar's height comes entirely out of the scroll view, as the window keeps its size.
    EXPECT_EQ(rollHeight, sheetHeight - bar().height());

    // The same announcement again changes nothing.
    announcePaperSource(true);
    EXPECT_FALSE(bar().isHidden());
    EXPECT_EQ(scrollViewHeight(), rollHeight);

    // Back to sheets in the same order, paper first. The height must return to the exact starting
    // value, so a hidden bar may leave no gap.
    canvas.model.setPageSize(QSizeF(595, 842));
    announcePaperSource(false);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_TRUE(canvas.page(0).cuts().guideViewController()->guidesHidden());
    EXPECT_EQ(scrollViewHeight(), sheetHeight);
}
