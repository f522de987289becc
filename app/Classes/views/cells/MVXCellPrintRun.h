#pragma once

#include "platform/Error.h"

class MVXCanvasNode;

// Brackets a print run of the cells below a canvas node (a page view). While
// a run draws a page band by band, its pictures and the picture sides of its
// gallery wraps keep the copies they made for print, so that every band
// reuses them; the run's end frees them, since they can be far larger than
// anything the screen needs. GUI thread only.
class MVXCellPrintRun final
{
public:
    MVXCellPrintRun() = delete;

    // A run begins: copies and failures of earlier runs are forgotten.
    static void begin(MVXCanvasNode &root);
    // The run has drawn its bands: the copies go; the failures stay to be asked.
    static void end(MVXCanvasNode &root);
    // An error naming every picture below `root` that a print draw could not
    // make since begin(); success when there is none.
    static platform::Result<void> failures(const MVXCanvasNode &root);
};
