/*
 * Gathers the application's shared services in one value made of pointers, so that each copy of it
 * refers to the same instances.
 */
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"

#include "scene/MVXMenuPresenter.h"
#include "scene/MVXScheduler.h"
#include "window/mainwindow/MVXOpenPanel.h"
#include "window/mainwindow/MVXSavePanel.h"
#include "window/toolbar/MVXImageChooser.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

MVXDocumentWindowEnvironment MVXDocumentWindowEnvironment::standard()
{
    // No action registry is supplied here: each document window sets `actions` in its own copy
    // before making its canvas.
    const MVXCanvasEnvironment canvas{&MVXScheduler::shared(), &MVXMenuPresenter::standard(),
                                      &platform::UserDefaults::standard(),
                                      &platform::NotificationCenter::defaultCenter(), nullptr};
    return MVXDocumentWindowEnvironment{canvas, &MVXSavePanel::standard(), &MVXOpenPanel::standard(),
                                        &MVXImageChooser::standard()};
}
