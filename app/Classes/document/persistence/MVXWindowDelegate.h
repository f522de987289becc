#pragma once

class MVXWindow;

// Hears when a window closes. The persistent document is the delegate of the
// start wizard and of the first-start window.
class MVXWindowDelegate
{
public:
    virtual ~MVXWindowDelegate() = default;

    // `window` is about to close. The delegate may let go of it (see MVXWindow).
    virtual void windowWillClose(MVXWindow &window) = 0;
};
