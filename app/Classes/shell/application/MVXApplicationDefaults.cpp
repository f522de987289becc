/*
 * Gathers the default settings of several modules into one map and registers it in a single call.
 * Where two of the merged maps share a key, the value of the map inserted later wins.
 */
#include "shell/application/MVXApplicationDefaults.h"

#include "canvas/MVXCanvasSettings.h"
#include "printpanel/manager/MVXPrintManagerSettings.h"
#include "window/lightroom/MVXLightroomExportSettings.h"

#include "platform/UserDefaults.h"

QVariantMap MVXApplicationDefaults::settings()
{
    QVariantMap settings = canvasDefaultSettings();
    settings.insert(printManagerDefaultSettings());
    settings.insert(MVXLightroomExportSettings::registeredDefaults());
    settings.insert(QStringLiteral("MVXPreferencesMainSplitViewHideMeta"), true);
    return settings;
}

void MVXApplicationDefaults::registerIn(platform::UserDefaults &defaults)
{
    defaults.registerDefaults(settings());
}
