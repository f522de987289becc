/*
 * Drives accordion sheets through opening, closing, resizing and a change of palette, and checks
 * the geometry, title bar and callables that result. Layout passes through two stages which the
 * tests step by hand: flushing the scheduler runs the arrangement, which gives the animator its
 * target frames, and finishing the animator puts the views there. Checks between the two stages
 * look at targets, checks after both at real geometry. Expected heights are a 37-point title bar
 * plus the palette's own height.
 */
#include "AccordionFixture.h"

#include "widgets/accordion/MVXAccordionButtonCell.h"

#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The left edge and top of the dark pixels of `image` within `area`; (-1, -1): none.
QPoint darkCorner(const QImage &image, const QRect &area)
{
    // Both coordinates start at -1, so the first dark pixel sets them outright. The result joins
    // the smallest x with the smallest y, which may belong to different pixels, as with a slanted
    // letter. `area` has to lie inside the image, because QImage::pixel has no valid answer
    // outside it.
    QPoint corner(-1, -1);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60) {
                corner.setX(corner.x() < 0 ? x : std::min(corner.x(), x));
                corner.setY(corner.y() < 0 ? y : std::min(corner.y(), y));
            }
    return corner;
}

} // namespace

TEST(MVXAccordionSheetControllerTest, AnOpenSheetTakesItsPalettesHeightOrTheHeightThePaletteAsksFor)
{
    AccordionFixture f;
    TestPalette *palette = f.add(QStringLiteral("A"), 200);
    f.add(QStringLiteral("B"), 50);
    MVXAccordionSheetController *sheet = f.sheet(0);
    EXPECT_EQ(sheet->sheetHeight(), 37);

    sheet->setIsOpened(true);
    f.services.scheduler.flush();
    EXPECT_EQ(sheet->sheetHeight(), 237);
    EXPECT_EQ(f.animator.targetFrame(sheet), QRect(0, 0, 240, 237));

    // Setting the answer tells nobody, so an arrangement has to be asked for. The sheet then
    // counts 37 + 150 = 187 in the stack while its view keeps 37 + 200 = 237: the next sheet
    // starts at 187 and the two overlap by 50.
    palette->sheetHeight = 150;
    f.accordion->arrangeSheets();
    f.services.scheduler.flush();
    EXPECT_EQ(sheet->sheetHeight(), 187);
    EXPECT_EQ(f.animator.targetFrame(sheet), QRect(0, 0, 240, 237)) << "the view still moves to its own height";
    f.animator.finishAll();
    EXPECT_EQ(f.sheet(1)->y(), 187);
    EXPECT_EQ(sheet->height(), 237);
}

TEST(MVXAccordionSheetControllerTest, TheHeightCallableCountsWhileTheSheetIsOpen)
{
    AccordionFixture f;
    TestPalette *palette = f.add(QStringLiteral("A"), 100);
    f.add(QStringLiteral("B"), 50);
    f.settle();
    ASSERT_TRUE(palette->received->heightChanged);

    palette->received->heightChanged(300);
    EXPECT_EQ(f.sheet(0)->height(), 37) << "closed: ignored";
    EXPECT_FALSE(f.services.scheduler.hasPendingWork());

    f.sheet(0)->setIsOpened(true);
    f.settle();
    // The palette takes its new size before it reports it. The height is then checked without a
    // settle in between: 37 + 160 = 197 is there when the callable returns, while the sheet below
    // moves with the next arrangement.
    palette->resize(200, 160);
    palette->received->heightChanged(160);
    EXPECT_EQ(f.sheet(0)->height(), 197) << "open: taken at once";
    EXPECT_EQ(palette->y(), 37);
    f.settle();
    EXPECT_EQ(f.sheet(1)->y(), 197) << "and the stack follows";
}

TEST(MVXAccordionSheetControllerTest, AnotherControllerTakesOverTheTitleBarAndTheOldOneLosesItsCallable)
{
    AccordionFixture f;
    TestPalette *withOptions = f.add(QStringLiteral("Layouts"), 100, true);
    withOptions->toolTip = QStringLiteral("Expand/ fold");
    MVXAccordionSheetController *sheet = f.sheet(0);
    ASSERT_NE(sheet->optionsButton(), nullptr);
    // Places are measured from the right edge of the 240-point sheet: the options button at 215,
    // the lock button 28 further left at 187. Without an options menu the lock button stands at
    // 215 itself.
    EXPECT_EQ(sheet->optionsButton()->geometry(), QRect(240 - 25, 11, 18, 18));
    EXPECT_EQ(sheet->lockButton()->x(), 240 - 53) << "beside the options button";
    EXPECT_EQ(sheet->accordionButton()->text(), QStringLiteral("Layouts"));

    sheet->setViewController(withOptions);
    EXPECT_EQ(withOptions->received->callables, 1) << "the same controller again changes nothing";
    EXPECT_EQ(withOptions->received->initialised, 1);

    TestPalette plain(QStringLiteral("Cell"), 80);
    plain.toolTip = QStringLiteral("Expand/ fold \"Cell\"");
    sheet->setViewController(&plain);
    EXPECT_EQ(sheet->optionsButton(), nullptr);
    EXPECT_FALSE(withOptions->received->heightChanged) << "withdrawn";
    EXPECT_TRUE(plain.received->heightChanged);
    EXPECT_EQ(plain.received->initialised, 1);
    EXPECT_EQ(sheet->title(), QStringLiteral("Cell"));
    EXPECT_EQ(sheet->accordionButton()->toolTip(), plain.toolTip);

    // A widget without the delegate interface leaves the sheet with no controller and the title
    // "Title", yet the previous palette's callable is withdrawn all the same.
    QWidget notAPalette;
    sheet->setViewController(&notAPalette);
    EXPECT_EQ(sheet->controller(), nullptr);
    EXPECT_FALSE(plain.received->heightChanged);
    EXPECT_EQ(sheet->title(), QStringLiteral("Title"));

    AccordionFixture single;
    single.add(QStringLiteral("Cell"), 80);
    EXPECT_EQ(single.sheet(0)->lockButton()->x(), 240 - 25);
    EXPECT_EQ(single.sheet(0)->optionsButton(), nullptr);
}

TEST(MVXAccordionSheetControllerTest, TheOptionsMenuPopsUpUnderItsButton)
{
    AccordionFixture f;
    f.add(QStringLiteral("Layouts"), 100, true);
    f.settle();
    QToolButton *options = f.sheet(0)->optionsButton();
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_EQ(f.services.menus.count(), 1u);
    EXPECT_EQ(f.services.menus.lastMenu()->actions().at(0)->text(), QStringLiteral("Option"));
    // (18, 18) is in the button's own coordinates, just past the lower right pixel of an 18-point
    // square; mapToGlobal turns it into the screen position.
    EXPECT_EQ(f.services.menus.lastPosition(), options->mapToGlobal(QPoint(18, 18)));
}

TEST(MVXAccordionSheetControllerTest, ACallableKeptBeyondItsSheetDoesNothing)
{
    AccordionFixture f;
    TestPalette *palette = f.add(QStringLiteral("A"), 100);
    f.sheet(0)->setIsOpened(true);
    f.settle();
    // Both copies are needed: resetting the accordion deletes the palette, and the stored callable
    // is emptied on the way. The shared record stays readable, and the copied callable can still
    // be called with no sheet left.
    const std::shared_ptr<TestPalette::Received> received = palette->received;
    const MVXAccordionContentDelegate::HeightChanged kept = received->heightChanged;

    f.accordion.reset(); // the sheet and its palette go
    EXPECT_FALSE(received->heightChanged) << "withdrawn before the sheet went";
    kept(300);
    f.services.scheduler.flush();
}

TEST(MVXAccordionSheetControllerTest, APressedTitleBarDrawsItsTitleAndIconOnePointRightAndLower)
{
    AccordionFixture f;
    TestPalette *palette = f.add(QStringLiteral("A"), 100);
    Q_UNUSED(palette);
    MVXAccordionButtonCell *bar = f.sheet(0)->accordionButton();
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::black);
    bar->setImage(icon);
    bar->setText(QStringLiteral("Cell properties"));

    const QImage normal = bar->grab().toImage();
    bar->setDown(true);
    const QImage pressed = bar->grab().toImage();
    bar->setDown(false);

    const QRect iconArea(0, 0, 40, 37);
    const QRect titleArea(40, 0, 200, 37);
    EXPECT_EQ(darkCorner(normal, iconArea), QPoint(15, 11));
    EXPECT_EQ(darkCorner(pressed, iconArea), QPoint(16, 12));
    // Where the first letter starts depends on the font, so its corner is measured on the normal
    // bar and not written as a number. The check against -1 makes sure a title was drawn at all.
    const QPoint title = darkCorner(normal, titleArea);
    ASSERT_NE(title.x(), -1);
    EXPECT_EQ(darkCorner(pressed, titleArea), title + QPoint(1, 1));
    EXPECT_NE(normal.pixel(100, 2), pressed.pixel(100, 2)) << "the pressed bar's background";
}

TEST(MVXAccordionSheetControllerTest, ASheetClosedWhileItStillOpensEndsClosed)
{
    AccordionFixture f;
    f.add(QStringLiteral("A"), 200);
    MVXAccordionSheetController *sheet = f.sheet(0);
    f.settle();
    sheet->setIsOpened(true);
    f.services.scheduler.flush(); // the sheet starts to grow, still 37 high
    ASSERT_EQ(sheet->height(), 37);
    // The present height of 37 already equals the closed height, so a comparison with the current
    // geometry would find nothing to move, and the animation to 37 + 200 = 237 would run on. What
    // counts is the frame the sheet is heading for.
    sheet->setIsOpened(false);
    f.services.scheduler.flush(); // where it stands looks closed, but it is on its way open
    f.animator.finishAll();
    EXPECT_EQ(sheet->height(), 37);
    EXPECT_FALSE(sheet->lockButton()->isVisible());
}

// A palette that settles at another height while its sheet still opens: the
// sheet ends at the palette's new height, not at the one it set out for.
TEST(MVXAccordionSheetControllerTest, APaletteThatChangesHeightWhileItsSheetOpensSetsWhereTheSheetEnds)
{
    AccordionFixture f;
    TestPalette *palette = f.add(QStringLiteral("A"), 200);
    f.add(QStringLiteral("B"), 50);
    MVXAccordionSheetController *sheet = f.sheet(0);
    f.settle();
    sheet->setIsOpened(true);
    f.services.scheduler.flush(); // on its way to 237
    ASSERT_EQ(f.animator.targetFrame(sheet), QRect(0, 0, 240, 237));

    palette->resize(200, 150);
    // The callable has to redirect the running animation from 237 to 37 + 150 = 187, because
    // finishAll() comes before any new arrangement could do it. The settle afterwards brings the
    // second sheet to 187.
    palette->received->heightChanged(150);
    f.animator.finishAll(); // before the accordion arranges its sheets again
    f.settle();
    EXPECT_EQ(sheet->height(), 187);
    EXPECT_EQ(f.sheet(1)->y(), 187);
}

// A sheet whose palette grows is scrolled into view: whole where it fits in
// the column, from its title bar down where it is taller.
TEST(MVXAccordionSheetControllerTest, ASheetThatGrowsIsScrolledIntoViewFromItsTitleBar)
{
    // The accordion is 600 high and the first open sheet takes 37 + 500 = 537, so the second
    // begins there. Grown to 300 it is 337 high and can be shown whole; grown to 900 it is 937
    // high, and its top has to become the scroll position.
    const struct
    {
        const char *name;
        int grownHeight;
    } cases[] = {{"fits in the column", 300}, {"taller than the column", 900}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AccordionFixture f;
        f.add(QStringLiteral("A"), 500);
        TestPalette *grows = f.add(QStringLiteral("B"), 100);
        f.settle();
        f.sheet(0)->setIsOpened(true);
        f.sheet(1)->setIsOpened(true);
        f.settle();
        f.accordion->verticalScrollBar()->setValue(0);

        grows->resize(200, c.grownHeight);
        grows->received->heightChanged(c.grownHeight);
        f.settle();
        const QRect sheet = f.sheet(1)->geometry();
        const int top = f.accordion->verticalScrollBar()->value();
        const int bottom = top + f.accordion->viewport()->height();
        EXPECT_GE(sheet.top(), top) << "the title bar shows";
        EXPECT_LT(sheet.top(), bottom);
        if (sheet.height() <= f.accordion->viewport()->height())
            EXPECT_LE(sheet.bottom(), bottom) << "the whole sheet shows";
        else
            EXPECT_EQ(sheet.top(), top) << "as much of the sheet as the column holds";
    }
}
