/*
 * Turns a control's reports into at most one open tracking level on the scheduler; `_tracking`
 * makes repeated or unmatched reports do nothing.
 */
#include "scene/MVXDragTracking.h"

#include "scene/MVXScheduler.h"

#include <utility>

MVXDragTracking::MVXDragTracking(MVXScheduler &scheduler, std::function<void()> letGo, QObject *parent)
    : QObject(parent), _scheduler(scheduler), _letGo(std::move(letGo))
{
}

MVXDragTracking::~MVXDragTracking()
{
    released();
}

void MVXDragTracking::began()
{
    if (!std::exchange(_tracking, true))
        _scheduler.beginTracking();
}

void MVXDragTracking::released()
{
    if (std::exchange(_tracking, false))
        _scheduler.endTracking();
}

void MVXDragTracking::end()
{
    // The callback may already lead to released(); the call after it then finds `_tracking` false.
    if (_letGo)
        _letGo();
    released();
}
