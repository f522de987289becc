#include "printing/bands/MVXViewIterator.h"

#include "printing/bands/MVXViewIteratorProtocol.h"

#include "platform/Assert.h"
#include "platform/Dispatch.h"
#include "platform/PoolTasks.h"

#include <QPainter>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The fewest rows a strip of a band drawn side by side has.
constexpr int kMinStripRows = 8;

} // namespace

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
        // The page's first row alone makes what the view keeps for print
        // (its pictures' print copies, begun decoding and colour managing);
        // every other row only reads that, drawn side by side in strips by
        // this thread and the pool's. Rows drawn apart equal rows drawn
        // together, whatever the number of strips.
        int first = 0;
        if (!_viewReadied && height > 0) {
            drawRows(bits, band, 0, 1);
            _viewReadied = true;
            first = 1;
        }
        const int rest = height - first;
        if (rest <= 0)
            return;
        // Two strips a thread, but not below a few rows each: a strip that
        // waits for its picture's rows leaves the others to the threads that
        // do not, and each strip walks the whole page once.
        const int threads = QThreadPool::globalInstance()->maxThreadCount() + 1;
        const int stripRows = std::max(kMinStripRows, (rest + 2 * threads - 1) / (2 * threads));
        const int strips = (rest + stripRows - 1) / stripRows;
        platform::runTasksTakingPart(strips, [&](int strip) {
            const int top = first + strip * stripRows;
            drawRows(bits, band, top, std::min(stripRows, height - top));
        });
    });
    // The band's own rows only; shares the band's memory until the next band is drawn.
    return QImage(_band.constBits(), _band.width(), height, _band.bytesPerLine(), _band.format());
}

void MVXViewIterator::drawRows(uchar *bits, const QTransform &band, int first, int rows)
{
    if (rows <= 0)
        return;
    // The rows as a bitmap of their own over the band's memory: a painter per
    // strip, on white paper laid by the strip itself.
    QImage strip(bits + qsizetype(first) * _band.bytesPerLine(), _band.width(), rows, _band.bytesPerLine(),
                 _band.format());
    strip.fill(Qt::white);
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
