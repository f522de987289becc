#include "CanvasTestEnvironment.h"

#include "canvas/MVXCanvasNotifications.h"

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
    defaults.registerDefaults(canvasDefaultSettings());
}

MVXCanvasEnvironment CanvasTestEnvironment::environment()
{
    return MVXCanvasEnvironment{&scheduler, &menus, &defaults, &platform::NotificationCenter::defaultCenter()};
}
