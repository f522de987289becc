#include "printing/bands/MVXViewIterator.h"

#include "printing/bands/MVXViewIteratorProtocol.h"

#include "platform/Assert.h"
#include "platform/Dispatch.h"

#include <QList>
#include <QPainter>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

MVXViewIterator::MVXViewIterator(MVXViewIteratorProtocol &view) : _view(view)
{
    platform::performOnMainThreadAndWait([this] {
        _bounds = _view.bounds();
        _insets = _view.contentInsets();
        _view.prepareView();
    });
}

MVXViewIterator::~MVXViewIterator()
{
    platform::performOnMainThreadAndWait([this] { _view.restoreView(); });
}

bool MVXViewIterator::prepareWithResolution(QSizeF dpi)
{
    FOLVIO_ASSERT(dpi.width() > 0 && dpi.height() > 0, return false);
    _hScale = dpi.width() / 72.0;
    _vScale = dpi.height() / 72.0;
    return finishPreparation();
}

bool MVXViewIterator::prepareWithSize(QSizeF pixels)
{
    const double imageableWidth = _bounds.width() - _insets.left - _insets.right;
    const double imageableHeight = _bounds.height() - _insets.top - _insets.bottom;
    FOLVIO_ASSERT(imageableWidth > 0 && imageableHeight > 0, return false);
    _hScale = pixels.width() / imageableWidth;
    _vScale = pixels.height() / imageableHeight;
    if (!(_hScale > 0 && _vScale > 0))
        return false;
    return finishPreparation();
}

bool MVXViewIterator::finishPreparation()
{
    FOLVIO_ASSERT(_rowsPerBand > 0, return false);
    _bandSize = _rowsPerBand / _vScale;
    _boundsMinY = _bounds.y() + std::max(0.0, _insets.top);
    _boundsMaxY = _bounds.y() + _bounds.height() - std::max(0.0, _insets.bottom);
    if (_pageExtents.y() > 0) {
        _boundsMinY = std::max(_boundsMinY, _pageExtents.x());
        _boundsMaxY = std::min(_boundsMaxY, _pageExtents.x() + _pageExtents.y());
    }
    _pageMaxY = _boundsMaxY;
    _srcRect = QRectF(0, _boundsMinY, _bounds.width(), _bandSize);
    const int width = int(std::ceil(_srcRect.width() * _hScale - 1e-9));
    const int height = int(std::ceil(_srcRect.height() * _vScale - 1e-9));
    _dstRect = QRectF(0, 0, width, height);
    if (width <= 0 || height <= 0) {
        FOLVIO_CHECK(false, "couldn't create a band context", return false);
    }
    _band = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    FOLVIO_CHECK(!_band.isNull(), "couldn't create a band context", return false);
    return true;
}

QPointF MVXViewIterator::transformPoint(QPointF point) const
{
    return QPointF(point.x() * _hScale, (point.y() - _boundsMinY) * _vScale);
}

QImage MVXViewIterator::renderBand(int rows)
{
    const int height = std::clamp(rows, 0, _band.height());
    platform::performOnMainThreadAndWait([this, height] {
        _band.fill(Qt::white);
        // Each band is the page's one transform moved up by the rows before
        // it, so that the bands put together equal a render of the whole page.
        double firstRow = (_srcRect.y() - _boundsMinY) * _vScale;
        // Band tops are sums of band heights in points: take back the drift
        // so that whole rows stay whole.
        if (std::abs(firstRow - std::round(firstRow)) < 1e-6)
            firstRow = std::round(firstRow);
        const QTransform band = QTransform::fromTranslate(-_insets.left, -_boundsMinY)
                                * QTransform::fromScale(_hScale, _vScale) * QTransform::fromTranslate(0, -firstRow);
        uchar *const bits = _band.bits();
        if (!_view.drawsSideBySide()) {
            drawRows(bits, band, 0, height);
            return;
        }
        // The first row alone makes what the view keeps for print (its
        // pictures decoded and colour managed, on every core of the pool);
        // the other rows then only read that, drawn side by side in strips
        // on the pool while this thread waits. Rows drawn apart equal rows
        // drawn together, whatever the number of strips.
        drawRows(bits, band, 0, std::min(1, height));
        QList<int> strips;
        const int rest = height - 1;
        const int count = std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, std::max(1, rest));
        const int stripRows = rest > 0 ? (rest + count - 1) / count : 0;
        for (int first = 1; first < height; first += stripRows)
            strips << first;
        QtConcurrent::blockingMap(QThreadPool::globalInstance(), strips, [&](int first) {
            drawRows(bits, band, first, std::min(stripRows, height - first));
        });
    });
    // The band's own rows only; shares the band's memory until the next band is drawn.
    return QImage(_band.constBits(), _band.width(), height, _band.bytesPerLine(), _band.format());
}

void MVXViewIterator::drawRows(uchar *bits, const QTransform &band, int first, int rows)
{
    if (rows <= 0)
        return;
    // The rows as a bitmap of their own over the band's memory: a painter per strip.
    QImage strip(bits + qsizetype(first) * _band.bytesPerLine(), _band.width(), rows, _band.bytesPerLine(),
                 _band.format());
    QPainter painter(&strip);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(band * QTransform::fromTranslate(0, -first));
    _view.drawRect(painter, _srcRect);
}

bool MVXViewIterator::enumerateBandsWithCuts(const std::optional<QList<double>> &cuts, const PreBlock &pre,
                                             const ProcessBlock &process, const PostBlock &post)
{
    FOLVIO_CHECK(!_band.isNull(), "_context", return false);
    const double imageableWidth = _bounds.width() - _insets.left - _insets.right;
    qsizetype nextCut = 0;
    do {
        const double cut = cuts && nextCut < cuts->size() ? double(float(cuts->at(nextCut++))) : _boundsMaxY;
        const double segmentHeight = cut - _srcRect.y();
        if (segmentHeight <= 0)
            continue;
        if (!pre(false, QSizeF(imageableWidth, segmentHeight)))
            return true;
        while (_srcRect.y() < cut) {
            if (_srcRect.bottom() > cut) {
                _srcRect.setHeight(cut - _srcRect.y());
                _dstRect.setHeight(std::ceil(_srcRect.height() * _vScale - 1e-9));
            }
            const QImage band = renderBand(int(_dstRect.height()));
            process(band, _dstRect);
            _srcRect.moveTop(_srcRect.y() + _srcRect.height());
            _dstRect.moveTop(_dstRect.y() + _dstRect.height());
        }
        if (!post())
            return true;
        _srcRect.setHeight(_bandSize);
        _dstRect.moveTop(0);
        _dstRect.setHeight(_band.height());
    } while (_srcRect.y() < _boundsMaxY);
    return true;
}

QImage MVXViewIterator::nextBand(QRectF *dstRect)
{
    FOLVIO_ASSERT(dstRect, return {});
    FOLVIO_CHECK(!_band.isNull(), "_context", return {});
    if (_progressBlock && !_progressBlock(_srcRect.y(), _pageMaxY)) {
        *dstRect = QRectF();
        return {};
    }
    if (_srcRect.bottom() > _pageMaxY) {
        _srcRect.setHeight(_pageMaxY - _srcRect.y());
        _dstRect.setHeight(_srcRect.height() * _vScale);
    }
    *dstRect = _dstRect;
    QImage band;
    if (_srcRect.height() > 0) {
        band = renderBand(int(std::ceil(_dstRect.height() - 1e-9)));
        _srcRect.moveTop(_srcRect.y() + _srcRect.height());
        _dstRect.moveTop(_dstRect.y() + _dstRect.height());
    }
    _srcRect.setHeight(_bandSize);
    _dstRect.setHeight(_band.height());
    return band;
}
