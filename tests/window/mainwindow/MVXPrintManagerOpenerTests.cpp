#include "window/mainwindow/MVXPrintManagerOpener.h"

#include "PrintManagerTestEnvironment.h"
#include "TestCupsServer.h"

#include "editing/MVXWindowActions.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"
#include "printpanel/manager/MVXPrintManagerSettingsSheet.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The opener over the test's print manager services; the front document's
// printer is `front`.
class PrintManagerOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (TestCupsServer::socketPath().isEmpty())
            GTEST_FAIL() << "CUPS_SERVER is not set: run this suite through ctest, which starts the private cupsd";
        platform::NotificationCenter::defaultCenter().addObserver(
            &updates, MVXCupsQueues::PrinterUpdateNotification, &env.printers.manager(),
            [this](const platform::Notification &) { ++updateCount; });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(&updates);
        // A window closed by the test goes while the services it was given still live.
        opener.closePrintManager();
        deliverDeferredDeletes();
    }

    // Lets a closed window go, as the event loop does.
    static void deliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    PrintManagerTestEnvironment env;
    std::shared_ptr<MVXPrinter> front;
    MVXPrintManagerOpener opener{env.environment(), [this] { return front; }};
    QObject updates;
    int updateCount = 0;
};

TEST_F(PrintManagerOpenerTest, RegistersBothSettingsOn)
{
    platform::UserDefaults fresh(platform::UserDefaults::makeMemoryBackend());
    MVXPrintManagerEnvironment environment = env.environment();
    MVXPrintManagerOpener registering({environment.printManager, fresh, environment.scheduler,
                                       environment.notifications, {}},
                                      {});
    EXPECT_TRUE(fresh.boolValue(MVXPreferencesPrintManagerAutomatic));
    EXPECT_TRUE(fresh.boolValue(MVXPreferencesPrintManagerAlwaysOnTop));
}

// The command opens the window on the front document's printer; a print run
// opens it only while the setting says so, and an open window keeps the way
// it was first opened.
TEST_F(PrintManagerOpenerTest, OpeningsMakeOneWindowOnTheFrontPrinter)
{
    const auto studio = env.addQueuePrinter(QStringLiteral("open1"), QStringLiteral("Studio"));
    const auto office = env.addQueuePrinter(QStringLiteral("open2"), QStringLiteral("Office"));

    env.printers.defaults().setValue(MVXPreferencesPrintManagerAutomatic, false);
    opener.openPrintManager(MVXPrintManagerOpener::Opening::AfterPrintRun);
    EXPECT_EQ(opener.windowController(), nullptr) << "the user chose not to have it";

    env.printers.defaults().setValue(MVXPreferencesPrintManagerAutomatic, true);
    front = office;
    opener.openPrintManager(MVXPrintManagerOpener::Opening::AfterPrintRun);
    MVXPrintManagerWindowController *window = opener.windowController();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->openedAutomatically());
    EXPECT_EQ(window->currentPrinter(), office);

    front = studio;
    opener.openPrintManager(MVXPrintManagerOpener::Opening::Command);
    EXPECT_EQ(opener.windowController(), window);
    EXPECT_TRUE(window->openedAutomatically()) << "the same window, still opened by itself";
    EXPECT_EQ(window->currentPrinter(), studio);
}

// A closed window is let go with its poll; the next opening makes a new one,
// opened the way that opening asks.
TEST_F(PrintManagerOpenerTest, AClosedWindowIsLetGoAndTheNextOpeningMakesANewOne)
{
    opener.openPrintManager(MVXPrintManagerOpener::Opening::AfterPrintRun);
    QPointer<MVXPrintManagerWindowController> first = opener.windowController();
    ASSERT_TRUE(first);
    const QString poll = first->pollKey();
    // The answer of the first poll schedules the next.
    first->waitForPoll();
    ASSERT_TRUE(env.scheduler.isPending(poll));

    first->close();
    EXPECT_EQ(opener.windowController(), nullptr);
    EXPECT_FALSE(env.scheduler.isPending(poll));
    deliverDeferredDeletes();
    EXPECT_FALSE(first);

    opener.openPrintManager(MVXPrintManagerOpener::Opening::Command);
    ASSERT_NE(opener.windowController(), nullptr);
    EXPECT_FALSE(opener.windowController()->openedAutomatically());
    opener.closePrintManager();
    EXPECT_EQ(opener.windowController(), nullptr);
}

// The end of each sheet of the window asks every print manager to poll at once.
TEST_F(PrintManagerOpenerTest, TheEndOfASheetPostsThePrinterUpdate)
{
    opener.openPrintManager(MVXPrintManagerOpener::Opening::Command);
    MVXPrintManagerWindowController *window = opener.windowController();
    ASSERT_NE(window, nullptr);
    window->actions().action(MVXCommand::ShowPrintManagerSettings)->trigger();
    ASSERT_TRUE(window->settingsSheet());
    EXPECT_EQ(updateCount, 0);
    window->settingsSheet()->doneButton()->click();
    EXPECT_EQ(updateCount, 1);
}

} // namespace
