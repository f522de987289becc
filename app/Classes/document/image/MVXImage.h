#pragma once

#include "MOGenerated/MVXImage.h"

#include "document/image/MVXImageSource.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class MVXDocument;
class MVXFrameDecode;
class MVXImageContent;
class MVXImportedImage;
class MVXPDFDocument;
class MVXPDFPage;

// Posted at once on the default centre with the image as object when its
// display bitmap has been handed over from the image queue. The document-wide
// MVXImageRefreshNotification and MVXDocumentRedrawNotification are declared in
// MVXDocument.h.
inline const QString MVXImageLoadedNotification = QStringLiteral("MVXImageLoadedNotification");
// Posted at once with the image's document as object after every change of the
// assigned colour profile, its undo and its redo.
inline const QString MVXImageInfoRefreshNotification = QStringLiteral("MVXImageInfoRefreshNotification");

// One page of a source file placed in a document: one frame of a bitmap file
// (anything QImageReader reads; multi-frame TIFF and the like) or one page of a
// PDF file. The document stores the file's locator (imageBookmark), the page
// index, the path of an assigned ICC profile and the hidden flag; everything
// else is read from the file: the page and its size when the image is made,
// or when an image fetched from a store is first asked for anything read from
// the file (opening a document of thousands of photos reads no file), the
// file's metadata when first asked for (properties()).
//
// Memory: the screen draws display proxies (the page decoded to about the
// size it is drawn at, at most MVXImageCache::kProxyMaxSidePixels on its longer
// side) and their colour-managed copies, all held in the process-wide
// MVXImageCache under its byte budget, so a document of 100 photos of 24 MP
// holds at most that budget in display bitmaps, not the 10 GB of their full
// decodes. A proxy is decoded when it is first asked for (opening a document
// decodes nothing), again when the cache let it go, and larger when asked for
// larger than it is, each time announced like the first load. Full resolution
// is decoded on demand, for printing, and never cached
// (newFullResolutionImageForSize).
//
// Threads: GUI thread only, like the whole model. Decoding runs on the serial
// worker "MVXImage Queue", shared by all images, pictures shown on screen
// first (MVXImageDecodeQueue); its results are handed back on the GUI thread,
// where the image's fields change and the notifications go.
//
// Colour spaces are ICC profile data (QByteArray), as MVXCMMTransform takes them.
class MVXImage : public gen::MVXImage
{
public:
    using gen::MVXImage::MVXImage;
    ~MVXImage() override;

    // Errors of replaceWithURL(), domain "folvio.image".
    enum ImageError { NoFile = 1, NotReadable };

    // Largest bitmap ever decoded or rendered: 2^28 pixels (1 GiB at 4 bytes a
    // pixel; a 24 MP photo is a tenth of it). A file stating more is refused
    // before anything is allocated, as is a requested size beyond it.
    static constexpr qint64 kMaxBitmapPixels = MVXImageSource::kMaxBitmapPixels;

    // --- Making images

    // One new image per chosen page of the candidate (page 0 when it has no
    // choice; the candidate then gets that choice), in ascending page order,
    // inserted into the context of `object`, each with the candidate's profile
    // for its page assigned and loading started. A page that fails validation
    // is left out and never inserted. Empty when the candidate has no URL.
    static QList<MVXImage *> insertImageInManagedObject(MVXImportedImage *candidate, store::ManagedObject *object);
    // The same images, made with the context's entity but not inserted: the
    // caller owns them until it inserts them (ManagedObjectContext::insertObject),
    // so the files can be read before the model changes.
    static std::vector<std::unique_ptr<MVXImage>> imagesForCandidateInManagedObjectContext(
        MVXImportedImage *candidate, store::ManagedObjectContext *context);
    // One image for page 0 of the candidate's file, made with the context's
    // entity but not inserted (the caller owns it), loading started when
    // `loadImage` is set. Null when the candidate has no URL or page 0 is not
    // valid. A null candidate is a broken precondition ("nil image").
    static std::unique_ptr<MVXImage> imageForManagedObjectContextLoadImage(const MVXImportedImage *candidate,
                                                                          store::ManagedObjectContext *context,
                                                                          bool loadImage);
    // Pages of the file: of a PDF (by extension) its page count, of any other
    // file its number of frames; 0 when the file cannot be read.
    static quint64 imageCountForURL(const QUrl &url);
    // The placeholder picture ("QuestionMark", a compiled-in TIFF) that stands
    // for every file that cannot be found.
    static QUrl placeholderImageURL();

    // A new image of the same file, page and profile in the receiver's context
    // (loading started), or null when the file's page is not valid (the copy is
    // then deleted again). The copy starts with the receiver's stored locator
    // and page, so a copy of an image whose file is missing still finds that
    // page of the file once it is back. Hidden flag, section and placements are not copied.
    MVXImage *insertCopy();

    // Reads the file at `index` (a page beyond the file's pages falls back to
    // page 0): stores a fresh locator (kept as it is when none can be made, or
    // while the placeholder stands in), the page index, the properties and
    // whether the file has several pages. While the placeholder stands in for
    // a missing file, `index` is stored as it is (a negative one as 0) and the
    // placeholder's one page is shown, so the page chosen in the file is found
    // again once the file is back. True when the page has a positive pixel
    // width and height. False without a URL, changing nothing.
    bool validatePropertiesAtIndex(qint32 index);

    // Starts decoding the display bitmap on the image queue
    // (MVXImageDecodeQueue); returns at once. The bitmap arrives on the GUI
    // thread with MVXImageLoadedNotification and a queued
    // MVXImageRefreshNotification; a result overtaken by a later request (or by
    // a file replacement) is dropped without a word. Images made from files
    // start it themselves; an image fetched from a store decodes when it is
    // first drawn (imageRefForSize).
    void loadImage();
    // A decode requested by loadImage() has not been handed over yet.
    bool isLoading() const { return _loading; }
    // A display proxy for drawing at `size` (pixels) is held, or none is to be
    // had (a PDF page renders when drawn; a file that could not be decoded).
    bool hasDisplayProxyForSize(const QSizeF &size) const;
    // For pictures drawn off screen at once (page previews): decodes the
    // display proxy of each image for drawing at its size (pixels) when none
    // large enough is held, side by side on the pool's threads, and hands
    // them over on the calling (GUI) thread as loads are (decodes on their way
    // are dropped); returns once all are in. Nothing for PDF pages, which
    // render when drawn.
    static void decodeDisplayProxiesNow(const QList<QPair<MVXImage *, QSizeF>> &pictures);
    // Counts the display bitmaps handed over, of every image (GUI thread);
    // each image keeps the count at its last one. A picture drawn when the
    // count was N shows the bitmaps its images hold while none of them has a
    // stamp above N.
    static quint64 bitmapCount();
    quint64 bitmapStamp() const { return _bitmapStamp; }

    // --- The file

    // The file's URL; when none is in memory, the stored locator resolved
    // (urlForBookmark). setURL() only sets the URL in memory (a PDF opened
    // from another URL is let go); validatePropertiesAtIndex() reads the file.
    QUrl URL() const;
    void setURL(const QUrl &url);
    bool isPlaceholderImage() const;
    // By the URL's extension "pdf", in any case.
    bool isPDFImage() const;
    bool isMultiPage() const
    {
        readFetchedFile();
        return _isMultiPage;
    }
    // The properties of the chosen page (keys of MVXImageProperties.h; for a
    // bitmap file with the sub-dictionaries "{Exif}", "{TIFF}" and "{PNG}").
    // Validation reads the page's pixel size; the rest of a bitmap file's
    // metadata (Exif, resolution, embedded profile) is read from the file when
    // first asked for here or by the accessors below, so that opening a
    // document of many photos reads no metadata.
    QVariantMap properties() const { return allProperties(); }

    // The locator of a local regular file: its absolute path, size and
    // modification time (see MVXImageBookmark.h). Empty for anything else.
    static QByteArray bookmarkForURL(const QUrl &url);
    // The file a locator names, or the placeholder's URL when the locator is
    // damaged or stale (no regular file at its path any more).
    static QUrl urlForBookmark(const QByteArray &bookmark);

    // --- Bitmaps for drawing. Both stay owned by the image (QImage shares
    // them): use them for the drawing at hand. `size` is in pixels and must be
    // finite, at least 1 × 1 and at most kMaxBitmapPixels, else the result is
    // null (and a log line).

    // Uncorrected: a PDF page rendered at `size`; for a bitmap file its display
    // proxy, or null while none is loaded (the first call starts the decode).
    // A proxy smaller than `size` (and than the file) is returned while a
    // larger one is decoded; one the cache let go is decoded again.
    QImage imageRefForSize(const QSizeF &size);
    // Colour managed into `outputColorSpace` (required) with the rendering intent
    // (1–4), black-point compensation and soft proof. Cached per image and made
    // anew only when the output space, intent, compensation or soft-proof flag
    // changes, after a load, after a profile change, or for a PDF page when the
    // pixel size changes; equal requests return the same bitmap (equal
    // cacheKey()). Falls back to imageRefForSize() when nothing can be made.
    QImage imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(const QSizeF &size,
                                                                                  const QByteArray &outputColorSpace,
                                                                                  qint64 intent, bool bpc,
                                                                                  bool softproof);
    // For printing: a new bitmap that the caller owns, decoded now on the
    // calling (GUI) thread and not cached. A bitmap file is decoded at full
    // resolution, or reduced to fit `size` (pixels) when that is smaller, never
    // enlarged; a PDF page is rendered at `size`. A colour JPEG decoded whole
    // comes at 3 bytes a pixel (Format_RGB888). Null for a refused size or
    // when the file cannot be read.
    QImage newFullResolutionImageForSize(const QSizeF &size) const;
    // For printing: the same bitmap file decoded on a thread of its own,
    // the bitmap readable row by row as it comes (MVXFrameDecode), when its
    // rows come in `format`; nullptr when it is not decoded so (a PDF page,
    // another kind of file or pixels, a refused size, a file that cannot be
    // read), for newFullResolutionImageForSize() to make and report.
    std::unique_ptr<MVXFrameDecode> newFullResolutionDecodeForSize(const QSizeF &size, QImage::Format format) const;
    // The assigned profile's ICC data; empty without a profile or when its file
    // cannot be read (regular files only, size-capped), which lets the
    // transform use the bitmap's own colour space.
    QByteArray inputColorSpace() const;

    // --- Editing (undoable)

    // Assigns the ICC profile at `path` (empty: none) as one undo step ("Assign
    // Color Profile"): the placements announce themselves and profileUpdate()
    // runs, also on undo and redo. Assigning the profile already assigned does
    // nothing (an empty path counts as assigned when none is).
    void assignColorProfile(const QString &path);
    // Drops the colour-managed bitmap and posts MVXImageInfoRefreshNotification.
    void profileUpdate();
    // Replaces the file by the one at `url` as one undo step ("Change Image"):
    // the image shows page 0 of the new file, its placements are fitted anew,
    // MVXDocumentRedrawNotification is posted and MVXImageRefreshNotification
    // queued. Undo brings back the old file, page and placements. The new file
    // is read first: when it cannot be (missing, not a regular file, damaged,
    // no page), nothing changes, no undo step is made and the error says why.
    // The URL already in use changes nothing.
    platform::Result<void> replaceWithURL(const QUrl &url);

    // --- Metadata

    // Pixel size of the page as stated by the file (for a PDF page its size in
    // points), in single precision; 0 when unknown.
    double width() const;
    double height() const;
    QString colorModel() const;
    QString embeddedProfileName() const;
    // The file name; "Image not found" for the placeholder; for a PDF page with
    // a label "report.pdf (ii)". Empty without a URL.
    QString filename() const;
    // When the file was made (where the file system keeps no such date, when it
    // was last written), short date and time with seconds in the user's
    // locale; empty for the placeholder or when it cannot be read.
    QString creationDate() const;
    // The page's size in points at its stated resolution. `defaultDPI` (> 0)
    // stands for a bitmap that states none (PDF pages: 72); a stated 72 dpi, or
    // a stated value that is not finite or not above 0, counts as none.
    QSizeF originalSizeWithDefaultDPI(double defaultDPI) const;
    // The first value found for `key` in the properties, then in "{Exif}",
    // "{TIFF}" and "{PNG}"; invalid when none has it.
    QVariant readMetaData(const QString &key) const;
    // The pixel size fitted into `frame`'s size, in the frame's own coordinates,
    // centred across; the long side fills the frame's side (not clipped).
    QRectF rectForFrame(const QRectF &frame) const;
    // The placements sorted by y, then x, ascending.
    QList<MVXImageContent *> sortedImageContents() const;

protected:
    void awakeFromResurrection() override;
    void willTurnIntoFault() override;

private:
    // What the colour-managed bitmap in the cache was made for.
    struct ColorCacheKey
    {
        QByteArray outputColorSpace;
        qint64 intent = 0;
        bool bpc = false;
        bool softproof = false;

        friend bool operator==(const ColorCacheKey &, const ColorCacheKey &) = default;
    };
    struct LoadState;

    MVXDocument *owningDocument() const;
    // The page read from the file: the stored page, or 0 while the one-page
    // placeholder stands in for a missing file.
    qint32 pageShown() const;
    // Shows page `pageIndex` of the file at `url` as one undoable step whose
    // inverse shows the current file and page again; placements are fitted
    // anew only with `refit` (forward and redo: undo restores them itself).
    void replaceFile(const QUrl &url, qint32 pageIndex, bool refit);
    // Stores the profile path as one undoable step, drops the colour-managed bitmap and announces it.
    void applyColorProfile(const QString &path);
    void handOver(quint64 generation, const QImage &bitmap, const std::shared_ptr<MVXPDFPage> &page);
    void dropBitmaps();
    // The display proxy; decoded (again, or larger) when the cache let it go or
    // it is smaller than `size`. Null while none is loaded.
    QImage displayProxy(const QSizeF &size);
    // `proxy` serves drawing with proxies of `side` pixels on the longer side.
    bool servesSide(const QImage &proxy, int side) const;
    // The properties, the file's metadata read first when it is still to be read.
    const QVariantMap &allProperties() const;
    // An image fetched from a store reads its file (validates its locator,
    // page and pixel size) when first asked for what it holds of it.
    void readFetchedFile() const;

    QUrl _URL;
    mutable QVariantMap _properties;
    mutable bool _metadataPending = false; // _properties hold the page's pixel size and colour model only
    // Until the file is validated. The store makes every image of a document
    // when it opens, but the file is read only when the image is first asked
    // for what it holds of it (readFetchedFile), the pixels when the picture is
    // first drawn (displayProxy); the objects woken before the images (the
    // document, which may lay its pages out then) find the sizes all the same.
    mutable bool _fetchedFileUnread = true;
    bool _isMultiPage = false;
    std::shared_ptr<MVXPDFDocument> pdfDocument;
    std::shared_ptr<MVXPDFPage> pdfPage;
    std::optional<ColorCacheKey> _colorCacheKey; // none: no valid colour-managed bitmap
    std::shared_ptr<LoadState> _loadState;         // shared with the queued decodes
    bool _loading = false;      // the newest decode requested has not been handed over
    bool _decodeFailed = false; // the last decode gave no bitmap
    int _proxySide = 0;         // longer side the next decode reduces to
    quint64 _bitmapStamp = 0;
};
