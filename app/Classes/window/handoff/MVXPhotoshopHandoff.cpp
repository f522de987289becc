/*
 * Keeps the paths in one growing list and moves a count instead of removing them: with three of
 * five taken, takeNew() returns the last two and 3.
 */
#include "window/handoff/MVXPhotoshopHandoff.h"

#include "platform/NotificationCenter.h"

MVXPhotoshopHandoff &MVXPhotoshopHandoff::shared()
{
    static MVXPhotoshopHandoff handoff;
    return handoff;
}

void MVXPhotoshopHandoff::handOver(const QStringList &paths)
{
    _paths.append(paths);
    // Posted after the append, so that an observer that takes at once finds the new paths.
    platform::NotificationCenter::defaultCenter().post(notificationName);
}

MVXPhotoshopHandoff::Taken MVXPhotoshopHandoff::takeNew()
{
    Taken taken{_paths.mid(_taken), _taken};
    _taken = _paths.size();
    return taken;
}
