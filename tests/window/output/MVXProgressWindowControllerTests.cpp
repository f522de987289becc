/*
 * Checks a progress window that turns reported fractions of a print run into a bar value and a
 * text for the time left. The time comes from a clock handed over at construction, so the tests
 * move it by hand and know each estimate exactly. A run begins with setPercentage(0), which fixes
 * the start that later reports are measured from. The window only asks for cancellation through a
 * signal; done() is what takes it down. The last test renders the window and compares pixels.
 */
#include "window/output/MVXProgressWindowController.h"

#include "printers/manager/MVXPrinter.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A clock the test moves by hand.
struct ManualClock
{
    // Seconds. The start is not 0, so an estimate that took the clock's reading for the elapsed
    // time would come out far too long.
    double now = 1000;
    MVXProgressWindowController::Clock clock()
    {
        // The returned function points back at this object, which must therefore outlive the
        // sheet; the tests declare the clock first.
        return [this] { return now; };
    }
};

bool timeShown(const MVXProgressWindowController &sheet)
{
    // isHidden and not isVisible, because a label in a sheet that was never shown is not visible
    // even when it has been switched on.
    return !sheet.timeLabel()->isHidden() && !sheet.timeText()->isHidden();
}

} // namespace

// The estimate starts at the report of 0 and waits for 5 % of the run.
TEST(MVXProgressWindowController, TheTimeLeftIsEstimatedFromFivePercentOn)
{
    ManualClock time;
    MVXProgressWindowController sheet(nullptr, time.clock());
    EXPECT_FALSE(timeShown(sheet));

    sheet.setPercentage(0);
    // 2 s for 4 % would already give 2 x 0.96 / 0.04 = 48 s, but it must not be shown yet.
    time.now += 2;
    sheet.setPercentage(0.04);
    EXPECT_EQ(sheet.progress()->value(), 4);
    EXPECT_FALSE(timeShown(sheet)) << "below 5 %";

    // 20 s have now passed since the report of 0, and a quarter is done: 20 x 0.75 / 0.25 = 60 s
    // left.
    time.now += 18;
    sheet.setPercentage(0.25);
    EXPECT_EQ(sheet.progress()->value(), 25);
    EXPECT_TRUE(timeShown(sheet));
    EXPECT_EQ(sheet.timeText()->text(), QStringLiteral("1:00.0 remaining"));

    sheet.setPercentage(1);
    EXPECT_EQ(sheet.progress()->value(), 100);
    EXPECT_EQ(sheet.timeText()->text(), QStringLiteral("1:00.0 remaining")) << "no estimate at the end";
}

TEST(MVXProgressWindowController, TheTimeIsShownInMinutesSecondsAndTenths)
{
    MVXProgressWindowController sheet;
    // 83.26 rounds to 83.3 s. 59.96 rounds up to a full minute and must carry, giving 1:00.0 and
    // not 0:60.0. 3725 s is 62 x 60 + 5, as minutes run on past the hour.
    const struct
    {
        double seconds;
        const char *shown; // nullptr: hidden
    } cases[] = {
        {83.26, "1:23.3 remaining"}, {0.04, "0:00.0 remaining"}, {59.96, "1:00.0 remaining"},
        {3725.0, "62:05.0 remaining"}, {0, nullptr}, {-5, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        sheet.setEstimatedTime(c.seconds);
        // The sheet is shared by the cases, so the two hidden ones at the end also check that a
        // time already on show is taken away.
        EXPECT_EQ(timeShown(sheet), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(sheet.timeText()->text(), QString::fromLatin1(c.shown));
        }
    }
}

// Two windows print at once: each sheet estimates from its own run's start.
TEST(MVXProgressWindowController, EachSheetEstimatesFromItsOwnStart)
{
    ManualClock time;
    MVXProgressWindowController first(nullptr, time.clock());
    MVXProgressWindowController second(nullptr, time.clock());
    first.setPercentage(0);
    time.now += 50;
    second.setPercentage(0);
    time.now += 50;
    // The clock stands at 1100 and the runs began at 1000 and 1050. At one half the time left
    // equals the time spent: 100 s and 50 s.
    first.setPercentage(0.5);
    second.setPercentage(0.5);
    EXPECT_EQ(first.timeText()->text(), QStringLiteral("1:40.0 remaining"));
    EXPECT_EQ(second.timeText()->text(), QStringLiteral("0:50.0 remaining"));
}

// Cancel, whichever way the user asks, asks once for the run to stop; the
// sheet stays up until the run's owner ends it.
TEST(MVXProgressWindowController, CancelAsksOnceAndLeavesTheSheetUp)
{
    const struct
    {
        const char *name;
        std::function<void(MVXProgressWindowController &)> cancel;
    } ways[] = {
        {"the Cancel button", [](MVXProgressWindowController &sheet) { QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton); }},
        {"Esc", [](MVXProgressWindowController &sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"closing the sheet", [](MVXProgressWindowController &sheet) { sheet.close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        QWidget window;
        window.show();
        // The window owns the sheet and deletes it at the end of each pass, after the spy has
        // gone.
        auto *sheet = new MVXProgressWindowController(&window);
        QSignalSpy cancels(sheet, &MVXProgressWindowController::cancelRequested);
        // open() returns at once and makes the sheet modal to its window, so the test can go on to
        // act on it.
        sheet->open();
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

        way.cancel(*sheet);
        EXPECT_EQ(cancels.count(), 1);
        // Esc and closing would normally hide a dialog; here they must leave it up like the button
        // does.
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FALSE(sheet->cancelButton()->isEnabled());
        // Each way is tried again after the first, so a second request is caught even when it
        // comes by another route.
        for (const auto &again : ways)
            again.cancel(*sheet);
        EXPECT_EQ(cancels.count(), 1) << "asked once";
        EXPECT_TRUE(sheet->isVisible());

        // The owner's call still ends the sheet after a cancel, with the code it passes as the
        // result.
        sheet->done(MVXProgressWindowController::finishedCode);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), MVXProgressWindowController::finishedCode);
    }
}

// Names from outside are shown as plain text.
TEST(MVXProgressWindowController, PrinterAndDocumentNamesAreShownAsTheyAre)
{
    MVXProgressWindowController sheet;
    const MVXPrinter printer(QStringLiteral("<b>SC-P800</b> Series"), QStringLiteral("EPSON"), QString(),
                             QStringLiteral("Studio"), QStringLiteral("192.0.2.1"), 0);
    sheet.setPrinter(printer);
    sheet.setTitle(QStringLiteral("<i>Holiday</i>.folvio"));
    EXPECT_EQ(sheet.printerName()->text(), QStringLiteral("<b>SC-P800</b> Series"));
    // text() returns the raw string in any format, so the comparison above cannot tell whether the
    // tags would be rendered; the format has to be checked too.
    EXPECT_EQ(sheet.printerName()->textFormat(), Qt::PlainText);
    EXPECT_EQ(sheet.documentTitle()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(sheet.printerImage()->pixmap().isNull());
}

// The sheet halfway through a run, as a user sees it: the bar is filled on
// its left half only, the printer's picture (drawn, for a model without one
// of its own) shows, and so do the page line and the time left.
TEST(MVXProgressWindowController, HalfwayThroughARun)
{
    ManualClock time;
    MVXProgressWindowController sheet(nullptr, time.clock());
    sheet.setPrinter(MVXPrinter(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"), QStringLiteral("Photo Black"),
                                QStringLiteral("Studio"), QStringLiteral("192.0.2.10"), 0));
    sheet.setTitle(QStringLiteral("Holiday.folvio"));
    sheet.setPercentage(0);
    sheet.setStatusMessage(QStringLiteral("Printing page 1 of 2"));
    // Half the run took 41.6 s, so the same is left.
    time.now += 41.6;
    sheet.setPercentage(0.5);
    sheet.setStatusMessage(QStringLiteral("Printing page 2 of 2"));
    sheet.resize(sheet.sizeHint());
    sheet.show();
    EXPECT_EQ(sheet.timeText()->text(), QStringLiteral("0:41.6 remaining"));

    const QImage shot = sheet.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_TEST_OUTPUT_DIR "/print-progress-sheet.png")));
    // x and y are fractions of the widget's size. The point is mapped to the sheet and scaled to
    // the grab's pixels: at a device pixel ratio of 2, (100, 40) is read at (200, 80).
    const auto colourAt = [&](const QWidget *widget, double x, double y) {
        const QPoint at = widget->mapTo(&sheet, QPoint(int(widget->width() * x), int(widget->height() * y)));
        return shot.pixelColor(at * shot.devicePixelRatio());
    };
    // The sum of the three channel differences, from 0 for equal colours to 765 for black against
    // white.
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QProgressBar *bar = sheet.progress();
    const QColor filled = colourAt(bar, 0.25, 0.5);
    const QColor empty = colourAt(bar, 0.75, 0.5);
    // Two samples in each half must nearly match, so that each half is one even colour, before the
    // halves are compared with each other.
    EXPECT_LE(distance(filled, colourAt(bar, 0.1, 0.5)), 12);
    EXPECT_LE(distance(empty, colourAt(bar, 0.9, 0.5)), 12);
    EXPECT_GE(distance(filled, empty), 60) << qPrintable(filled.name()) << " " << qPrintable(empty.name());

    // The picture's power light and body.
    const QColor light = colourAt(sheet.printerImage(), 0.80, 0.46);
    EXPECT_GT(light.green(), light.red() + 60);
    // A body close to the window's background colour would mean that no picture was drawn there.
    const QColor body = colourAt(sheet.printerImage(), 0.5, 0.52);
    EXPECT_GE(distance(body, sheet.palette().color(QPalette::Window)), 30) << qPrintable(body.name());
}
