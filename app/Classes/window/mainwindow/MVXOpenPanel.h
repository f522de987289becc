#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks the user which document to open. The application's panel is a file
// dialog modal to `window` only, opened without a nested event loop; tests
// install one that answers. GUI thread only.
class MVXOpenPanel
{
public:
    virtual ~MVXOpenPanel() = default;

    // Shows the panel over `window`. `chosen` runs once the user has
    // answered, with the path of the document chosen or an empty string when
    // they cancelled; it may run before this returns. The caller guards what
    // `chosen` uses against `window` going away meanwhile.
    virtual void chooseDocumentPath(QWidget *window, std::function<void(const QString &path)> chosen) = 0;

    // The panel of the application: a QFileDialog for Folvio documents.
    static MVXOpenPanel &standard();
};
