#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>

class MVXImage;
class MVXImageView;
class MVXPage;
class MVXPageView;
namespace store {
class ManagedObject;
}

// The pictures of one page: the paper with everything on it drawn clean (no
// editing aids), and the JPEG preview stored with the page at a save, which
// stands for the page while nothing it shows has changed since. The page
// overview's picture is kept, and drawn again only once something the page
// shows has changed: an edit of one page leaves the others' pictures be.
//
// It reads the page from the model; the page view, the page's cells and
// their picture views come from the inputs given at construction. Owned by
// the page's controller. GUI thread, but pageThumbnail() from any.
class MVXPagePreview final
{
public:
    struct Inputs
    {
        // The view that draws the page; nullptr before it is made.
        std::function<MVXPageView *()> pageView;
        // Makes the page's cells when they wait.
        std::function<void()> loadCells;
        // The picture views of the page's cells, made first when they wait.
        std::function<QList<const MVXImageView *>()> pictureViews;
    };

    explicit MVXPagePreview(Inputs inputs);
    ~MVXPagePreview();
    MVXPagePreview(const MVXPagePreview &) = delete;
    MVXPagePreview &operator=(const MVXPagePreview &) = delete;

    void setPage(MVXPage *page);

    // The page drawn at 72 dpi or as large as fits into `bounds` (device
    // pixels) when given. From any thread: the drawing runs on the GUI
    // thread, the caller waits.
    QImage pageThumbnail(const QSize &bounds = QSize()) const;
    // Stores a JPEG preview of the page, at most maxPreviewSide pixels on its
    // longer side, unless the stored one is still the page (nothing it shows
    // changed since the last save). What it lacks is decoded first.
    void saveThumbnail();
    // saveThumbnail() in two steps, for decoding the pictures of many pages
    // side by side (MVXImage::decodeDisplayProxiesNow): the pictures (image,
    // size in pixels) a new preview lacks, none when the stored one is still
    // the page (nothing is made or decoded then); and storing the preview
    // once they are decoded. The first makes the page's cells when they wait.
    using Pictures = QList<QPair<MVXImage *, QSizeF>>;
    std::optional<Pictures> picturesForNewPreview();
    void storeNewPreview();
    static constexpr int maxPreviewSide = 2048;
    // The page as large as fits into `size` (device-independent pixels) on
    // a screen of `devicePixelRatio`, for the page overview: the picture
    // given last while nothing the page shows has changed since (its model
    // objects, the bitmaps of its pictures, the printer's margins), else the
    // preview stored at the last save while it is still the page, else the
    // page drawn now. GUI thread.
    QImage currentPicture(const QSize &size, double devicePixelRatio);

private:
    // The preview stored at the last save, as large as fits into `bounds`
    // (device pixels) when given, while it is still the page (nothing the
    // page shows changed since). Null otherwise, and for stored data that is
    // no preview this application writes (not an image, or larger than
    // maxPreviewSide). Reading it decodes none of the page's pictures.
    QImage savedPreview(const QSize &bounds = QSize()) const;
    // What a picture of the page was made from: the model and the bitmaps
    // as they stood, the printer's margins (they clip the cells).
    struct Sources
    {
        quint64 changeCount = 0;
        quint64 bitmapCount = 0;
        MVXEdgeInsets margins;
    };
    Sources currentSources() const;
    // Something the page shows changed since `sources`.
    bool changedSince(const Sources &sources) const;
    // Whether `test` holds for any model object the page shows: the page,
    // its section and the section's border, the document and its print
    // info, every cell with its border, text, picture content and picture.
    bool anyObjectShown(const std::function<bool(const store::ManagedObject &)> &test) const;

    bool pageChangedSinceSave() const;

    Inputs _inputs;
    QPointer<MVXPage> _page;
    // The picture currentPicture() gave last, with what it was made from.
    struct Current
    {
        QImage picture;
        QSize size;
        double devicePixelRatio = 1.0;
        Sources sources;
    };
    std::optional<Current> _current;
};
