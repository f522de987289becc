/*
 * Works the first-start window with simulated clicks and keys and checks the licence sheet, the
 * sliding add-printer panel and the quit and close calls that follow. The fixture owns what the
 * window is built from, and open() makes a new window over it, so settings, printers and counters
 * carry over between openings within a test. Delayed work is run by scheduler.flush() and slides
 * are ended by finishSlide(), so the tests need not wait. A test that is not about the licence
 * calls acceptLicence() before open().
 */
#include "printers/addprinter/MVXAddPrinterViewController.h"
#include "printers/install/MVXPrinterInstaller.h"
#include "scene/MVXScheduler.h"
#include "shell/firststart/MVXFirstStartWindowController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "ConfiguredPrintersFixture.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts closings, so that a test can tell a window that closed itself from one that only asked
// the application to quit.
class ClosingRecorder final : public MVXWindowDelegate
{
public:
    void windowWillClose(MVXWindow &) override { ++closings; }
    int closings = 0;
};

} // namespace

class FirstStartWindowTest : public ::testing::Test
{
protected:
    ~FirstStartWindowTest() override
    {
        // The window is destroyed first, and the events posted by then are delivered while the
        // printers, the installer and the scheduler still exist.
        window.reset();
        QCoreApplication::sendPostedEvents();
    }

    // Replaces the window of an earlier call. The new one is constructed before the assignment
    // destroys the old, so for a moment both exist; a reference returned earlier is dangling
    // afterwards.
    MVXFirstStartWindowController &open()
    {
        MVXManagePrinting &manager = printers.manager();
        MVXShellCommands commands;
        commands.quit = [this] { ++quits; };
        window = std::make_unique<MVXFirstStartWindowController>(MVXFirstStartWindowController::Environment{
            printers.defaults(), scheduler,
            [this, &manager] {
                // Runs when the window wants a panel, after open() has returned. The capture of
                // manager still holds then, because it refers to the fixture's object and not to
                // the local name.
                return std::make_unique<MVXAddPrinterViewController>(MVXAddPrinterViewController::Environment{
                    manager, installer, [] { return QList<QVariantMap>(); }, QHostAddress::LocalHost, 9});
            },
            commands});
        window->setDelegate(&closings);
        window->showWindow();
        return *window;
    }
    void acceptLicence() { printers.defaults().setValue(MVXFirstStartWindowController::AcceptedLicenseAgreementKey, true); }
    void finishSlide()
    {
        QAbstractAnimation *slide = window->slideAnimation();
        ASSERT_NE(slide, nullptr);
        // Reaching the total duration stops a running animation, so the work tied to its end is
        // done when this returns.
        slide->setCurrentTime(slide->totalDuration());
    }

    ConfiguredPrintersFixture printers;
    // Built from printers, so it must be declared after it; window comes last because it is handed
    // the other members.
    MVXPrinterInstaller installer{printers.manager(), printers.userFolder(), QString()};
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    ClosingRecorder closings;
    int quits = 0;
    std::unique_ptr<MVXFirstStartWindowController> window;
};

TEST_F(FirstStartWindowTest, TheTitleTurnsBlankAndTheLicenceIsAskedUntilAccepted)
{
    open();
    EXPECT_EQ(window->licenseWindow(), nullptr) << "asked only once the window has been open a moment";
    scheduler.flush();
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" "));
    ASSERT_NE(window->licenseWindow(), nullptr);
    EXPECT_TRUE(window->licenseWindow()->isVisible());
    EXPECT_EQ(window->licenseWindow()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(window->licenseTextView()->toPlainText().contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));

    QTest::mouseClick(window->acceptLicenseButton(), Qt::LeftButton);
    EXPECT_FALSE(window->licenseWindow()->isVisible());
    EXPECT_TRUE(printers.defaults().boolValue(MVXFirstStartWindowController::AcceptedLicenseAgreementKey));
    EXPECT_EQ(quits, 0);

    open();
    scheduler.flush();
    EXPECT_EQ(window->licenseWindow(), nullptr);
}

// Declining the licence, by its button, Escape or closing the sheet, quits
// through the application. The quit asks about other documents first; when
// the user calls it off there (this test's quit does nothing), the licence is
// asked again, and the window does nothing before it is accepted.
TEST_F(FirstStartWindowTest, DecliningTheLicenceQuitsOrAsksAgain)
{
    open();
    scheduler.flush();
    ASSERT_NE(window->licenseWindow(), nullptr);
    const struct
    {
        const char *name;
        std::function<void(QDialog &)> decline;
    } ways[] = {
        {"the Decline button", [this](QDialog &) { QTest::mouseClick(window->declineLicenseButton(), Qt::LeftButton); }},
        {"Escape", [](QDialog &sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); }},
        {"closing the sheet", [](QDialog &sheet) { sheet.close(); }},
    };
    int declined = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        way.decline(*window->licenseWindow());
        // One decline must give exactly one quit: the totals are 1, 2 and 3. A sheet that reported
        // both a rejection and a close would overshoot.
        EXPECT_EQ(quits, ++declined);
        EXPECT_TRUE(window->licenseWindow()->isVisible()) << "asked again after the quit was called off";
        QTest::mouseClick(window->createButton(), Qt::LeftButton);
        EXPECT_EQ(window->addPrinterController(), nullptr) << "Create does nothing before the licence is accepted";
    }
    EXPECT_FALSE(printers.defaults().boolValue(MVXFirstStartWindowController::AcceptedLicenseAgreementKey));

    QTest::mouseClick(window->acceptLicenseButton(), Qt::LeftButton);
    EXPECT_FALSE(window->licenseWindow()->isVisible());
    QTest::mouseClick(window->createButton(), Qt::LeftButton);
    EXPECT_NE(window->addPrinterController(), nullptr);
    EXPECT_EQ(quits, declined);
}

TEST_F(FirstStartWindowTest, CreateSlidesThePanelInAndIsEnabledWhileItHasPrinters)
{
    const struct
    {
        const char *name;
        bool printerBefore;
    } cases[] = {{"noPrinterYet", false}, {"aPrinterAlready", true}};
    // Both cases run in one fixture, so each must end with no printers and no closings counted;
    // the last two lines of the body see to that.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.printerBefore)
            printers.addP800();
        acceptLicence();
        open();
        // Taken before the slide, since the panel must end up exactly here while the printer view
        // moves left by its own width. A view 400 wide at x 20 ends at x -380.
        const QRect area = window->printerView()->geometry();
        QTest::mouseClick(window->createButton(), Qt::LeftButton);
        ASSERT_NE(window->addPrinterController(), nullptr);
        // The same button now finishes the window: with the panel in, it is enabled only while a
        // printer is configured.
        EXPECT_EQ(window->createButton()->isEnabled(), c.printerBefore);
        finishSlide();
        EXPECT_EQ(window->addPrinterController()->geometry(), area);
        EXPECT_EQ(window->printerView()->geometry(), area.translated(-area.width(), 0));

        if (!c.printerBefore) {
            printers.addP800();
            EXPECT_TRUE(window->createButton()->isEnabled());
        }
        EXPECT_EQ(closings.closings, 0);
        QTest::mouseClick(window->createButton(), Qt::LeftButton);
        EXPECT_EQ(closings.closings, 1);
        EXPECT_FALSE(window->isVisible());
        closings.closings = 0;
        printers.manager().removePrinterAt(0);
    }
    EXPECT_EQ(quits, 0);
}

TEST_F(FirstStartWindowTest, CancelSlidesThePanelOutAndWithoutItQuits)
{
    acceptLicence();
    open();
    const QRect area = window->printerView()->geometry();
    QTest::mouseClick(window->createButton(), Qt::LeftButton);
    finishSlide();
    EXPECT_FALSE(window->createButton()->isEnabled());

    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    ASSERT_NE(window->addPrinterController(), nullptr) << "until it has slid out";
    finishSlide();
    EXPECT_EQ(window->addPrinterController(), nullptr);
    EXPECT_EQ(window->printerView()->geometry(), area);
    // Without the panel the button offers to open it again and does not depend on printers; there
    // are none here.
    EXPECT_TRUE(window->createButton()->isEnabled());
    // The panel that went reports nothing any more.
    printers.addP800();
    // Takes the count from one back to zero. A panel still listening would disable the button
    // here.
    printers.manager().removePrinterAt(0);
    EXPECT_TRUE(window->createButton()->isEnabled());
    EXPECT_EQ(quits, 0);

    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(window->isVisible()) << "the application's quit closes it";
    EXPECT_EQ(closings.closings, 0);
}

TEST_F(FirstStartWindowTest, ScreenshotWithThePanelSlidIn)
{
    acceptLicence();
    printers.addP800();
    open();
    scheduler.flush();
    QTest::mouseClick(window->createButton(), Qt::LeftButton);
    finishSlide();
    const QImage shot = window->grab().toImage();
    // The panel covers the area: the welcome text is gone from it.
    EXPECT_FALSE(window->printerView()->geometry().intersects(window->addPrinterController()->geometry()));
    EXPECT_TRUE(window->createButton()->isEnabled());
    // The picture is for looking at; the test checks only that it could be written.
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/first_start_add_printer.png")));
}
