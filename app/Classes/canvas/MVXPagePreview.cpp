#include "canvas/MVXPagePreview.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "views/MVXPageView.h"
#include "views/cells/MVXImageView.h"

#include "MOGenerated/MVXTextContent.h"

#include "platform/Dispatch.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

MVXPagePreview::MVXPagePreview(Inputs inputs) : _inputs(std::move(inputs))
{
}

MVXPagePreview::~MVXPagePreview() = default;

void MVXPagePreview::setPage(MVXPage *page)
{
    if (page != _page)
        _current.reset();
    _page = page;
}

QImage MVXPagePreview::pageThumbnail(const QSize &bounds) const
{
    QImage image;
    // Drawn where the views live; a print thread waits for it.
    platform::performOnMainThreadAndWait([&] {
        MVXPageView *view = _inputs.pageView();
        if (!view)
            return;
        _inputs.loadCells();
        const std::optional<bool> restore = view->prepareView();
        image = view->thumbnailImage(bounds);
        view->restoreView(restore);
    });
    return image;
}

void MVXPagePreview::saveThumbnail()
{
    if (const std::optional<Pictures> lacking = picturesForNewPreview()) {
        MVXImage::decodeDisplayProxiesNow(*lacking);
        storeNewPreview();
    }
}

std::optional<MVXPagePreview::Pictures> MVXPagePreview::picturesForNewPreview()
{
    // The stored preview stays as long as it is still the page: a save
    // draws only the pages changed since the last one, and makes no cells of
    // a page not shown since the document opened.
    if (!_page || (!_page->preview().isEmpty() && !pageChangedSinceSave()))
        return std::nullopt;
    // The preview draws the page at 72 dpi: a picture's size in points is its size in pixels.
    Pictures lacking;
    for (const MVXImageView *view : _inputs.pictureViews()) {
        MVXImage *image = view ? view->image() : nullptr;
        if (image && !image->hasDisplayProxyForSize(view->bounds().size()))
            lacking.append({image, view->bounds().size()});
    }
    return lacking;
}

void MVXPagePreview::storeNewPreview()
{
    QImage image = pageThumbnail();
    if (image.isNull() || !_page)
        return;
    // Long roll pages would exceed what JPEG can hold and take a lot of room:
    // previews are kept to a bounded size (readers take the size from the file).
    if (std::max(image.width(), image.height()) > maxPreviewSide)
        image = image.scaled(maxPreviewSide, maxPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: the paper is white, so is what lies around it.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    MVXPageThumbnailWriter::storePageThumbnail(_page, flat);
}

QImage MVXPagePreview::currentPicture(const QSize &size, double devicePixelRatio)
{
    if (!_page)
        return {};
    if (_current && _current->size == size && _current->devicePixelRatio == devicePixelRatio
        && !changedSince(_current->sources))
        return _current->picture;
    // Taken before the drawing: a picture decoded while it runs has the page
    // drawn again next time.
    const Sources sources = currentSources();
    const QSize bounds = size * devicePixelRatio;
    // A page unchanged since the save shows its stored preview: its pictures
    // are not decoded for it.
    QImage picture = savedPreview(bounds);
    if (picture.isNull())
        picture = pageThumbnail(bounds);
    if (picture.isNull()) {
        // No view draws the page yet: nothing to keep.
        _current.reset();
        return picture;
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    _current = Current{picture, size, devicePixelRatio, sources};
    return picture;
}

MVXPagePreview::Sources MVXPagePreview::currentSources() const
{
    const MVXSection *section = _page->section();
    const MVXDocument *document = section ? section->document() : nullptr;
    const store::ManagedObjectContext *context = _page->managedObjectContext();
    return {context ? context->changeCount() : 0, MVXImage::bitmapCount(),
            document ? document->printingMargins() : MVXEdgeInsets{}};
}

bool MVXPagePreview::changedSince(const Sources &sources) const
{
    const Sources now = currentSources();
    if (now.margins != sources.margins)
        return true;
    // While nothing changed anywhere, the page is not walked.
    if (now.changeCount != sources.changeCount
        && anyObjectShown([&](const store::ManagedObject &o) { return o.changeStamp() > sources.changeCount; }))
        return true;
    if (now.bitmapCount == sources.bitmapCount)
        return false;
    for (const MVXCell *cell : _page->cells()) {
        const MVXImageContent *content = cell->imageContent();
        const MVXImage *image = content ? content->image() : nullptr;
        if (image && image->bitmapStamp() > sources.bitmapCount)
            return true;
    }
    return false;
}

bool MVXPagePreview::anyObjectShown(const std::function<bool(const store::ManagedObject &)> &test) const
{
    const auto holds = [&test](const store::ManagedObject *object) { return object && test(*object); };
    const MVXSection *section = _page->section();
    const MVXDocument *document = section ? section->document() : nullptr;
    if (holds(_page) || holds(section) || (section && holds(section->border())) || holds(document)
        || (document && holds(document->printInfo())))
        return true;
    for (const MVXCell *cell : _page->cells()) {
        const MVXImageContent *content = cell->imageContent();
        if (holds(cell) || holds(cell->border()) || holds(cell->textContent()) || holds(content)
            || (content && holds(content->image())))
            return true;
    }
    return false;
}

bool MVXPagePreview::pageChangedSinceSave() const
{
    return anyObjectShown([](const store::ManagedObject &o) { return o.hasUnsavedChanges(); });
}

QImage MVXPagePreview::savedPreview(const QSize &bounds) const
{
    if (!_page || pageChangedSinceSave())
        return {};
    QByteArray jpeg = _page->preview();
    if (jpeg.isEmpty())
        return {};
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize stored = reader.size();
    // The stored size comes from the document file: what this application
    // never writes is not decoded.
    if (stored.isEmpty() || std::max(stored.width(), stored.height()) > maxPreviewSide)
        return {};
    if (bounds.isValid())
        reader.setScaledSize(stored.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}
