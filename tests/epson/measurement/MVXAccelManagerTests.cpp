/*
 * Checks how the SDK library is loaded, initialised and released, and what happens when a step
 * fails. Loading runs in a fixed order: open the library, look up its loader symbol, call the
 * loader, then initialise the SDK with its two folders. A failure at any of these steps must give
 * no manager and one log line naming the step. The last test covers the shared manager, which
 * finds no SDK beside the test program.
 */
#include "epson/measurement/MVXAccel.h"
#include "epson/measurement/MVXAccelManager.h"

#include "AccelStandin.h"
#include "LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MVXAccelManager, loadsTheLibraryAndInitialisesTheSdkWithTheUtf8LengthsOfItsFolders)
{
    AccelStandin standin;
    {
        // Pure ASCII, so its 21 characters are also 21 bytes; only the second folder can tell a
        // byte count from a character count.
        const QString sdk = QStringLiteral("/opt/Folvio/ACCEL_SDK");
        const QString application = QStringLiteral("/home/zoë/Programme");
        const auto manager = MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), sdk, application);
        ASSERT_TRUE(manager);
        EXPECT_NE(manager->funcs().CreateChart, nullptr);
        EXPECT_EQ(standin.calls(QStringLiteral("ACCEL_LoadFunction")), QStringList{QStringLiteral("ACCEL_LoadFunction 352")});
        // "ë" is two bytes: 19 characters, 20 bytes.
        EXPECT_EQ(standin.calls(QStringLiteral("LoadLibraryInitialize")),
                  QStringList{QStringLiteral("LoadLibraryInitialize 256 /opt/Folvio/ACCEL_SDK (21) "
                                             "/home/zoë/Programme (20) 2147483648 0")});
    }
    // Releasing the manager finalizes the SDK.
    EXPECT_EQ(standin.calls(QStringLiteral("FreeLibraryFinalize")), QStringList{QStringLiteral("FreeLibraryFinalize 0")});
}

TEST(MVXAccelManager, aLibraryThatCannotBeUsedGivesNoManagerAndItsLogLine)
{
    const QTemporaryDir empty;
    // A null failingEntry means that the path alone causes the failure; otherwise the library
    // loads and the named entry answers 0x4711.
    struct Case
    {
        const char *name;
        QString library;
        const char *failingEntry;
        const char *logLine;
    } cases[] = {
        {"missing file", empty.path() + QStringLiteral("/Library/libACCEL.so"), nullptr, "ACCEL_LoadLibrary failed"},
        {"not a library", empty.path(), nullptr, "ACCEL_LoadLibrary failed"},
        {"no loader symbol", AccelStandin::libraryWithoutLoaderPath(), nullptr, "GetProcAddress failed"},
        {"loader fails", AccelStandin::libraryPath(), "ACCEL_LoadFunction", "ACCEL_LoadFunction failed: 0x4711"},
        {"initialisation fails", AccelStandin::libraryPath(), "LoadLibraryInitialize",
         "LoadLibraryInitialize failed: 0x4711"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccelStandin standin;
        if (c.failingEntry)
            standin.setFailure(c.failingEntry, 0x4711);
        LogCapture log;
        EXPECT_FALSE(MVXAccelManager::loadLibrary(c.library, empty.path(), empty.path()));
        EXPECT_EQ(log.count(QLatin1String(c.logLine)), 1) << log.messages().join(u'\n').toStdString();
        // A library that failed is not finalized: it was never initialised.
        EXPECT_TRUE(standin.calls(QStringLiteral("FreeLibraryFinalize")).isEmpty());
    }
}

TEST(MVXAccelManager, withoutTheSdkBesideTheProgramThereIsNoManagerAndNoSessionEver)
{
    LogCapture log;
    EXPECT_FALSE(MVXAccelManager::sharedManager());
    EXPECT_FALSE(MVXAccelManager::sharedManager());
    // The session asks for the shared manager too, and even this third request must not try the
    // load again.
    EXPECT_FALSE(MVXAccel::init());
    // Loaded (and failed) once only.
    EXPECT_EQ(log.count(QStringLiteral("ACCEL_LoadLibrary failed")), 1);
    EXPECT_TRUE(MVXAccelManager::libraryPath().endsWith(QStringLiteral("/ACCEL_SDK/Library/libACCEL.so")));
}

} // namespace
