#pragma once

class MVXLayoutManager;
class MVXMeasurementUtils;
class MVXScheduler;
class MVXWindowActions;
namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

// The services a palette reaches outside itself, given when it is made: the
// application's in the program, test doubles in the suites. None is owned;
// all outlive the palettes. The notification centre is the one the canvas and
// the model post on. A palette needs those its constructor names.
struct MVXPaletteServices
{
    platform::NotificationCenter *notificationCenter = nullptr;
    platform::UserDefaults *defaults = nullptr;
    // The user's unit of length.
    MVXMeasurementUtils *units = nullptr;
    // Runs deferred work (the end of a slider drag).
    MVXScheduler *scheduler = nullptr;
    // The catalogue of layout templates.
    MVXLayoutManager *layouts = nullptr;
    // The action registry of the palette's window, whose commands palettes
    // show; nullptr: none.
    MVXWindowActions *actions = nullptr;
};
