#pragma once

#include <functional>

// Keeps a document window from closing (and so the application from
// quitting, which closes every window first) while a print run draws from
// it: the run uses the window's canvas without owning it. Closing asks the
// user; choosing to cancel printing cancels the run, and the window closes
// once the run has ended. The GUI thread never waits for the run.
// GUI thread only.
class MVXPrintRunGuard
{
public:
    MVXPrintRunGuard() = delete;

    // A run drawing from `owner` began; `cancel` asks it to stop.
    static void runStarted(const void *owner, std::function<void()> cancel);
    // The run of `owner` has ended: a close that waited for it goes ahead now.
    static void runEnded(const void *owner);
    static bool isRunning(const void *owner);
    static bool isAnyRunning();

    // True when `owner` may close now. While its run goes on: false, after
    // asking the user; when they choose to cancel printing, the run is
    // cancelled and `closeLater` runs once it has ended.
    static bool confirmClose(const void *owner, std::function<void()> closeLater);
};
