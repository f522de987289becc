/*
 * Answers a request from the cache or starts one job for it. thumbnail() notes the page in _asked
 * and passes the worker two functions: the first decodes the picture, the second stores it and
 * emits thumbnailReady(). Because the cache and _asked are keyed by page number alone, setFile()
 * has to empty both.
 */
#include "widgets/import/MVXPageThumbnails.h"

#include "widgets/import/MVXImportFile.h"

#include <algorithm>

MVXPageThumbnails::MVXPageThumbnails(QSize size, qreal devicePixelRatio, QObject *parent)
    : QObject(parent), _size(size), _devicePixelRatio(devicePixelRatio),
      _worker(QStringLiteral("Page thumbnails"), this)
{
}

MVXPageThumbnails::~MVXPageThumbnails() = default;

void MVXPageThumbnails::setFile(std::shared_ptr<MVXImportFile> file)
{
    // Cancelling comes before the clearing, so that no picture of the old file is stored under a
    // page number of the new one.
    _worker.cancel();
    _thumbnails.clear();
    _asked.clear();
    _file = std::move(file);
}

QImage MVXPageThumbnails::thumbnail(quint64 page)
{
    if (const QImage *made = _thumbnails.object(page))
        return *made;
    if (!_file || _asked.contains(page))
        return {};
    _asked.insert(page);
    _worker.start(
        [file = _file, page, size = _size, ratio = _devicePixelRatio](const platform::OwnedWorker::IsCancelled &) {
            QImage image = file->image(page, size);
            image.setDevicePixelRatio(ratio);
            return image;
        },
        [this, page](QImage image) {
            _asked.remove(page);
            // A page that cannot be made is remembered too, at the cost of one byte.
            const qsizetype bytes = std::max<qsizetype>(image.sizeInBytes(), 1);
            _thumbnails.insert(page, new QImage(std::move(image)), bytes);
            emit thumbnailReady(page);
        });
    return {};
}
