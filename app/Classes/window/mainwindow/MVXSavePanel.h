#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks the user where to save a document. The application's panel is a file
// dialog modal to `window` only, opened without a nested event loop; tests
// install one that answers. GUI thread only.
class MVXSavePanel
{
public:
    virtual ~MVXSavePanel() = default;

    // Shows the panel over `window` starting at `proposedPath` (its folder
    // and file name). `chosen` runs once the user has answered, with the
    // path chosen or an empty string when they cancelled; it may run before
    // this returns. The caller guards what `chosen` uses against `window`
    // going away meanwhile.
    virtual void chooseDocumentPath(QWidget *window, const QString &proposedPath,
                                    std::function<void(const QString &path)> chosen) = 0;

    // The panel of the application: a QFileDialog for Folvio documents.
    static MVXSavePanel &standard();
};
