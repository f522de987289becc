#pragma once

#include "DocumentWindows.h"

#include "document/persistence/MVXDocumentController.h"

class MVXDocumentScrollView;
class MVXMainWindowController;

// The application's documents with one document's window shown at fit, for
// the window benchmarks. Closes what is still open when it goes. GUI thread
// only.
class OpenWindow
{
public:
    OpenWindow();
    ~OpenWindow();

    // Opens the file; false when it cannot be opened or shows no canvas.
    bool open(const QString &path);
    MVXDocumentScrollView &view();
    // Paints until every picture in view is drawn; false when that takes
    // longer than a minute.
    bool paintPicturesInView();
    // Closes every document and lets its window and controllers go.
    void close();

    DocumentWindowsShell shell;
    MVXDocumentController documents{shell};
    MVXMainWindowController *window = nullptr;
};
