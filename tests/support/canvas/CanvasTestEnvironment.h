#pragma once

#include "canvas/MVXCanvasEnvironment.h"
#include "scene/MVXMenuPresenter.h"
#include "scene/MVXScheduler.h"
#include "editing/MVXWindowActions.h"

#include "platform/UserDefaults.h"

#include <QMenu>

#include <memory>
#include <vector>

// Keeps every menu the canvas presents, so that a test can read and trigger it.
class RecordingMenuPresenter final : public MVXMenuPresenter
{
public:
    void presentMenu(std::unique_ptr<QMenu> menu, const QPoint &screenPosition) override;

    QMenu *lastMenu() const { return _menus.empty() ? nullptr : _menus.back().get(); }
    QPoint lastPosition() const { return _lastPosition; }
    size_t count() const { return _menus.size(); }

private:
    std::vector<std::unique_ptr<QMenu>> _menus;
    QPoint _lastPosition;
};

// The services of a canvas under test: a scheduler that only runs when the
// test flushes it (on the default notification centre, where the model
// posts), a recording menu presenter, in-memory settings with the canvas
// defaults registered, except that canvases open at 100 percent, and the
// action registry a window would hold, which the canvas adds its commands to.
class CanvasTestEnvironment
{
public:
    CanvasTestEnvironment();

    MVXCanvasEnvironment environment();

    MVXScheduler scheduler;
    RecordingMenuPresenter menus;
    platform::UserDefaults defaults;
    MVXWindowActions actions;
};
