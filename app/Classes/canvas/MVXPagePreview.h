#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>

#include <functional>

class MVXImageView;
class MVXPage;
class MVXPageView;

// The pictures of one page: the paper with everything on it drawn clean (no
// editing aids), and the JPEG preview stored with the page at a save, which
// stands for the page while nothing it shows has changed since.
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
        // The page's cells wait to be made (the page has not been shown).
        std::function<bool()> cellsWaiting;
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
    // Stores a JPEG preview of the page, at most maxPreviewSide pixels on its longer side.
    void saveThumbnail();
    static constexpr int maxPreviewSide = 2048;
    // The preview stored at the last save, as large as fits into `bounds`
    // (device pixels) when given, while it is still the page (nothing the
    // page shows changed since). Null otherwise, and for stored data that is
    // no preview this application writes (not an image, or larger than
    // maxPreviewSide). Reading it decodes none of the page's pictures.
    QImage savedPreview(const QSize &bounds = QSize()) const;

private:
    // Pictures decode when first drawn: a page not shown since the document
    // opened may hold some not decoded yet. False when the stored preview is
    // still the page (nothing it shows changed since the last save) and
    // stays; otherwise what the preview lacks is decoded now, at its size.
    bool preparePreviewPictures();
    bool pageChangedSinceSave() const;

    Inputs _inputs;
    QPointer<MVXPage> _page;
};
