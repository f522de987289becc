#pragma once

#include "document/persistence/MVXWindowDelegate.h"

// A window that a persistent document shows, as the document sees it: the
// document window, the start wizard or the first-start window. The windows
// themselves are widgets of the application; tests use doubles.
//
// Lifetime: the document owns its windows and may let go of one from within
// that window's own close announcement; it then destroys the window once
// control is back in the event loop (MVXDestroyLater), never during the call.
// The document announces its end with MVXClosingDocumentNotification first, on
// which windows detach from the model. GUI thread only.
class MVXWindow
{
public:
    MVXWindow() = default;
    virtual ~MVXWindow() = default;
    MVXWindow(const MVXWindow &) = delete;
    MVXWindow &operator=(const MVXWindow &) = delete;

    // Shows the window and brings it to the front.
    virtual void showWindow() = 0;

    // Who hears when the window closes; nullptr: nobody. Not owned.
    MVXWindowDelegate *delegate() const { return _delegate; }
    void setDelegate(MVXWindowDelegate *delegate) { _delegate = delegate; }

protected:
    // For implementations: the window is about to close, because the user
    // closed it or because it closed itself (as the wizard does when finished
    // or cancelled). Tells the delegate.
    void announceWindowWillClose()
    {
        if (_delegate)
            _delegate->windowWillClose(*this);
    }

private:
    MVXWindowDelegate *_delegate = nullptr;
};
