/*
 * Builds documents of many linked photographs in one temporary folder, and examines, paints or
 * decodes the pictures a view shows. A document is made from photographs written on first use,
 * saved, and then remembered by its picture count. The functions that look at single pictures
 * share one walk over the view's items, which hands over each picture with its transform to
 * viewport pixels. The size derived from that transform selects the display bitmap, so the check,
 * the bare painting and the bare decoding all ask for the same sizes.
 */
#include "PictureDocuments.h"

#include "document/image/MVXImage.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXImageView.h"

#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"

#include "BenchPhotos.h"
#include "ModelBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>

namespace PictureDocuments {

namespace {

constexpr int kPhotographs = 8;

QTemporaryDir &folder()
{
    // Static, so that the photographs, links and documents last until the program exits, when
    // QTemporaryDir removes them.
    static QTemporaryDir dir;
    return dir;
}

// The photographs, written once.
QStringList photographs()
{
    // One failed write empties the whole list, and the static keeps that empty answer for the rest
    // of the run.
    static const QStringList written = [] {
        QStringList paths;
        for (int i = 0; i < kPhotographs; ++i) {
            const QString path = folder().filePath(QStringLiteral("photo-%1.jpg").arg(i));
            if (!BenchPhotos::write(path, QSize(kPhotoWidth, kPhotoHeight), quint32(100 + i)))
                return QStringList();
            paths << path;
        }
        return paths;
    }();
    return written;
}

// The pictures drawn in the viewport, each with its transform to viewport pixels.
void forEachPictureInView(MVXDocumentScrollView &view,
                          const std::function<void(const MVXImageView &, const QTransform &)> &visit)
{
    const QRectF visible = view.mapToScene(view.viewport()->rect()).boundingRect();
    // Bounding rectangles decide the hits, so a picture partly outside the viewport counts too.
    // Ascending order visits the bottom item first, as painting over one another needs.
    const QList<QGraphicsItem *> items = view.scene()->items(visible, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    for (QGraphicsItem *item : items)
        if (const auto *picture = qobject_cast<const MVXImageView *>(item->toGraphicsObject()))
            if (picture->isVisible() && picture->image())
                visit(*picture, item->sceneTransform() * view.viewportTransform());
}

// The bounding size of the picture in viewport pixels: 300 x 200 at scale 0.5 gives 150 x 100, and
// with a quarter turn 100 x 150.
QSizeF pixelSize(const MVXImageView &picture, const QTransform &toViewport)
{
    return toViewport.mapRect(picture.bounds()).size();
}

} // namespace

QString documentWithPictures(int count)
{
    static QHash<int, QString> made;
    if (const auto found = made.constFind(count); found != made.constEnd())
        return *found;
    const QStringList photos = photographs();
    if (photos.isEmpty())
        return {};
    ModelBuilder builder;
    for (int i = 0; i < count; ++i) {
        const QString link = folder().filePath(QStringLiteral("%1-picture-%2.jpg").arg(count).arg(i));
        // The photographs are reused in turn: of 20 pictures, photographs 0 to 3 get three links
        // each and 4 to 7 get two. Hard links need a single file system, which the shared folder
        // ensures.
        if (::link(QFile::encodeName(photos[i % kPhotographs]).constData(), QFile::encodeName(link).constData()) != 0)
            return {};
        if (!builder.addImageFromFile(link))
            return {};
    }
    if (!builder.useLayoutTemplate(QStringLiteral("grid_3x3")))
        return {};
    platform::NotificationQueue::defaultQueue().flush();
    const QString path = folder().filePath(QStringLiteral("%1-pictures.folvio").arg(count));
    if (!builder.context().saveAs(path).ok())
        return {};
    made.insert(count, path);
    return path;
}

void repaint(MVXDocumentScrollView &view)
{
    // Into an image of the viewport's size, as into a window's backing
    // store; the same paint events whether or not a window system shows it.
    thread_local QImage backingStore;
    if (backingStore.size() != view.viewport()->size())
        backingStore = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&backingStore);
}

bool everyPictureInViewDrawn(MVXDocumentScrollView &view)
{
    bool drawn = true;
    int pictures = 0;
    forEachPictureInView(view, [&](const MVXImageView &picture, const QTransform &toViewport) {
        ++pictures;
        drawn = drawn && !picture.isSpinning() && picture.image()->hasDisplayProxyForSize(pixelSize(picture, toViewport));
    });
    // A view without pictures answers false rather than passing for drawn.
    return drawn && pictures > 0;
}

int paintPicturesInViewBare(MVXDocumentScrollView &view, QImage &target)
{
    int drawn = 0;
    QPainter painter(&target);
    painter.fillRect(target.rect(), QColor(128, 128, 128));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    forEachPictureInView(view, [&](const MVXImageView &picture, const QTransform &toViewport) {
        const QImage bitmap = picture.image()->imageRefForSize(pixelSize(picture, toViewport));
        // Replaces the previous picture's transform instead of adding to it, so each picture is
        // drawn in its own coordinates.
        painter.setTransform(toViewport);
        painter.drawImage(picture.bounds(), bitmap);
        ++drawn;
    });
    return drawn;
}

double decodePicturesInViewBare(MVXDocumentScrollView &view)
{
    // Paths and sizes are gathered before the timer starts, so fetching the proxies does not count
    // as decoding time.
    QList<QPair<QString, QSize>> decodes;
    forEachPictureInView(view, [&](const MVXImageView &picture, const QTransform &toViewport) {
        const QImage proxy = picture.image()->imageRefForSize(pixelSize(picture, toViewport));
        decodes.append({picture.image()->URL().toLocalFile(), proxy.size()});
    });
    QImage buffer;
    QElapsedTimer timer;
    timer.start();
    for (const auto &[path, size] : std::as_const(decodes)) {
        QImageReader reader(path);
        reader.setScaledSize(size);
        reader.read(&buffer);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace PictureDocuments
