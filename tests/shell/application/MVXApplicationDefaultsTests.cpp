/*
 * Checks the settings the application registers as defaults against a list of keys and values kept
 * here. Both tests work on a store held in memory, so no settings of the person running them are
 * read or changed. Registration is expected to supply a value only where nothing is stored, and to
 * store nothing itself.
 */
#include "shell/application/MVXApplicationDefaults.h"

#include "platform/UserDefaults.h"

#include <QVariant>

#include <gtest/gtest.h>

TEST(ApplicationDefaultsTest, FreshSettingsReadEveryRegisteredValue)
{
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    MVXApplicationDefaults::registerIn(defaults);

    const struct
    {
        const char *key;
        QVariant value;
    } rows[] = {
        {"MVXPreferencesAlignmentOnCenter", true},
        {"MVXPreferencesAlignmentOnEdges", true},
        {"MVXPreferencesAlignmentColor", QStringLiteral("#0000ff")},
        {"MVXPreferencesLayoutRectanglesVisible", true},
        {"MVXPreferencesMainSplitViewHideMeta", true},
        {"MVXPreferencesPrintManagerAlwaysOnTop", true},
        {"MVXPreferencesPrintManagerAutomatic", true},
        {"MVXPreferencesRulersVisible", false},
        {"MVXPreferencesShowPrintableArea", true},
        {"MVXPreferencesZoomLevel", 0},
        {"MVXPreferencesLightroomFileFormat", 1},
        {"MVXPreferencesLightroomJpgQuality", 1.0},
        {"MVXPreferencesLightroomColorProfile", 0},
        {"MVXPreferencesLightroomBits", 8},
        {"MVXPreferencesLightroomCompression", 1},
    };
    // The loop below only looks up keys it knows, so the count is what catches a setting added
    // without a row here.
    EXPECT_EQ(MVXApplicationDefaults::settings().size(), std::size(rows));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(defaults.value(QString::fromLatin1(row.key)), row.value);
        EXPECT_FALSE(defaults.hasStoredValue(QString::fromLatin1(row.key))) << "registering writes nothing";
    }
}

TEST(ApplicationDefaultsTest, TheUsersOwnValueWins)
{
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    // Stored before registering, with the opposite of the registered false, so a registration that
    // overwrote it would show.
    defaults.setValue(QStringLiteral("MVXPreferencesRulersVisible"), true);
    MVXApplicationDefaults::registerIn(defaults);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("MVXPreferencesRulersVisible")));
}
