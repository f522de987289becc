/*
 * A single-shot timer drives step(), and each pass that leaves work to do starts it again, so the
 * timer is the loop of this code. request() sets _pending and starts the timer; step() turns the
 * flag into _running, fills _items until its size equals the page count, then hands the vector
 * over. cancel() puts all of that back to idle.
 */
#include "panels/overview/MVXOverviewRebuilder.h"

#include "document/image/MVXImageDecodeQueue.h"
#include "editing/MVXEditingCanvas.h"
#include "editing/MVXPageNavigation.h"
#include "panels/overview/MVXOverviewModel.h"

namespace {

// How often a rebuild looks again whether the pictures in view are decoded.
constexpr int kShownPicturesWaitMs = 20;

} // namespace

MVXOverviewRebuilder::MVXOverviewRebuilder(Delivery deliver, QObject *parent)
    : QObject(parent), _deliver(std::move(deliver))
{
    _slices.setSingleShot(true);
    connect(&_slices, &QTimer::timeout, this, &MVXOverviewRebuilder::step);
}

MVXOverviewRebuilder::~MVXOverviewRebuilder() = default;

void MVXOverviewRebuilder::setCanvas(MVXEditingCanvas *canvas)
{
    cancel();
    _canvas = canvas;
    _canvasGuard = canvas ? &canvas->pageNavigation() : nullptr;
}

void MVXOverviewRebuilder::setPictureSize(const QSize &size, double devicePixelRatio)
{
    _pictureSize = size;
    _devicePixelRatio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
}

void MVXOverviewRebuilder::request()
{
    _pending = true;
    // A running rebuild starts the pending one when it has delivered; one
    // waiting for its turn keeps its own pace.
    if (!_running && !_slices.isActive())
        _slices.start(0);
}

void MVXOverviewRebuilder::cancel()
{
    _slices.stop();
    _pending = false;
    _running.reset();
    _items.clear();
}

void MVXOverviewRebuilder::step()
{
    // _canvas is a plain pointer, so the guard is tested before anything below uses it.
    if (!_canvasGuard) {
        cancel();
        return;
    }
    if (!_running && !_pending)
        return;
    if (MVXImageDecodeQueue::shared().hasWorkForShownPictures()) {
        _slices.start(kShownPicturesWaitMs);
        return;
    }
    if (!_running) {
        // Cleared before the first page is drawn, so that a request during this rebuild sets it
        // again and leads to another.
        _pending = false;
        _running = _canvas->getPageCount();
        _items.clear();
        _items.reserve(size_t(*_running));
    }
    // The size of _items is the index of the next page: with 3 pages the passes draw 0, 1 and 2,
    // and the third delivers too. With 0 pages the first pass delivers an empty vector.
    if (qsizetype(_items.size()) < *_running) {
        const qsizetype index = qsizetype(_items.size());
        auto item = std::make_unique<MVXOverviewModel>();
        item->setItemIndex(index);
        item->setThumbnail(_canvas->currentPictureForPageAtIndex(index, _pictureSize, _devicePixelRatio));
        _items.push_back(std::move(item));
    }
    if (qsizetype(_items.size()) == *_running) {
        Items items = std::move(_items);
        // All state is reset before the delivery runs, so a request() made from inside it starts a
        // new rebuild.
        _items.clear();
        _running.reset();
        if (_pending)
            _slices.start(0);
        _deliver(std::move(items));
        return;
    }
    _slices.start(0);
}
