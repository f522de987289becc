#pragma once

#include "document/persistence/MVXWindow.h"

// A window double of the window interface `Base`: it counts how often it was
// shown and closes when the test says so. GUI thread only.
template<typename Base>
class FakeWindowOf : public Base
{
public:
    void showWindow() override { ++_shown; }
    int timesShown() const { return _shown; }

    // The user closes the window. The document may let go of the window
    // meanwhile: nothing of it is touched after the announcement.
    void closeByUser() { this->announceWindowWillClose(); }

private:
    int _shown = 0;
};

// The first-start window has nothing beyond a window.
using FakeFirstStartWindow = FakeWindowOf<MVXWindow>;
