/*
 * Keeps one table, keyed by the owner's address, that has an entry for an owner while its run
 * lasts. runStarted() adds the entry, confirmClose() may leave a close waiting in it and call its
 * cancel, and runEnded() takes it out and then carries out what waited. The table has no lock, so
 * it relies on all calls coming from one thread.
 */
#include "printing/operation/MVXPrintRunGuard.h"

#include "platform/AlertPresenter.h"

#include <QObject>

#include <map>
#include <vector>

namespace {

struct Run
{
    std::function<void()> cancel;
    // What waits for the run's end.
    std::vector<std::function<void()>> afterEnd;
};

std::map<const void *, Run> &runs()
{
    static std::map<const void *, Run> active;
    return active;
}

} // namespace

void MVXPrintRunGuard::runStarted(const void *owner, std::function<void()> cancel)
{
    runs()[owner] = Run{std::move(cancel), {}};
}

void MVXPrintRunGuard::runEnded(const void *owner)
{
    const auto found = runs().find(owner);
    if (found == runs().end())
        return;
    // The list is moved out and the entry erased before the actions run, so an action that asks
    // confirmClose() again finds no run and gets true.
    const std::vector<std::function<void()>> waiting = std::move(found->second.afterEnd);
    runs().erase(found);
    for (const auto &action : waiting)
        action();
}

bool MVXPrintRunGuard::isRunning(const void *owner)
{
    return runs().count(owner) > 0;
}

bool MVXPrintRunGuard::isAnyRunning()
{
    return !runs().empty();
}

bool MVXPrintRunGuard::confirmClose(const void *owner, std::function<void()> closeLater)
{
    if (!isRunning(owner))
        return true;
    const platform::Alert alert{
        QObject::tr("This document is being printed."),
        QObject::tr("Closing it cancels printing. The window closes as soon as printing has stopped."),
        {QObject::tr("Continue Printing"), QObject::tr("Cancel Printing")}};
    const int answer = platform::AlertPresenter::runModal(alert);
    // The run may have ended while the alert was up.
    const auto found = runs().find(owner);
    // With the entry gone nothing would call closeLater any more, so the answer alone decides: 1,
    // the second button, lets the window close now.
    if (found == runs().end())
        return answer == 1;
    if (answer != 1)
        return false;
    // Stored before cancel is called, so the run cannot end before closeLater is in the list.
    found->second.afterEnd.push_back(std::move(closeLater));
    if (found->second.cancel)
        found->second.cancel();
    return false;
}
