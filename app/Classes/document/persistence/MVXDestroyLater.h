#pragma once

#include "platform/Dispatch.h"

#include <memory>

// Destroys `object` once control is back in the event loop. An owner that lets
// go of an object from within one of that object's own calls (a window
// announcing that it closes) uses it so that the object outlives the call.
// Without an event loop running, the object goes when the application does.
// GUI thread only.
template<typename T>
void MVXDestroyLater(std::unique_ptr<T> object)
{
    if (!object)
        return;
    std::shared_ptr<T> doomed(std::move(object));
    platform::performAfterDelay([doomed] {}, 0);
}
