/*
 * Drives the free layout the way the program does: pictures dropped on a page, the size check of a
 * cell and a change of paper. The shared fixture header supplies the builder, the section and the
 * paper size, and FreeLayoutTest adds the layout, a record of alerts and the drop helper. A drop
 * goes from the candidates through the layout, which may ask a question through AlertPresenter, to
 * images and cells in the section. The tests then read frames, cells per page and the undo action
 * name. A presenter has to be set before any drop that may ask.
 */
#include "LayoutKindFixture.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXFreeLayout.h"

#include "platform/AlertPresenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <cmath>

namespace {

// The largest 64-bit index, past the end of any image list, so a drop that passes it puts its
// pictures last.
constexpr quint64 append = ~quint64(0);

class FreeLayoutTest : public LayoutKindTest
{
protected:
    // The cast is unchecked, so it relies on the kind "free" yielding an MVXFreeLayout.
    FreeLayoutTest() { layout = static_cast<MVXFreeLayout *>(useLayout({{"kind", "free"}})); }

    // Images of about 288 × 384 points (the generated files state 100 dpi):
    // each fits a page, two fit together, three do not.
    QList<MVXImportedImage> tallCandidates(int count = 3)
    {
        // One candidate repeated count times: the pictures of a drop are equal and can be told
        // apart only by index.
        return QList<MVXImportedImage>(count, candidate(tallPixels));
    }
    // Measuring inserts an image without a cell, so a test that calls this before its drop finds
    // that image at index 0. The 360 is only a default and does not apply to files that state 100
    // dpi: 400 pixels give 288 points, not 80.
    QSizeF tallSize() { return builder.addImage(tallPixels)->originalSizeWithDefaultDPI(360); }

    void answerAlerts(int button)
    {
        // The answer is the index of the button: 0 for "Yes", 1 for "No". The lambda holds a
        // pointer to the fixture and must not be called once the test object is gone.
        platform::AlertPresenter::setPresenter([this, button](const platform::Alert &alert) {
            alerts << alert;
            return button;
        });
    }

    void drop(const QList<MVXImportedImage> &candidates, const QPointF &at, MVXPage *page = nullptr)
    {
        // A refused drop is reported but does not end the test, because EXPECT_TRUE is not fatal.
        EXPECT_TRUE(layout->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
            candidates, page ? page : builder.page(0), append, at));
    }
    QList<MVXImage *> images() { return section()->images(); }

    const QSize tallPixels{400, 533};
    MVXFreeLayout *layout = nullptr;
    QList<platform::Alert> alerts;
};

TEST_F(FreeLayoutTest, ImagesThatDoNotFitAskFirstAndYesContinuesOnNewPages)
{
    const QSizeF size = tallSize();
    const double height = size.height();
    // With a height of 383.76, two images and a gap take 777.52 points, while three images and two
    // gaps take 1171.28, more than the 842 or so of A4. The test means nothing unless both hold,
    // hence the assertions.
    ASSERT_LT(2 * height + 10, a4.height());
    ASSERT_GT(3 * height + 20, a4.height());
    // Sets its own presenter instead of using answerAlerts, because the model has to be inspected
    // while the question is still open.
    platform::AlertPresenter::setPresenter([&](const platform::Alert &alert) {
        alerts << alert;
        // Asked on a model that is still whole: nothing inserted, no undo
        // group open, no announcements held back.
        EXPECT_EQ(section()->images().size(), 1); // the one measured above
        EXPECT_EQ(context()->fetch<MVXImage>().size(), 1);
        EXPECT_EQ(builder.undoManager().groupingLevel(), 0);
        EXPECT_FALSE(MVXNotificationWrapper::instance()->delayNotifications());
        return 0;
    });
    drop(tallCandidates(), {100, 100});

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, "The images don't fit into the page. Create new pages as needed?");
    EXPECT_EQ(alerts.first().buttons, (QStringList{"Yes", "No"}));
    // The measured image and the three dropped ones. The first has no cell, so the cells per page
    // add up to three.
    ASSERT_EQ(images().size(), 4);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({2, 1}));
    // Centred, then rounded to a whole point: (595.28 − 288) / 2 = 153.64 gives 154.
    const double x = std::round((a4.width() - size.width()) / 2);
    // The page was empty, so the stack starts at 0 and not at the mouse's 100. The second picture
    // follows at 383.76 + 10 = 393.76. The third would end near 1171, so it opens a page and
    // starts at 0 again.
    EXPECT_EQ(cellOf(images().at(1))->frame(), asStored(QRectF(QPointF(x, 0), size)));
    EXPECT_EQ(cellOf(images().at(2))->frame(), asStored(QRectF(QPointF(x, height + 10), size)));
    EXPECT_EQ(cellOf(images().at(3))->frame(), asStored(QRectF(QPointF(x, 0), size)));
    EXPECT_EQ(cellOf(images().at(3))->page(), section()->pages().at(1));
    EXPECT_FALSE(MVXNotificationWrapper::instance()->delayNotifications());

    // One step takes the images, their cells and the new page away.
    EXPECT_EQ(builder.undoManager().undoActionName(), "adding images");
    builder.undoManager().undo();
    // The measured image was added before the drop, so it outlives the undo.
    EXPECT_EQ(images().size(), 1);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({0}));
}

TEST_F(FreeLayoutTest, NoStacksTheImagesTenPointsApartOnTheDropPage)
{
    answerAlerts(1);
    MVXPage *second = builder.page(1);
    // Naming the second page shows that the stack goes where it was dropped and the first page
    // stays empty. The page has no cells, so the mouse height of 500 does not move the stack.
    drop(tallCandidates(), {100, 500}, second);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({0, 3}));
    const QList<MVXImage *> added = images();
    ASSERT_EQ(added.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The tops are 0, 10 and 20, so the pictures overlap and the z value rises with each one.
        // These numbers are exact in single precision, which allows a plain comparison.
        EXPECT_EQ(cellOf(added.at(i))->frame().y(), 10.0 * i);
        EXPECT_EQ(cellOf(added.at(i))->zValue(), i);
    }
}

TEST_F(FreeLayoutTest, ImagesThatFitAskNothingAndStackFromTheMouseOnAPageWithCells)
{
    // No question is expected here; the presenter is set so that one would show up in alerts.
    answerAlerts(1);
    // 200 × 100 pixels make 144 × 72 points, so a stack of two is 154 points high with its gap.
    const QList<MVXImportedImage> small(2, candidate({200, 100}));
    drop(small, {300, 500});
    EXPECT_TRUE(alerts.isEmpty());
    const double height = images().first()->originalSizeWithDefaultDPI(360).height();
    // An empty page starts at the printable top, whatever the mouse.
    EXPECT_EQ(cellOf(images().at(0))->frame().y(), 0.0);
    // Frames come back in single precision, so the expected sum has to pass through float before
    // an exact comparison.
    EXPECT_EQ(cellOf(images().at(1))->frame().y(), double(float(height + 10)));

    // Now the page has cells, so the mouse gives the top of the stack: 500, then 500 + 72 + 10 =
    // 582. The z values count on from the cells already there, which gives the fourth cell 3.
    drop(small, {300, 500});
    EXPECT_EQ(cellOf(images().at(2))->frame().y(), 500.0);
    EXPECT_EQ(cellOf(images().at(3))->frame().y(), double(float(500 + height + 10)));
    EXPECT_EQ(cellOf(images().at(3))->zValue(), 3);
    EXPECT_EQ(builder.undoManager().undoActionName(), "adding images");

    // Dropped near the bottom, the stack is raised to end on the page, not below it.
    drop(small, {300, a4.height() - 20});
    // The stack needs 154 points, so its top moves from about 822 up to 841.89 − 154 = 687.89.
    EXPECT_EQ(cellOf(images().at(4))->frame().y(), double(float(a4.height() - 2 * height - 10)));
    // Top and height are rounded separately, so their sum can miss the page height slightly.
    EXPECT_NEAR(cellOf(images().at(5))->frame().bottom(), a4.height(), 1e-4);

    // Inserted where asked.
    drop({candidate({100, 100})}, {0, 0});
    // Kept by pointer to show that the last image is still last after another one goes in before
    // it.
    const MVXImage *last = images().last();
    // The index is the place the new image takes: with 1 it becomes images().at(1). Its width of
    // 104 pixels sets it apart from the others.
    EXPECT_TRUE(layout->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        {candidate({104, 100})}, builder.page(0), 1, {0, 0}));
    EXPECT_EQ(images().at(1)->width(), 104.0);
    EXPECT_EQ(images().last(), last);
    // The action name is singular for one image and plural for several.
    EXPECT_EQ(builder.undoManager().undoActionName(), "adding image");
    // An empty list also counts as handled.
    EXPECT_TRUE(layout->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        {}, builder.page(0), append, {0, 0}));
}

TEST_F(FreeLayoutTest, ASingleImageIsCentredOnTheSheetOrOnTheMouseOnARoll)
{
    answerAlerts(1);
    const QSizeF size = tallSize();
    struct Row
    {
        const char *name;
        QSizeF page;
        MVXEdgeInsets margins;
        QPointF mouse;
        double y;
    };
    // Insets run top, left, bottom, right. For a height of 383.76 the tops come to round(229.06) =
    // 229 on the sheet, round(79.06) = 79 with 300 points taken off the bottom, and round(308.12)
    // = 308 around a mouse at 500. A mouse at 50 would give −141.88, so the top margin of 20
    // applies instead.
    const Row rows[] = {
        {"centredOnTheSheet", a4, {}, {10, 10}, std::round((a4.height() - size.height()) / 2)},
        {"centredInThePrintableArea", a4, {0, 0, 300, 0}, {10, 10},
         std::round((a4.height() - 300 - size.height()) / 2)},
        {"onTheMouse", {a4.width(), inf}, {}, {10, 500}, std::round(500 - size.height() / 2)},
        {"notAboveThePrintableTop", {a4.width(), inf}, {20, 0, 0, 0}, {10, 50}, 20},
    };
    // The rows share one document, so from the second row on the section already has cells. A
    // single image is centred all the same and not stacked.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        builder.setPageSize(row.page);
        builder.setPrintingMargins(row.margins);
        drop({candidate(tallPixels)}, row.mouse);
        const MVXCell *cell = cellOf(images().last());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().y(), row.y);
        // The mouse has no say in x: the picture is centred across the page width on sheets and
        // rolls alike.
        EXPECT_EQ(cell->frame().x(), std::round((row.page.width() - size.width()) / 2));
    }
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(FreeLayoutTest, FramesOfImagesTurnOrShrinkToFit)
{
    // What becomes of the image's own size (w, h) in the rectangle R.
    enum Shape { Unchanged, Turned, Cut, TurnedAndCut };
    struct Row
    {
        const char *name;
        QSize pixels; // 0.72 points a pixel
        QRectF rect;
        bool roll;
        bool rotateToFit;
        Shape shape;
    };
    // 1068 × 400 pixels make 768.96 × 288 points: too wide for 595, but within 842 once turned.
    // 536 × 400 make 385.92 × 288, which on the strip 100 wide is turned first and then cut to 100
    // × 385.92.
    const Row rows[] = {
        {"fits", {400, 300}, {0, 0, 595, 842}, false, true, Unchanged},
        {"turnsToFit", {1068, 400}, {0, 0, 595, 842}, false, true, Turned},
        {"cutWithoutTurning", {1068, 400}, {0, 0, 595, 842}, false, false, Cut},
        {"eachSideOnItsOwn", {536, 400}, {0, 0, 50, 70}, false, false, Cut},
        {"turnedThenCut", {536, 400}, {0, 0, 50, 70}, false, true, TurnedAndCut},
        {"rollTurnsToFit", {1068, 400}, {0, 0, 595, inf}, true, true, Turned},
        {"rollCut", {1068, 400}, {0, 0, 595, inf}, true, false, Cut},
        {"rollCountsAsPortrait", {536, 400}, {0, 0, 100, inf}, true, true, TurnedAndCut},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        document()->setRotateToFitValue(row.rotateToFit);
        const MVXImage *image = builder.addImage(row.pixels);
        QSizeF size = image->originalSizeWithDefaultDPI(360);
        // Turning has to come before cutting: on the strip 100 wide, cutting first would give 100
        // × 288 and, once turned, 288 × 100.
        if (row.shape == Turned || row.shape == TurnedAndCut)
            size.transpose();
        // boundedTo takes the smaller value for each side on its own, so proportions are lost:
        // 385.92 × 288 in 50 × 70 becomes 50 × 70.
        if (row.shape == Cut || row.shape == TurnedAndCut)
            size = size.boundedTo(row.rect.size());
        // −1 is never an expected angle, so a call that left the value unset for an unturned image
        // would be noticed.
        double rotation = -1;
        EXPECT_EQ(layout->frameForImageInRectIsRollRotated(image, row.rect, row.roll, &rotation),
                  QRectF(QPointF(0, 0), size));
        EXPECT_EQ(rotation, (row.shape == Turned || row.shape == TurnedAndCut) ? 90.0 : 0.0);
    }
}

TEST_F(FreeLayoutTest, ATurnedNewCellKeepsTheImagesOrientation)
{
    document()->setRotateToFitValue(true);
    // At 768.96 × 288 points the picture is wider than A4 and has to turn.
    drop({candidate({1068, 400})}, {0, 0});
    const QSizeF size = images().first()->originalSizeWithDefaultDPI(360);
    const MVXCell *cell = cellOf(images().first());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->rotationValue(), 90.0f);
    // Turned about its origin, the cell covers the turned frame centred on the page.
    const double x = std::round((a4.width() - size.height()) / 2);
    // The frame keeps its unturned size of 768.96 × 288. A quarter turn clockwise about the origin
    // swings the height to the left, so the origin lies 288 right of the covered area: 154 + 288 =
    // 442 across and 36 down.
    EXPECT_EQ(cell->frame(),
              asStored(QRectF(QPointF(x + size.height(), std::round((a4.height() - size.width()) / 2)), size)));
    // The turn is held by the cell alone; were the content turned as well, the picture would be
    // rotated twice.
    EXPECT_EQ(cell->imageContent()->rotationValue(), 0.0f);
    EXPECT_FALSE(cell->imageContent()->sizeChangedByUserValue());
}

TEST_F(FreeLayoutTest, TheSizeCheckShrinksCellsToTheirPictureAndMovesUnturnedOnesInside)
{
    // Fitted into a cell, 400 × 300 pixels at 0.75 make a 300 × 225 picture.
    MVXImage *image = builder.addImage({400, 300});
    const QRectF page(QPointF(0, 0), a4);
    struct Row
    {
        const char *name;
        QRectF frame;
        double rotation;
        MVXEdgeInsets borders;
        double pictureRotation;
        QRectF constraint;
        QRectF result;
        bool changed;
    };
    // A shrunken cell keeps its centre: 400 wide at x 100 becomes 300 wide at x 150. Where the
    // area is too small, the right and bottom edges win over the left and top: 200 − 300 = −100
    // and 100 − 225 = −125. A turned cell is left alone even at x 700, beyond the page.
    const Row rows[] = {
        {"fitsItsPicture", {100, 100, 300, 225}, 0, {}, 0, page, {100, 100, 300, 225}, false},
        {"widerThanItsPicture", {100, 100, 400, 225}, 0, {}, 0, page, {150, 100, 300, 225}, true},
        {"tallerThanItsPicture", {100, 100, 300, 325}, 0, {}, 0, page, {100, 150, 300, 225}, true},
        {"bordersStay", {95, 95, 410, 235}, 0, {5, 5, 5, 5}, 0, page, {145, 95, 310, 235}, true},
        {"pictureAcross", {100, 100, 400, 400}, 0, {}, 90, page, {187.5, 150, 225, 300}, true},
        {"sticksOutRight", {400, 100, 300, 225}, 0, {}, 0, page, {a4.width() - 300, 100, 300, 225}, true},
        {"aboveTheTop", {10, -20, 300, 225}, 0, {}, 0, page, {10, 0, 300, 225}, true},
        {"largerThanTheArea", {50, 50, 300, 225}, 0, {}, 0, {0, 0, 200, 100}, {-100, -125, 300, 225}, true},
        {"turnedCellsStay", {700, 100, 300, 225}, 90, {}, 0, page, {700, 100, 300, 225}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The cell's own frame is the rectangle less the borders.
        const QRectF frame = row.frame.adjusted(row.borders.left, row.borders.top, -row.borders.right,
                                                -row.borders.bottom);
        MVXCell *cell = builder.addCell(builder.page(0), frame, image, row.rotation);
        // Lays the picture across at the same scale, so it covers 225 × 300. The 400 × 400 cell
        // then loses 87.5 points on the left and right and 50 at the top and bottom.
        if (row.pictureRotation != 0)
            cell->imageContent()->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
                {0, 0}, 0.75, row.pictureRotation, false, false);
        // Goes in as the outer rectangle, borders included, and is corrected in place; when the
        // call returns false it must come back unchanged.
        QRectF rect = row.frame;
        EXPECT_EQ(layout->checkSizeOfCellInConstrainingRectNewRectIncludingBorders(cell, row.constraint, rect,
                                                                                  row.borders),
                  row.changed);
        EXPECT_EQ(rect, row.result);
    }
}

TEST_F(FreeLayoutTest, RollPaperGathersThePagesAndSheetsSpreadThemAgain)
{
    builder.addCell(builder.page(0), {10, 10, 100, 500});
    builder.addCell(builder.page(1), {20, 30, 100, 400});
    builder.addCell(builder.page(2), {0, 0, 50, 50});
    // Taken before the paper changes, so that the same cell objects can be followed from page to
    // page.
    const QList<MVXCell *> cells = allCells();
    MVXPage *third = builder.page(2);

    builder.setPageSize({a4.width(), inf});
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3}));
    EXPECT_TRUE(third->isDeleted());
    EXPECT_EQ(cells.at(0)->frame(), QRectF(10, 10, 100, 500));
    // The first page's cells end at 510, so the second page's start counting at 520: 520 + 30 =
    // 550. That cell ends at 950, which puts the third at 960.
    EXPECT_EQ(cells.at(1)->frame(), QRectF(20, 550, 100, 400)); // below the first page's cells, 10 apart
    EXPECT_EQ(cells.at(2)->frame(), QRectF(0, 960, 50, 50));

    builder.setPageSize(a4);
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({1, 2}));
    EXPECT_EQ(cells.at(0)->frame(), QRectF(10, 10, 100, 500));
    // At 550 to 950 this cell crosses the sheet's end near 842, so it opens the second sheet at 0.
    // The next cell keeps its distance to it: 960 − 550 = 410.
    EXPECT_EQ(cells.at(1)->frame(), QRectF(20, 0, 100, 400));
    EXPECT_EQ(cells.at(1)->page(), section()->pages().at(1));
    EXPECT_EQ(cells.at(2)->frame(), QRectF(0, 410, 50, 50));

    // Printing margins alone do not rearrange a free layout.
    EXPECT_FALSE(layout->needsUpdateWhenMarginsChange());
}

// A cell that overhangs the bottom of its sheet goes to the next sheet only
// below another cell (RollPaperGathersThePagesAndSheetsSpreadThemAgain): the
// first one of a sheet stays and moves inside it, leaving no empty sheet.
TEST_F(FreeLayoutTest, TheFirstCellOfASheetStaysOnItWhenItOverhangs)
{
    builder.addCell(builder.page(0), {10, 400, 100, 300});
    builder.addCell(builder.page(0), {150, 450, 100, 100});
    const QList<MVXCell *> cells = allCells();

    // A5: the first cell reaches past the bottom, the second fits below its top.
    builder.setPageSize({420, 595});
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({2}));
    // It would end at 700 on a sheet 595 high, so it moves up to 595 − 300 = 295.
    EXPECT_EQ(cells.at(0)->frame(), QRectF(10, 295, 100, 300));
    EXPECT_EQ(cells.at(1)->frame(), QRectF(150, 450, 100, 100));
}

TEST_F(FreeLayoutTest, TheKindHasNoPlaceholdersAndOneFingerprint)
{
    // The fingerprint depends on the kind and not on the name, so renaming the layout must leave
    // it as it is.
    EXPECT_EQ(layout->fingerprint(), "FreeFormLayout");
    layout->setName("anything");
    EXPECT_EQ(layout->fingerprint(), "FreeFormLayout");
    EXPECT_EQ(layout->kind(), "free");
    // Without cell sizes of its own, the layout accepts even a page of one point and asks for no
    // minimum height.
    EXPECT_TRUE(layout->isCompatibleWithPageSizeAndMargins({1, 1}, {}));
    EXPECT_EQ(layout->minPageHeight(), 0.0);
    bool called = false;
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        a4, {}, [&](quint64, const QRectF &, double, quint64, quint64, bool &) { called = true; });
    EXPECT_FALSE(called);
}

} // namespace
