#pragma once

#include "printing/bands/MVXViewIteratorProtocol.h"
#include "printing/operation/MVXPrintDataSource.h"

#include <QImage>
#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

// A document for runs cancelled part way: pages of one size, each paper
// white above its own ink top (points from the page's top; the page's height
// or more for a page without ink) and black below it. A run can be
// cancelled from the drawing of a given band.
class InkBelowPages : public MVXPrintDataSource
{
public:
    InkBelowPages(QSizeF size, const QList<double> &inkTops);
    ~InkBelowPages() override;

    MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) override;

    // Runs `cancel` while the page `page` draws its band `band` (0 the first).
    void cancelWhileDrawing(qsizetype page, int band, std::function<void()> cancel);
    // The page `page` in one piece at `scale` pixels a point (RGB32), as its
    // bands put together show it.
    QImage renderWhole(qsizetype page, double scale) const;

private:
    class Page;
    std::vector<std::unique_ptr<Page>> _pages;
};
