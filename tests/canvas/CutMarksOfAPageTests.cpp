#include "canvas/MVXPageViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXGuide.h"
#include "views/MVXGuideViewController.h"
#include "views/MVXGuideView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include "MOGenerated/MVXDocumentModel.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A canvas of one page with two cells one above the other; on roll paper
// their frames lie from y 12 to 112 and from 112 to 212 of the page view.
class CutMarksOfAPageTest : public ::testing::Test
{
protected:
    MVXPageViewController &makeCanvas(bool roll)
    {
        if (roll)
            model.setPageSize(QSizeF(595, qInf()));
        model.setLayoutKind("free");
        model.addCell(model.page(), QRectF(100, 0, 100, 100));
        model.addCell(model.page(), QRectF(100, 100, 100, 100));
        platform::NotificationQueue::defaultQueue().flush();
        canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        canvas->documentScrollView()->resize(1300, 900);
        return *canvas->controllerForPageAtIndex(0);
    }

    QList<float> storedPositions() const
    {
        QList<float> positions;
        for (const MVXCutMark *mark : model.page()->cutmarks())
            positions << mark->positionValue();
        return positions;
    }

    CanvasTestEnvironment services;
    mutable ModelBuilder model;
    std::unique_ptr<MVXMainDocumentViewController> canvas;
};

} // namespace

TEST_F(CutMarksOfAPageTest, RollPagesShowTheAutomaticCutsOfTheDocumentsMode)
{
    MVXPageViewController &page = makeCanvas(true);
    ASSERT_FALSE(model.document()->canAutoCut()) << "the fixture's printer has no cutter";
    model.inStep([&] { model.document()->printInfo()->setAutoCutModeValue(4); });
    EXPECT_EQ(page.cuts().autocutMode(), 4);
    EXPECT_FALSE(page.cuts().hasCutmarks());

    model.inStep([&] { model.document()->printInfo()->setAutoCutModeValue(1); });
    EXPECT_EQ(page.cuts().autocutMode(), 1);
    // Without a cutter every cut is one the user makes by hand; each falls at
    // the cell's (here borderless) edge.
    EXPECT_EQ(page.cuts().manualCuttingPositions(), (QList<qint64>{112, 212}));
    EXPECT_TRUE(page.cuts().automaticCuttingPositions().isEmpty());
    EXPECT_EQ(page.cuts().imageExtents(), (MVXExtent{12, 200}));
    // The manual cut line after the last group is printed too: one point more.
    EXPECT_EQ(page.cuts().imageAndCutsExtents(), (MVXExtent{12, 201}));
    EXPECT_EQ(page.cuts().numberOfCutSections(), 1u) << "the printer cuts nothing";

    page.cuts().setAutocutMode(2);
    EXPECT_EQ(page.cuts().manualCuttingPositions(), (QList<qint64>{12, 112, 212}));
    page.cuts().setAutocutMode(4);
    EXPECT_TRUE(page.cuts().manualCuttingPositions().isEmpty());
    EXPECT_FALSE(page.cuts().hasCutmarks());
}

TEST_F(CutMarksOfAPageTest, SheetPagesHideTheirGuides)
{
    MVXPageViewController &page = makeCanvas(false);
    page.cuts().setAutocutMode(1);
    EXPECT_TRUE(page.cuts().guideViewController()->guidesHidden());
    EXPECT_TRUE(page.cuts().manualCuttingPositions().isEmpty());
    EXPECT_EQ(page.cuts().imageExtents(), MVXExtent{});
    EXPECT_EQ(page.cuts().numberOfCutSections(), 1u);
    // Hidden before a clean drawing, hidden after it.
    const std::optional<bool> context = page.hideDecorationsAndGuides();
    EXPECT_EQ(context, true);
    page.showDecorationsAndGuides(*context);
    EXPECT_TRUE(page.cuts().guideViewController()->guidesHidden());
}

TEST_F(CutMarksOfAPageTest, CustomModeMakesAFirstMarkOnRollPaperOnlyAndLeavesNothingToUndo)
{
    MVXPageViewController &sheet = makeCanvas(false);
    sheet.cuts().setAutocutMode(3);
    EXPECT_TRUE(storedPositions().isEmpty()) << "viewing a sheet page changes nothing";

    canvas.reset();
    ModelBuilder &m = model;
    m.setPageSize(QSizeF(595, qInf()));
    platform::NotificationQueue::defaultQueue().flush();
    canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
    MVXPageViewController &roll = *canvas->controllerForPageAtIndex(0);
    roll.cuts().setAutocutMode(3);
    ASSERT_EQ(storedPositions().size(), 1);
    // Below the first group of cells; without a cutter a manual cut.
    EXPECT_EQ(std::abs(storedPositions().first()), 112.0f);
    EXPECT_FALSE(model.undoManager().canUndo());
    EXPECT_TRUE(roll.allowsCustomCutmarks());
    // Arranging again makes no second one.
    canvas->arrangement().arrangeDocument();
    EXPECT_EQ(storedPositions().size(), 1);
}

TEST_F(CutMarksOfAPageTest, CustomMarksBelowTheNeededHeightAreHidden)
{
    MVXPageViewController &page = makeCanvas(true);
    page.cuts().setAutocutMode(3);
    const double limit = std::max(model.page()->neededHeight(), model.document()->minimumPageSize().height()) +
                         page.edgeInsets().bottom;
    model.inStep([&] { page.cutPageAt(std::floor(limit), false); });
    model.inStep([&] { page.cutPageAt(std::floor(limit) + 1, false); });
    page.cuts().update();
    const QList<MVXGuide *> guides = page.cuts().guideViewController()->guides();
    ASSERT_EQ(guides.size(), 3);
    EXPECT_FALSE(guides[1]->hidden);
    EXPECT_TRUE(guides[2]->hidden);
    // Outside the custom mode every mark is hidden.
    page.cuts().setAutocutMode(1);
    for (const MVXGuide *guide : page.cuts().guideViewController()->guides())
        EXPECT_TRUE(!guide->cutmark() || guide->hidden);
}

TEST_F(CutMarksOfAPageTest, AddingAndUndoingACutMarkAddsAndRemovesItsGuide)
{
    MVXPageViewController &page = makeCanvas(true);
    page.cuts().setAutocutMode(3);
    const qsizetype before = page.cuts().guideViewController()->guides().size();
    model.inStep([&] { page.cutPageAt(150, false); });
    ASSERT_EQ(page.cuts().guideViewController()->guides().size(), before + 1);
    EXPECT_EQ(page.cuts().guideViewController()->guides().last()->position, 150);
    model.undoManager().undo();
    EXPECT_EQ(page.cuts().guideViewController()->guides().size(), before);
    model.undoManager().redo();
    EXPECT_EQ(page.cuts().guideViewController()->guides().size(), before + 1);
}

TEST_F(CutMarksOfAPageTest, TheManualToggleIsStoredUndoableAndSaved)
{
    MVXPageViewController &page = makeCanvas(true);
    page.cuts().setAutocutMode(3);
    model.inStep([&] { page.cutPageAt(150, false); });
    MVXGuide *guide = page.cuts().guideViewController()->guides().last();
    ASSERT_FALSE(guide->manualCutline);
    page.cuts().toggleManualGuide(guide);
    EXPECT_TRUE(guide->manualCutline);
    EXPECT_EQ(storedPositions().last(), -150.0f);
    model.undoManager().undo();
    EXPECT_FALSE(guide->manualCutline) << "undo gives the guide its stored kind back";
    model.undoManager().redo();
    EXPECT_TRUE(guide->manualCutline);

    QTemporaryDir dir;
    const QString path = dir.filePath("cuts.folvio");
    ASSERT_TRUE(model.context().saveAs(path).ok());
    auto reopened = store::ManagedObjectContext::open(gen::documentModel(), path,
                                                      store::ManagedObjectContext::OpenMode::ReadOnly);
    ASSERT_TRUE(reopened.ok());
    const QList<MVXPage *> pages = reopened.value()->fetch<MVXPage>();
    ASSERT_EQ(pages.size(), 1);
    QList<float> saved;
    for (const MVXCutMark *mark : pages.first()->cutmarks())
        saved << mark->positionValue();
    EXPECT_TRUE(saved.contains(-150.0f));
}

// A roll page with its cut guides and crop marks as the user sees it, saved
// beside the test program for a look; the assertions are probes.
TEST_F(CutMarksOfAPageTest, ScreenshotOfARollPageWithGuidesAndCropMarks)
{
    model.document()->printInfo()->setCropMarkModeValue(1);
    MVXPageViewController &page = makeCanvas(true);
    page.cuts().setAutocutMode(1);
    MVXDocumentScrollView *view = canvas->documentScrollView();
    canvas->view()->resize(900, 600);
    canvas->view()->show();
    canvas->arrangement().arrangeDocument();
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QDir::current().filePath("canvas-roll-cuts.png"));

    const auto at = [&](double x, double y) {
        return shot.pixel(view->mapFromScene(page.pageView()->mapToScene(QPointF(x, y))));
    };
    // The guide after the first group: a dashed black line (no cutter, so a
    // manual cut line) across the page at y 112, between the two icons. The
    // cells touch: the cut between them stays at their edge.
    EXPECT_EQ(page.cuts().manualCuttingPositions().first(), 112);
    int dark = 0;
    for (int x = 100; x < 140; ++x)
        dark += qGray(at(x, 112)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 10);
    EXPECT_LT(dark, 40) << "dashed";
    // A crop mark bracket half a point outside the first cell's top-left corner.
    // (Its top segment lies at y 11.5, within pixel row 11.)
    EXPECT_LT(qGray(at(172 + 10, 11)), 200);
    EXPECT_EQ(MVXGuideView::manualGuideColor(), QColor(0, 0, 0));
}
