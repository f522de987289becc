#pragma once

class MVXMenuPresenter;
class MVXScheduler;
namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

// The services the canvas reaches outside itself, handed down from the canvas
// controller to its page controllers and views: the application's in the
// program, test doubles in the suites. None is owned; all outlive the canvas.
struct MVXCanvasEnvironment
{
    MVXScheduler *scheduler = nullptr;
    MVXMenuPresenter *menuPresenter = nullptr;
    platform::UserDefaults *defaults = nullptr;
    platform::NotificationCenter *notificationCenter = nullptr;

    // The application's services.
    static MVXCanvasEnvironment standard();
};
