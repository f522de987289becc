/*
 * Bundles the application-wide services with one window's action registry, so canvases in
 * different windows share everything here except the actions pointer.
 */
#include "canvas/MVXCanvasEnvironment.h"

#include "scene/MVXMenuPresenter.h"
#include "scene/MVXScheduler.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

MVXCanvasEnvironment MVXCanvasEnvironment::standard(MVXWindowActions &actions)
{
    return MVXCanvasEnvironment{&MVXScheduler::shared(), &MVXMenuPresenter::standard(),
                                &platform::UserDefaults::standard(),
                                &platform::NotificationCenter::defaultCenter(), &actions};
}
