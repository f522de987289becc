#pragma once

class QAction;
class QWidget;

// The keys that close an auxiliary window (About, preferences, the media and
// print manager windows) as Linux users expect: the desktop's Close key
// (QKeySequence::Close, Ctrl+W) in every one, and Escape where the window
// works like a dialog. GUI thread.
class MVXCloseShortcut
{
public:
    MVXCloseShortcut() = delete;

    enum class Escape { Ignored, Closes };

    // Adds to `window` an action "Close" with those keys, working while the
    // window or any of its children has the focus, that closes `window`;
    // the action belongs to `window`.
    static QAction *add(QWidget &window, Escape escape);
};
