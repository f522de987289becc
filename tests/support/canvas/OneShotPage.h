#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointF>

class MVXDocument;
class MVXPageViewController;

// The printable area of `page` in one piece at `dpi`, drawn as a print run
// draws it (RGB32): what the bands of a run must add up to. With an
// `outputProfile` (ICC data) the pictures of `document` are colour managed
// into it, as a run printing into that printer profile does.
QImage oneShotPage(MVXPageViewController &page, double dpi, MVXDocument *document = nullptr,
                   const QByteArray &outputProfile = {});

// Where the point `point` of `page` (points from the paper's top left) lands
// among the pixels of oneShotPage() at `dpi`, and so on the printed page.
QPoint printedPixel(MVXPageViewController &page, QPointF point, double dpi);
