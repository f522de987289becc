#pragma once

class MVXMenuPresenter;
class MVXScheduler;
class MVXWindowActions;
namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

// The services the canvas reaches outside itself, handed down from the canvas
// controller to its page controllers and views: the application's in the
// program, test doubles in the suites. None is owned; all outlive the canvas,
// and a canvas needs each but the menu presenter (then the application's).
struct MVXCanvasEnvironment
{
    MVXScheduler *scheduler = nullptr;
    MVXMenuPresenter *menuPresenter = nullptr;
    platform::UserDefaults *defaults = nullptr;
    platform::NotificationCenter *notificationCenter = nullptr;
    // The registry of the window around the canvas, which the canvas adds
    // its commands to.
    MVXWindowActions *actions = nullptr;
};
