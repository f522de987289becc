#pragma once

#include <QImage>

class MVXPageViewController;

// The printable area of `page` in one piece at `dpi`, drawn as a print run
// draws it (RGB32): what the bands of a run must add up to.
QImage oneShotPage(MVXPageViewController &page, double dpi);
