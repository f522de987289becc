#pragma once

#include "canvas/MVXCanvasEnvironment.h"

class MVXImageChooser;
class MVXOpenPanel;
class MVXSavePanel;

// The services a document window and its canvas reach outside themselves,
// handed to the window when it is made: the application's in the program
// (standard()), a test's own in the suites. None is owned; all outlive the
// window. The notification centre is the one the document's model posts on.
struct MVXDocumentWindowEnvironment
{
    // The canvas's services; the window puts in its own action registry.
    MVXCanvasEnvironment canvas;
    // Asks where a document is saved.
    MVXSavePanel *savePanel = nullptr;
    // Asks which document File ▸ Open opens.
    MVXOpenPanel *openPanel = nullptr;
    // Asks which image files Place puts on the page.
    MVXImageChooser *imageChooser = nullptr;

    // The application's services.
    static MVXDocumentWindowEnvironment standard();
};
