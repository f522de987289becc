/*
 * Builds the services a canvas under test works with and lends them out by address, so this object
 * has to outlive every canvas made from its environment.
 */
#include "CanvasTestEnvironment.h"

#include "canvas/MVXCanvasSettings.h"

#include "platform/NotificationCenter.h"

void RecordingMenuPresenter::presentMenu(std::unique_ptr<QMenu> menu, const QPoint &screenPosition)
{
    _lastPosition = screenPosition;
    _menus.push_back(std::move(menu));
}

CanvasTestEnvironment::CanvasTestEnvironment()
    : scheduler(platform::NotificationCenter::defaultCenter()),
      defaults(platform::UserDefaults::makeMemoryBackend())
{
    QVariantMap settings = canvasDefaultSettings();
    // Geometry is easiest to read at 100 percent; tests of fitting ask for it.
    settings.insert(MVXPreferencesZoomLevel, 100);
    // Registered after the insert, which replaces whatever zoom level the canvas defaults carry.
    defaults.registerDefaults(settings);
}

MVXCanvasEnvironment CanvasTestEnvironment::environment()
{
    return MVXCanvasEnvironment{&scheduler, &menus, &defaults, &platform::NotificationCenter::defaultCenter(),
                                &actions};
}
