#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks the user for a folder. The application's panel is a folder dialog
// modal to `window` only, opened without a nested event loop, in which the
// user can make new folders but not choose files; tests install one that
// answers. GUI thread only.
class MVXFolderPanel
{
public:
    virtual ~MVXFolderPanel() = default;

    // Shows the panel over `window` at `folder`. `chosen` runs once the user
    // has answered, with the folder chosen or an empty string when they
    // cancelled; it may run before this returns. The caller guards what
    // `chosen` uses against `window` going away meanwhile.
    virtual void chooseFolder(QWidget *window, const QString &folder, std::function<void(const QString &)> chosen) = 0;

    // The panel of the application: a QFileDialog for folders.
    static MVXFolderPanel &standard();
};
