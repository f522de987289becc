#pragma once

#include "document/persistence/MVXDocumentAction.h"
#include "document/persistence/MVXWindow.h"

class MVXPageThumbnailWriter;

// The document window as its persistent document sees it: the canvas, which
// writes the page previews before a save, and the print runs.
class MVXMainWindow : public MVXWindow
{
public:
    // The canvas controller of the window; nullptr while it has none.
    virtual MVXPageThumbnailWriter *mainDocumentViewController() = 0;
    // Starts a print run of the document with the print palette's settings;
    // does nothing while a print run of this window executes.
    virtual void print() = 0;
    // For PrintDocument: false while a print run of this window executes or
    // while nothing can be printed (no printer, media, quality, paper source
    // or page size chosen, no page). True for every other action.
    virtual bool validateUserInterfaceItem(MVXDocumentAction action) const = 0;
};
