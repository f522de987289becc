#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::UserDefaults;

TEST(UserDefaults, StoredValuesWinOverRegisteredOnes)
{
    UserDefaults defaults(UserDefaults::makeMemoryBackend());
    defaults.registerDefaults({{"MVXPreferencesRulersVisible", false}, {"MVXPreferencesZoomLevel", 0}});
    EXPECT_FALSE(defaults.boolValue("MVXPreferencesRulersVisible"));
    EXPECT_FALSE(defaults.hasStoredValue("MVXPreferencesRulersVisible"));

    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);
    defaults.setValue("MVXPreferencesRulersVisible", true);
    EXPECT_TRUE(defaults.boolValue("MVXPreferencesRulersVisible"));
    EXPECT_EQ(changed.count(), 1);

    defaults.remove("MVXPreferencesRulersVisible");
    EXPECT_FALSE(defaults.boolValue("MVXPreferencesRulersVisible")) << "back to the registered value";
    EXPECT_FALSE(defaults.value("missing").isValid());
}

TEST(UserDefaults, SettingsFileKeepsValuesAcrossInstances)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Folvio.conf");
    {
        UserDefaults defaults(UserDefaults::makeSettingsBackend(path));
        defaults.setValue("MVXPreferencesMeasurementToUse", 1);
        defaults.setValue("user-layouts", QVariantList{QVariantMap{{"kind", "grid"}, {"rows", 2}}});
    }
    UserDefaults reopened(UserDefaults::makeSettingsBackend(path));
    EXPECT_EQ(reopened.intValue("MVXPreferencesMeasurementToUse"), 1);
    const QVariantList layouts = reopened.value("user-layouts").toList();
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts.first().toMap().value("kind").toString(), "grid");
}
