#include "MVXImage.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImageBookmark.h"
#include "document/image/MVXImageCache.h"
#include "document/image/MVXImageDecodeQueue.h"
#include "document/image/MVXFrameDecode.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImageProperties.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXModelUndo.h"
#include "document/pdf/MVXPDFDocument.h"
#include "document/pdf/MVXPDFPage.h"
#include "document/model/MVXSection.h"

#include "printing/colour/MVXCMMTransform.h"
#include "printing/colour/MVXColorUtils.h"

#include "platform/Assert.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/PoolTasks.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

// The placeholder picture is compiled into the core library; a static library
// only keeps its resources when something asks for them by name.
static void initImageResources()
{
    Q_INIT_RESOURCE(images);
}

// The newest decode requested: a queued decode that is no longer the newest
// is skipped, and its result (if already made) is dropped on the GUI thread.
struct MVXImage::LoadState
{
    std::atomic<quint64> latest{0};
};

namespace {

using Slot = MVXImageCache::Slot;

const QString kErrorDomain = QStringLiteral("folvio.image");

// Display bitmaps handed over so far (GUI thread).
quint64 handedOverBitmaps = 0;

// Asked at every paint of a picture: the name's ending, without a file
// information object.
bool isPDFURL(const QUrl &url)
{
    return url.path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// A bitmap size that may be made: finite, at least 1 × 1 pixel and at most
// kMaxBitmapPixels. Anything else (an absurd zoom, a damaged size) is refused.
bool isAllowedSize(const QSizeF &size)
{
    const double width = size.width();
    const double height = size.height();
    const bool allowed = std::isfinite(width) && std::isfinite(height) && width >= 1.0 && height >= 1.0 &&
                         width * height <= double(MVXImage::kMaxBitmapPixels);
    if (!allowed)
        qCWarning(lcFolvio, "image: no bitmap of %g x %g pixels (at least 1 x 1, at most %lld pixels)", width, height,
                  MVXImage::kMaxBitmapPixels);
    return allowed;
}

// The longer side of a proxy for drawing at `size`: the next power of two,
// within the cache's bounds, so that small changes of zoom decode nothing.
int proxySideFor(const QSizeF &size)
{
    const double longer = std::max(size.width(), size.height());
    int side = MVXImageCache::kProxyMinSidePixels;
    while (side < longer && side < MVXImageCache::kProxyMaxSidePixels)
        side *= 2;
    return side;
}

// The page reduced to a display proxy of at most `side` pixels on its longer
// side, decoded on the image queue.
QImage decodeDisplayProxy(const QUrl &url, int pageIndex, int side)
{
    auto source = MVXImageSource::sourceWithURL(url);
    if (!source) {
        qCInfo(lcFolvio, "image not loaded: %s", qUtf8Printable(source.error().description));
        return {};
    }
    auto bitmap = (*source)->imageAtIndex(pageIndex, QSize(side, side));
    if (!bitmap) {
        qCWarning(lcFolvio, "image not loaded: %s", qUtf8Printable(bitmap.error().description));
        return {};
    }
    return *bitmap;
}

// Whether the file at `url` has a page 0 of positive size that can be read:
// what an image needs of a file before it takes it.
platform::Result<void> checkReadable(const QUrl &url)
{
    const auto unreadable = [&url](const QString &reason) {
        return platform::Error{kErrorDomain, MVXImage::NotReadable,
                               QStringLiteral("%1: %2").arg(url.toDisplayString(QUrl::PreferLocalFile), reason)};
    };
    QVariantMap properties;
    if (isPDFURL(url)) {
        const MVXPDFDocument document(url);
        if (document.openError())
            return unreadable(document.openError()->description);
        const auto page = document.pageAtIndex(0);
        properties = page ? page->properties() : QVariantMap();
    } else {
        auto source = MVXImageSource::sourceWithURL(url);
        if (!source)
            return unreadable(source.error().description);
        if ((*source)->imageCount() == 0)
            return unreadable(QStringLiteral("not an image that can be read"));
        properties = (*source)->propertiesAtIndex(0);
    }
    if (!(properties.value(kMVXImagePropertyPixelWidth).toDouble() > 0.0 &&
          properties.value(kMVXImagePropertyPixelHeight).toDouble() > 0.0))
        return unreadable(QStringLiteral("the image has no size that can be read"));
    return platform::ResultOk();
}

// A stated resolution in dots per inch, or none when the value is not a
// finite number above 0.
std::optional<double> statedResolution(const QVariant &value, double factor)
{
    bool ok = false;
    const double resolution = double(value.toFloat(&ok)) * factor;
    if (!ok || !std::isfinite(resolution) || resolution <= 0.0)
        return std::nullopt;
    return resolution;
}

// Medium date and time with seconds, in the user's locale; made once.
const QString &creationDateFormat()
{
    static const QString format = [] {
        const QLocale locale;
        QString time = locale.timeFormat(QLocale::LongFormat);
        time.remove(QLatin1Char('t')); // the time zone
        return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
    }();
    return format;
}

// An image of the candidate's file at `index`, not inserted: null when the
// page is not valid. The candidate's profile for the page is assigned.
std::unique_ptr<MVXImage> makeImage(const store::EntityDescription &entity, const MVXImportedImage &candidate,
                                    quint32 index, bool load)
{
    std::unique_ptr<MVXImage> image(static_cast<MVXImage *>(entity.instantiate().release()));
    image->setURL(candidate.url());
    // Indexes beyond the 32-bit page index fall back to page 0 like any
    // index beyond the file's pages.
    const qint32 page = index <= quint32(std::numeric_limits<qint32>::max()) ? qint32(index) : 0;
    if (!image->validatePropertiesAtIndex(page))
        return nullptr;
    const QString profile = candidate.profilePathForIndex(index);
    if (!profile.isEmpty())
        image->assignColorProfile(profile);
    if (load)
        image->loadImage();
    return image;
}

} // namespace

MVXImage::~MVXImage()
{
    MVXImageDecodeQueue::shared().cancel(this);
    MVXImageCache::sharedCache().remove(this);
}

QList<MVXImage *> MVXImage::insertImageInManagedObject(MVXImportedImage *candidate, store::ManagedObject *object)
{
    FOLVIO_ASSERT(object != nullptr && object->managedObjectContext() != nullptr, return {});
    store::ManagedObjectContext *context = object->managedObjectContext();
    QList<MVXImage *> images;
    for (std::unique_ptr<MVXImage> &image : imagesForCandidateInManagedObjectContext(candidate, context))
        images << context->insertObject(std::move(image));
    return images;
}

std::vector<std::unique_ptr<MVXImage>> MVXImage::imagesForCandidateInManagedObjectContext(
    MVXImportedImage *candidate, store::ManagedObjectContext *context)
{
    FOLVIO_ASSERT(candidate != nullptr, return {});
    FOLVIO_ASSERT(context != nullptr, return {});
    if (candidate->url().isEmpty())
        return {};
    if (!candidate->indexSet())
        candidate->setIndexSet(MVXImportedImage::IndexSet{0});
    const store::EntityDescription *entity = entityInManagedObjectContext(context);
    FOLVIO_ASSERT(entity != nullptr, return {});
    std::vector<std::unique_ptr<MVXImage>> images;
    for (const quint32 index : *candidate->indexSet()) {
        if (auto image = makeImage(*entity, *candidate, index, true))
            images.push_back(std::move(image));
    }
    return images;
}

std::unique_ptr<MVXImage> MVXImage::imageForManagedObjectContextLoadImage(const MVXImportedImage *candidate,
                                                                         store::ManagedObjectContext *context,
                                                                         bool loadImage)
{
    FOLVIO_CHECK(candidate != nullptr, "nil image", return nullptr);
    FOLVIO_ASSERT(context != nullptr, return nullptr);
    if (candidate->url().isEmpty())
        return nullptr;
    const store::EntityDescription *entity = entityInManagedObjectContext(context);
    FOLVIO_ASSERT(entity != nullptr, return nullptr);
    return makeImage(*entity, *candidate, 0, loadImage);
}

quint64 MVXImage::imageCountForURL(const QUrl &url)
{
    if (isPDFURL(url))
        return MVXPDFDocument(url).pageCount();
    auto source = MVXImageSource::sourceWithURL(url);
    return source ? quint64((*source)->imageCount()) : 0;
}

QUrl MVXImage::placeholderImageURL()
{
    static const bool initialised = (initImageResources(), true);
    Q_UNUSED(initialised);
    // Asked at every paint of every picture: parsed once.
    static const QUrl url(QStringLiteral("qrc:/images/QuestionMark.tiff"));
    return url;
}

MVXImage *MVXImage::insertCopy()
{
    readFetchedFile();
    const QUrl url = URL();
    FOLVIO_CHECK(!url.isEmpty(), "copying nil URL", return nullptr);
    store::ManagedObjectContext *context = managedObjectContext();
    FOLVIO_ASSERT(context != nullptr, return nullptr);
    MVXImage *copy = insertInManagedObjectContext(context);
    FOLVIO_ASSERT(copy != nullptr, return nullptr);
    // The stored locator goes along: validation replaces it only when it can
    // make a new one, so the copy of an image whose file is missing still
    // names the file.
    copy->setImageBookmark(imageBookmark());
    copy->setURL(url);
    if (!copy->validatePropertiesAtIndex(pageIndexValue())) {
        context->deleteObject(copy);
        return nullptr;
    }
    copy->loadImage();
    copy->assignColorProfile(colorProfile());
    return copy;
}

bool MVXImage::validatePropertiesAtIndex(qint32 index)
{
    const QUrl url = URL();
    if (url.isEmpty())
        return false;
    _fetchedFileUnread = false;
    _URL = url;
    // While the placeholder stands in, the stored locator and the page chosen
    // in the missing file stay as they are: they find that page once the file
    // is back. A locator is only replaced by a new one.
    const bool standIn = url == placeholderImageURL();
    if (!standIn) {
        const QByteArray bookmark = bookmarkForURL(url);
        if (!bookmark.isEmpty())
            setImageBookmark(bookmark);
    }

    qint64 pages = 0;
    const auto pageFor = [&pages, index, standIn] {
        if (standIn)
            return std::max(index, 0);
        return index >= 0 && index < pages ? index : 0;
    };
    if (isPDFImage()) {
        if (!pdfDocument)
            pdfDocument = std::make_shared<MVXPDFDocument>(url);
        pages = qint64(pdfDocument->pageCount());
        setPageIndexValue(pageFor());
        pdfPage = pdfDocument->pageAtIndex(quint64(pageIndexValue()));
        _properties = pdfPage ? pdfPage->properties() : QVariantMap();
        _metadataPending = false;
    } else {
        auto source = MVXImageSource::sourceWithURL(url);
        if (!source)
            qCInfo(lcFolvio, "image: %s", qUtf8Printable(source.error().description));
        pages = source ? (*source)->imageCount() : 0;
        setPageIndexValue(pageFor());
        _properties = source ? (*source)->pagePropertiesAtIndex(pageShown()) : QVariantMap();
        _metadataPending = !_properties.isEmpty();
    }
    _isMultiPage = pages > 1;
    return width() > 0.0 && height() > 0.0;
}

void MVXImage::loadImage()
{
    readFetchedFile();
    if (!_loadState)
        _loadState = std::make_shared<LoadState>();
    const quint64 generation = ++_loadState->latest;
    _loading = true;

    const QUrl url = URL();
    const int pageIndex = pageShown();
    const int side = _proxySide > 0 ? _proxySide : MVXImageCache::kProxyFirstSidePixels;
    const bool isPDF = isPDFImage();
    const std::shared_ptr<MVXPDFDocument> document = pdfDocument;
    const bool needsPage = isPDF && !pdfPage;
    const std::shared_ptr<LoadState> state = _loadState;
    const QPointer<MVXImage> guard(this);
    // The work reads only what it is handed here and writes nothing of the
    // image; the image may be gone by the time the result arrives.
    MVXImageDecodeQueue::shared().request(this, [=]() -> MVXImageDecodeQueue::Completion {
        QImage bitmap;
        std::shared_ptr<MVXPDFPage> page;
        if (generation == state->latest) {
            if (!isPDF)
                bitmap = decodeDisplayProxy(url, pageIndex, side);
            else if (needsPage && document)
                page = document->pageAtIndex(quint64(pageIndex));
        }
        return [guard, generation, bitmap, page] {
            if (guard)
                guard->handOver(generation, bitmap, page);
        };
    });
}

quint64 MVXImage::bitmapCount()
{
    return handedOverBitmaps;
}

void MVXImage::handOver(quint64 generation, const QImage &bitmap, const std::shared_ptr<MVXPDFPage> &page)
{
    if (generation != _loadState->latest)
        return;
    _loading = false;
    _bitmapStamp = ++handedOverBitmaps;
    MVXImageCache &cache = MVXImageCache::sharedCache();
    cache.insert(this, Slot::DisplayProxy, bitmap);
    // A file that gives no bitmap is not decoded again at every draw; a
    // replaced file is tried again.
    _decodeFailed = bitmap.isNull() && !isPDFImage();
    if (page) {
        pdfPage = page;
        _properties = page->properties();
        _metadataPending = false;
    }
    _colorCacheKey.reset();
    cache.remove(this, Slot::ColorManaged);
    platform::NotificationCenter::defaultCenter().post(MVXImageLoadedNotification, this);
    if (MVXDocument *document = owningDocument())
        platform::NotificationQueue::defaultQueue().enqueue(MVXImageRefreshNotification, document);
}

QUrl MVXImage::URL() const
{
    if (!_URL.isEmpty())
        return _URL;
    const QByteArray bookmark = imageBookmark();
    return bookmark.isEmpty() ? QUrl() : urlForBookmark(bookmark);
}

void MVXImage::setURL(const QUrl &url)
{
    if (url == _URL)
        return;
    _URL = url;
    // An opened PDF belongs to the URL it was opened from.
    pdfDocument.reset();
    pdfPage.reset();
}

bool MVXImage::isPlaceholderImage() const
{
    return URL() == placeholderImageURL();
}

qint32 MVXImage::pageShown() const
{
    readFetchedFile();
    return isPlaceholderImage() ? 0 : pageIndexValue();
}

bool MVXImage::isPDFImage() const
{
    return isPDFURL(URL());
}

QByteArray MVXImage::bookmarkForURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const auto bookmark = MVXImageBookmark::bookmarkForPath(url.toLocalFile());
    return bookmark ? bookmark->data() : QByteArray();
}

QUrl MVXImage::urlForBookmark(const QByteArray &bookmark)
{
    const auto locator = MVXImageBookmark::fromData(bookmark);
    if (!locator || locator->isStale())
        return placeholderImageURL();
    return QUrl::fromLocalFile(locator->path());
}

bool MVXImage::servesSide(const QImage &proxy, int side) const
{
    readFetchedFile();
    // The whole page is as large as the proxy gets.
    return !proxy.isNull()
        && (proxy.size() == QSize(int(width()), int(height())) || std::max(proxy.width(), proxy.height()) >= side);
}

QImage MVXImage::displayProxy(const QSizeF &size)
{
    const QImage proxy = MVXImageCache::sharedCache().find(this, Slot::DisplayProxy);
    const int wanted = proxySideFor(size);
    const bool tooSmall = !proxy.isNull() && !servesSide(proxy, wanted);
    // Decoded when first drawn (an opened document decodes nothing until its
    // pages are shown), again when the cache let it go, larger when drawn larger.
    if (((proxy.isNull() && !_decodeFailed) || tooSmall) && !isLoading()) {
        _proxySide = wanted;
        loadImage();
    }
    return proxy;
}

bool MVXImage::hasDisplayProxyForSize(const QSizeF &size) const
{
    readFetchedFile();
    if (isPDFImage() || _decodeFailed)
        return true;
    return servesSide(MVXImageCache::sharedCache().peek(this, Slot::DisplayProxy), proxySideFor(size));
}

void MVXImage::decodeDisplayProxiesNow(const QList<QPair<MVXImage *, QSizeF>> &pictures)
{
    struct Decode
    {
        MVXImage *image = nullptr;
        quint64 generation = 0;
        QUrl url;
        int page = 0;
        int side = 0;
        QImage bitmap;
    };
    // One decode per image, at the largest size asked of it.
    std::vector<Decode> decodes;
    QSet<const MVXImage *> decoded;
    for (const auto &[image, size] : pictures) {
        if (!image)
            continue;
        image->readFetchedFile();
        if (image->isPDFImage() || image->_decodeFailed || !isAllowedSize(size))
            continue;
        const int wanted = proxySideFor(size);
        if (image->servesSide(MVXImageCache::sharedCache().find(image, Slot::DisplayProxy), wanted))
            continue;
        image->_proxySide = std::max(image->_proxySide, wanted);
        if (!decoded.contains(image)) {
            decoded.insert(image);
            decodes.emplace_back().image = image;
        }
    }
    for (Decode &decode : decodes) {
        MVXImage &image = *decode.image;
        if (!image._loadState)
            image._loadState = std::make_shared<LoadState>();
        decode.generation = ++image._loadState->latest;
        MVXImageDecodeQueue::shared().cancel(&image);
        image._loading = true;
        decode.url = image.URL();
        decode.page = image.pageShown();
        decode.side = image._proxySide;
    }
    // The decodes read only what they were handed; the calling thread takes
    // part and nothing else runs on it until all are done.
    platform::runTasksTakingPart(int(decodes.size()), [&decodes](int index) {
        Decode &decode = decodes[size_t(index)];
        decode.bitmap = decodeDisplayProxy(decode.url, decode.page, decode.side);
    });
    for (const Decode &decode : decodes)
        decode.image->handOver(decode.generation, decode.bitmap, nullptr);
}

QImage MVXImage::imageRefForSize(const QSizeF &size)
{
    readFetchedFile();
    if (!isAllowedSize(size))
        return {};
    if (isPDFImage())
        return pdfPage ? pdfPage->imageRefForSize(size) : QImage();
    return displayProxy(size);
}

QImage MVXImage::imageRefForSizeColorSpaceRenderingIntentBlackPointCompensationSoftproof(
    const QSizeF &size, const QByteArray &outputColorSpace, qint64 intent, bool bpc, bool softproof)
{
    FOLVIO_ASSERT(!outputColorSpace.isEmpty(), return {});
    if (!isAllowedSize(size))
        return {};
    readFetchedFile();
    MVXImageCache &cache = MVXImageCache::sharedCache();
    const ColorCacheKey key{outputColorSpace, intent, bpc, softproof};
    const bool isPDF = isPDFImage();
    // Asked first, so that a proxy too small for `size` is decoded larger.
    const QImage proxy = isPDF ? QImage() : displayProxy(size);
    QImage managed = cache.find(this, Slot::ColorManaged);
    const bool stale = managed.isNull() || _colorCacheKey != key ||
                       (isPDF && managed.size() != QSize(int(size.width()), int(size.height())));
    if (stale) {
        cache.remove(this, Slot::ColorManaged);
        _colorCacheKey = key;
        const QImage source = isPDF ? (pdfPage ? pdfPage->imageRefForSize(size) : QImage()) : proxy;
        managed = source.isNull() ? QImage()
                                  : MVXCMMTransform::newTransformedImage(source, inputColorSpace(), outputColorSpace,
                                                                         intent, bpc, softproof);
        cache.insert(this, Slot::ColorManaged, managed);
    }
    return managed.isNull() ? imageRefForSize(size) : managed;
}

QImage MVXImage::newFullResolutionImageForSize(const QSizeF &size) const
{
    readFetchedFile();
    if (!isAllowedSize(size))
        return {};
    if (isPDFImage()) {
        // A page of its own, so the screen's rendering stays cached.
        const auto page = pdfDocument ? pdfDocument->pageAtIndex(quint64(pageIndexValue())) : nullptr;
        return page ? page->imageRefForSize(size) : QImage();
    }
    auto source = MVXImageSource::sourceWithURL(URL());
    if (!source) {
        qCWarning(lcFolvio, "image not decoded: %s", qUtf8Printable(source.error().description));
        return {};
    }
    auto bitmap = (*source)->compactImageAtIndex(pageShown(),
                                                 QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
    if (!bitmap) {
        qCWarning(lcFolvio, "image not decoded: %s", qUtf8Printable(bitmap.error().description));
        return {};
    }
    return *bitmap;
}

std::unique_ptr<MVXFrameDecode> MVXImage::newFullResolutionDecodeForSize(const QSizeF &size,
                                                                         QImage::Format format) const
{
    readFetchedFile();
    if (!isAllowedSize(size) || isPDFImage())
        return nullptr;
    auto source = MVXImageSource::sourceWithURL(URL());
    if (!source)
        return nullptr;
    auto decode = MVXFrameDecode::open(std::move(source.value()), pageShown(),
                                       QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), format);
    if (!decode || !decode->ok())
        return nullptr;
    return std::move(decode->value());
}

QByteArray MVXImage::inputColorSpace() const
{
    const QString path = colorProfile();
    if (path.isEmpty())
        return {};
    auto data = MVXColorUtils::readProfileFile(path);
    if (!data) {
        qCWarning(lcFolvio, "assigned profile not used: %s", qUtf8Printable(data.error().description));
        return {};
    }
    return *data;
}

void MVXImage::assignColorProfile(const QString &path)
{
    // An empty path and no profile are the same: nothing to do.
    if (colorProfile() == path)
        return;
    applyColorProfile(path);
    MVXModelUndo::setActionName(this, "Assign Color Profile");
    // Each placement registers its announcement with undo itself.
    for (MVXImageContent *content : imageContents())
        content->sendImageContentChanged();
}

void MVXImage::applyColorProfile(const QString &path)
{
    MVXModelUndo::registerUndo(this, [this, old = colorProfile()] { applyColorProfile(old); });
    {
        // The step registered above restores the path and announces it, in
        // this order, on undo and on redo alike.
        const store::UndoRegistrationBlocker blocker(managedObjectContext());
        setColorProfile(path);
    }
    profileUpdate();
}

void MVXImage::profileUpdate()
{
    _colorCacheKey.reset();
    MVXImageCache::sharedCache().remove(this, Slot::ColorManaged);
    if (MVXDocument *document = owningDocument())
        platform::NotificationCenter::defaultCenter().post(MVXImageInfoRefreshNotification, document);
}

platform::Result<void> MVXImage::replaceWithURL(const QUrl &url)
{
    const QUrl current = URL();
    FOLVIO_CHECK(!current.isEmpty(), "replacing nil URL",
                 return platform::Error({kErrorDomain, NoFile, QStringLiteral("replacing nil URL")}));
    FOLVIO_CHECK(!url.isEmpty(), "replacing with nil URL",
                 return platform::Error({kErrorDomain, NoFile, QStringLiteral("replacing with nil URL")}));
    if (url == current)
        return platform::ResultOk();
    readFetchedFile();
    if (auto readable = checkReadable(url); !readable)
        return readable.error();
    replaceFile(url, 0, true);
    MVXModelUndo::setActionName(this, "Change Image");
    return platform::ResultOk();
}

void MVXImage::replaceFile(const QUrl &url, qint32 pageIndex, bool refit)
{
    // Registered before anything is stored: undo runs it after the stored
    // values (locator, page, placements) are back, redo before they are set
    // again, so both see the values they expect.
    MVXModelUndo::registerUndo(this, [this, oldURL = URL(), oldPage = pageIndexValue(), refit] {
        replaceFile(oldURL, oldPage, !refit);
    });
    setURL(url);
    dropBitmaps();
    validatePropertiesAtIndex(pageIndex);
    loadImage();

    MVXDocument *document = owningDocument();
    if (refit) {
        const bool rotateToFit = document && document->rotateToFitValue();
        const bool scaleToFit = document && document->scaleToFitValue();
        for (MVXImageContent *content : imageContents()) {
            if (const MVXCell *cell = content->cell())
                content->fitInRectRotateForBetterFitCropToFitForceReset(cell->frame(), rotateToFit, scaleToFit, true);
        }
    }
    if (document) {
        platform::NotificationCenter::defaultCenter().post(MVXDocumentRedrawNotification, document);
        platform::NotificationQueue::defaultQueue().enqueue(MVXImageRefreshNotification, document);
    }
}

void MVXImage::dropBitmaps()
{
    MVXImageCache::sharedCache().remove(this);
    _colorCacheKey.reset();
    _decodeFailed = false;
}

const QVariantMap &MVXImage::allProperties() const
{
    readFetchedFile();
    if (_metadataPending) {
        _metadataPending = false;
        if (auto source = MVXImageSource::sourceWithURL(URL()))
            (*source)->addMetadata(_properties);
        else
            qCInfo(lcFolvio, "image metadata not read: %s", qUtf8Printable(source.error().description));
    }
    return _properties;
}

double MVXImage::width() const
{
    readFetchedFile();
    return double(_properties.value(kMVXImagePropertyPixelWidth).toFloat());
}

double MVXImage::height() const
{
    readFetchedFile();
    return double(_properties.value(kMVXImagePropertyPixelHeight).toFloat());
}

QString MVXImage::colorModel() const
{
    return allProperties().value(kMVXImagePropertyColorModel).toString();
}

QString MVXImage::embeddedProfileName() const
{
    return allProperties().value(kMVXImagePropertyProfileName).toString();
}

QString MVXImage::filename() const
{
    const QUrl url = URL();
    if (url.isEmpty())
        return {};
    if (url == placeholderImageURL())
        return QCoreApplication::translate("Localizable", "Image not found");
    readFetchedFile();
    const QString name = url.fileName();
    if (pdfPage && !pdfPage->label().isEmpty())
        return QStringLiteral("%1 (%2)").arg(name, pdfPage->label());
    return name;
}

QString MVXImage::creationDate() const
{
    const QUrl url = URL();
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    // Not every file system records when a file was made; the time it was
    // last written is then the closest there is.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    if (!created.isValid())
        return {};
    return QLocale().toString(created, creationDateFormat());
}

QSizeF MVXImage::originalSizeWithDefaultDPI(double defaultDPI) const
{
    FOLVIO_ASSERT(std::isfinite(defaultDPI) && defaultDPI > 0.0, defaultDPI = 72.0);
    const double fallback = isPDFImage() ? 72.0 : defaultDPI;
    std::optional<double> stated;
    QVariant value = readMetaData(kMVXImagePropertyDPIWidth);
    if (!value.isValid())
        value = readMetaData(kMVXImagePropertyTIFFXResolution);
    if (value.isValid()) {
        stated = statedResolution(value, 1.0);
    } else if (const QVariant perMetre = readMetaData(kMVXImagePropertyPNGXPixelsPerMeter); perMetre.isValid()) {
        stated = statedResolution(perMetre, 2.54 / 100.0);
    }
    // 72 dpi is what programs write when they know nothing better.
    const double resolution = stated && *stated != 72.0 ? *stated : fallback;
    return QSizeF(width() / resolution * 72.0, height() / resolution * 72.0);
}

QVariant MVXImage::readMetaData(const QString &key) const
{
    const QVariantMap &properties = allProperties();
    if (const auto found = properties.constFind(key); found != properties.constEnd())
        return *found;
    for (const QString &dictionary :
         {kMVXImagePropertyExifDictionary, kMVXImagePropertyTIFFDictionary, kMVXImagePropertyPNGDictionary}) {
        const QVariantMap map = properties.value(dictionary).toMap();
        if (const auto found = map.constFind(key); found != map.constEnd())
            return *found;
    }
    return {};
}

QRectF MVXImage::rectForFrame(const QRectF &frame) const
{
    const double w = width();
    const double h = height();
    if (!(w > 0.0 && h > 0.0))
        return {};
    if (w > h) {
        const double fittedHeight = h * frame.width() / w;
        return QRectF(0.0, (frame.height() - fittedHeight) / 2.0, frame.width(), fittedHeight);
    }
    const double fittedWidth = w * frame.height() / h;
    return QRectF((frame.width() - fittedWidth) / 2.0, 0.0, fittedWidth, frame.height());
}

QList<MVXImageContent *> MVXImage::sortedImageContents() const
{
    QList<MVXImageContent *> contents = imageContents();
    std::stable_sort(contents.begin(), contents.end(), [](const MVXImageContent *a, const MVXImageContent *b) {
        if (a->yValue() != b->yValue())
            return a->yValue() < b->yValue();
        return a->xValue() < b->xValue();
    });
    return contents;
}

MVXDocument *MVXImage::owningDocument() const
{
    const MVXSection *owner = section();
    return owner ? owner->document() : nullptr;
}

void MVXImage::readFetchedFile() const
{
    if (!_fetchedFileUnread)
        return;
    _fetchedFileUnread = false;
    // Refreshing the locator and the page of a fetched image is no user's step.
    auto *self = const_cast<MVXImage *>(this);
    const store::UndoRegistrationBlocker blocker(self->managedObjectContext());
    self->validatePropertiesAtIndex(pageIndexValue());
}

void MVXImage::awakeFromResurrection()
{
    loadImage();
}

void MVXImage::willTurnIntoFault()
{
    // A deleted image keeps no bitmaps, and decodes on their way are dropped.
    if (_loadState)
        ++_loadState->latest;
    MVXImageDecodeQueue::shared().cancel(this);
    _loading = false;
    dropBitmaps();
}
