/*
 * Supplies pages that are white down to a chosen height and black below, and can call back from
 * the drawing of a chosen band. A page counts its drawRect() calls and takes each as one band.
 * renderWhole() paints the same picture without going through drawRect(), so it neither advances
 * that count nor sets off the callback.
 */
#include "InkBelowPages.h"

#include <QPainter>

class InkBelowPages::Page : public MVXViewIteratorProtocol
{
public:
    Page(QSizeF size, double inkTop) : _size(size), _inkTop(inkTop) {}

    QRectF bounds() const override { return QRectF(QPointF(), _size); }
    void drawRect(QPainter &painter, const QRectF &) override
    {
        if (_inkTop < _size.height())
            painter.fillRect(QRectF(0, _inkTop, _size.width(), _size.height() - _inkTop), Qt::black);
        // The count is compared before it goes up, so band 0 is the first call; the default of -1
        // matches none. The callback runs after the band's ink is painted. The count is not reset
        // between runs.
        if (_drawn++ == _cancelBand && _cancel)
            _cancel();
    }

    QSizeF _size;
    double _inkTop;
    int _drawn = 0;
    int _cancelBand = -1;
    std::function<void()> _cancel;
};

InkBelowPages::InkBelowPages(QSizeF size, const QList<double> &inkTops)
{
    for (const double inkTop : inkTops)
        _pages.push_back(std::make_unique<Page>(size, inkTop));
}

// Defined here because the unique_ptr members need the complete Page type to delete it.
InkBelowPages::~InkBelowPages() = default;

MVXViewIteratorProtocol *InkBelowPages::viewForPageAtIndex(qsizetype index)
{
    // A null view answers an index outside the document.
    return index >= 0 && index < qsizetype(_pages.size()) ? _pages[size_t(index)].get() : nullptr;
}

void InkBelowPages::cancelWhileDrawing(qsizetype page, int band, std::function<void()> cancel)
{
    Page &drawn = *_pages.at(size_t(page));
    drawn._cancelBand = band;
    drawn._cancel = std::move(cancel);
}

QImage InkBelowPages::renderWhole(qsizetype page, double scale) const
{
    const Page &drawn = *_pages.at(size_t(page));
    QImage image(qCeil(drawn._size.width() * scale - 1e-9), qCeil(drawn._size.height() * scale - 1e-9),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // With the ink top at or below the page's end the rectangle would have no height or a negative
    // one.
    if (drawn._inkTop < drawn._size.height())
        painter.fillRect(QRectF(0, drawn._inkTop, drawn._size.width(), drawn._size.height() - drawn._inkTop),
                         Qt::black);
    return image;
}
