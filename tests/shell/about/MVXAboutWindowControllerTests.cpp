/*
 * Operates the about window as a user would, with mouse clicks on its buttons and panel, and
 * checks its texts, frames, mode and visibility after each. Opening a text grows the window by 230
 * rows, half above and half below, unless that would bring it too near the screen's bottom; then
 * the whole frame moves up. That rule is also checked on its own with plain rectangles. The window
 * cases share a fixture that collects requested web addresses in a list.
 */
#include "shell/about/MVXAboutWindowController.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

class AboutWindowTest : public ::testing::Test
{
protected:
    // Returns once the window is exposed, so geometry and clicks work on a window that is really
    // up. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    MVXAboutWindowController &show()
    {
        window.showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }

    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    QList<QUrl> opened;
    // Last member on purpose of order: it is built from defaults, and its callback appends to
    // opened, so both must exist before it and outlive it.
    MVXAboutWindowController window{{defaults, [this](const QUrl &url) { opened << url; }}};
};

} // namespace

TEST_F(AboutWindowTest, ShowsTheVersionAndTheTexts)
{
    show();
    // Adjacent literals are joined by the compiler, so FOLVIO_PROJECT_VERSION must be defined as a
    // quoted string.
    EXPECT_EQ(window.versionView()->text(), QStringLiteral("Version " FOLVIO_PROJECT_VERSION " Build 1"));
    EXPECT_TRUE(window.acknowledgementsView()->toPlainText().contains(QStringLiteral("Little CMS 2")));
    QFile license(QStringLiteral(FOLVIO_LICENSE_FILE));
    // Opened without QIODevice::Text, so line ends arrive as stored; the heading below matches
    // only when they are plain line feeds.
    ASSERT_TRUE(license.open(QIODevice::ReadOnly));
    const QString licenseText = QString::fromUtf8(license.readAll());
    EXPECT_TRUE(licenseText.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE\n                       Version 3")));
    EXPECT_EQ(window.licenseView()->toPlainText(), licenseText);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));

    QTest::mouseClick(window.webSiteButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://folvio.org/"))});
    EXPECT_TRUE(window.isVisible()) << "a control's click does not close the window";
}

// Each step toggles from the state the one before left: the window's frame,
// the mode, which text shows and the buttons' titles.
TEST_F(AboutWindowTest, TogglesBetweenTheTextsAndTheStartFrame)
{
    show();
    const QRect start = window.geometry();
    ASSERT_EQ(window.startFrame(), start);
    // 115 rows more at the top and 115 at the bottom, with the same left and right edges.
    const QRect open = start.adjusted(0, -115, 0, 115);
    // Fatal, since each step below compares the window against this frame.
    ASSERT_EQ(window.openFrame(), open) << "the centred window does not reach the screen's bottom";
    enum Toggle { Acknowledgements, License };
    const struct
    {
        const char *name;
        Toggle toggle;
        MVXAboutWindowController::ViewMode mode;
        // Which text is the chosen one, not whether the window is open: after "licence closed" the
        // mode is NoText, yet the licence view still counts as shown. Closing only shrinks the
        // window and resets the button's title.
        bool acknowledgementsShown;
        bool licenseShown;
        const char *acknowledgementsTitle;
        const char *licenseTitle;
    } steps[] = {
        {"acknowledgements open", Acknowledgements, MVXAboutWindowController::AcknowledgementsShown, true, false,
         "Hide Acknowledgements", "License"},
        {"licence instead", License, MVXAboutWindowController::LicenseShown, false, true, "Acknowledgements",
         "Hide License"},
        {"licence closed", License, MVXAboutWindowController::NoText, false, true, "Acknowledgements", "License"},
        {"licence again", License, MVXAboutWindowController::LicenseShown, false, true, "Acknowledgements",
         "Hide License"},
        {"acknowledgements instead", Acknowledgements, MVXAboutWindowController::AcknowledgementsShown, true, false,
         "Hide Acknowledgements", "License"},
        {"acknowledgements closed", Acknowledgements, MVXAboutWindowController::NoText, true, false,
         "Acknowledgements", "License"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        QTest::mouseClick(step.toggle == Acknowledgements ? window.acknowledgementsButton() : window.licenseButton(),
                          Qt::LeftButton);
        EXPECT_EQ(window.viewMode(), step.mode);
        EXPECT_EQ(window.geometry(), step.mode == MVXAboutWindowController::NoText ? start : open);
        // isVisibleTo() asks whether the view is hidden within the window, which is how a closed
        // text can still answer true.
        EXPECT_EQ(window.acknowledgementsView()->isVisibleTo(&window), step.acknowledgementsShown);
        EXPECT_EQ(window.licenseView()->isVisibleTo(&window), step.licenseShown);
        EXPECT_EQ(window.acknowledgementsButton()->text(), QString::fromLatin1(step.acknowledgementsTitle));
        EXPECT_EQ(window.licenseButton()->text(), QString::fromLatin1(step.licenseTitle));
        if (step.mode != MVXAboutWindowController::NoText) {
            // The casts give both branches of the conditional one common type.
            QWidget *text = step.acknowledgementsShown ? static_cast<QWidget *>(window.acknowledgementsView())
                                                       : static_cast<QWidget *>(window.licenseView());
            // Waits, because the layout may hand out the new room only after further events. The
            // bound of 200 leaves some slack below the 230 rows gained.
            EXPECT_TRUE(QTest::qWaitFor([text] { return text->height() >= 200; }))
                << "the open text takes the room the window grew by";
        }
    }
}

// The frame first grows by 115 both ways, then moves up if it would end less than 10 rows above
// the available bottom. Starting at 725 it spans 610 to 1040, exactly the limit of 1050 - 10, and
// stays. Starting at 800 it would span 685 to 1115, so it moves up 75 rows to 610.
TEST(AboutWindowFrames, TheOpenFrameStaysAboveTheScreensBottom)
{
    const QRect available(0, 0, 1920, 1050);
    const struct
    {
        const char *name;
        QRect start;
        QRect open;
    } cases[] = {
        {"in the middle", QRect(700, 400, 460, 200), QRect(700, 285, 460, 430)},
        {"ending at the margin", QRect(700, 725, 460, 200), QRect(700, 610, 460, 430)},
        {"low", QRect(700, 800, 460, 200), QRect(700, 610, 460, 430)},
        {"at the bottom", QRect(700, 850, 460, 200), QRect(700, 610, 460, 430)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXAboutWindowController::openFrameForStartFrame(c.start, available), c.open);
    }
}

TEST_F(AboutWindowTest, AWindowPlacedLowOpensAboveTheScreensBottom)
{
    const QRect available = window.screen()->availableGeometry();
    // QRect::bottom() is top + height - 1, so the window ends 21 rows above the available bottom:
    // room enough for itself, but not for growing 115 rows downwards.
    window.move(available.left() + 20, available.bottom() - window.height() - 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.openFrame().bottom(), available.bottom() - 10);
    QTest::mouseClick(window.licenseButton(), Qt::LeftButton);
    EXPECT_EQ(window.geometry(), window.openFrame());
    // Moving up costs no height: the full 2 × 115 rows are gained here too.
    EXPECT_EQ(window.geometry().height(), window.startFrame().height() + 230);
}

TEST_F(AboutWindowTest, AClickOnThePanelClosesTheWindowAndEndsTheModality)
{
    QSignalSpy closed(&window, &MVXAboutWindowController::closed);
    show();
    // Opens a text first, so the closing click meets the window in its grown state.
    QTest::mouseClick(window.acknowledgementsButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), &window);
    // On the version line, which takes no clicks itself.
    QTest::mouseClick(window.versionView(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Exactly one signal, although the window was both toggled and closed.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(AboutWindowTest, Screenshot)
{
    show();
    QTest::mouseClick(window.acknowledgementsButton(), Qt::LeftButton);
    // grab() renders the widget into a pixmap, and its alpha channel tells the clear corners from
    // the panel.
    const QImage shot = window.grab().toImage();
    // The corners are clear, the panel is drawn.
    EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);
    // Halfway across and four rows down, already on the opaque panel.
    EXPECT_EQ(qAlpha(shot.pixel(shot.width() / 2, 4)), 255);
    // The picture stays in the build directory for viewing; a failed write fails the test.
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/about_acknowledgements.png")));
}
