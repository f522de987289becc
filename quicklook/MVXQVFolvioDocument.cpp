/*
 * Reads the page previews of a document without writing to it. open() checks the path, opens a
 * read-only context and wraps it; the constructor then looks up the Document object once.
 * previewData() walks its sections and their pages for the encoded bytes, which previewImages()
 * decodes in full and thumbnail() only for the first entry.
 */
#include "MVXQVFolvioDocument.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Previews are page-sized thumbnails; a far larger image is not one.
constexpr int kMaxPreviewPixels = 64 * 1024 * 1024;

// A value that does not convert to a list gives an empty one, so loops over the result simply do
// nothing.
QList<store::ManagedObject *> related(const store::ManagedObject *object, const QString &key)
{
    return object->valueForKey(key).value<QList<store::ManagedObject *>>();
}

} // namespace

MVXQVFolvioDocument::MVXQVFolvioDocument(std::unique_ptr<store::ManagedObjectContext> context)
    : _context(std::move(context))
{
    // Null when the file has no Document object; previewData() then returns an empty list.
    _document = _context->fetchObjects(QStringLiteral("Document")).value(0);
}

MVXQVFolvioDocument::~MVXQVFolvioDocument() = default;
MVXQVFolvioDocument::MVXQVFolvioDocument(MVXQVFolvioDocument &&) noexcept = default;

platform::Result<MVXQVFolvioDocument> MVXQVFolvioDocument::open(const QString &path)
{
    // A FIFO or a device must never reach SQLite, whose open would block or
    // read something that is no file.
    if (platform::RegularFile regular(path); !regular.isOpen())
        return platform::Error{MVXThumbnailerErrorDomain, 1, QStringLiteral("Cannot open %1: %2").arg(path, regular.reason())};
    auto context = store::ManagedObjectContext::open(gen::documentModel(), path,
                                                     store::ManagedObjectContext::OpenMode::ReadOnly);
    if (!context)
        return context.error();
    return MVXQVFolvioDocument(std::move(context.value()));
}

QList<QByteArray> MVXQVFolvioDocument::previewData() const
{
    QList<QByteArray> previews;
    if (!_document)
        return previews;
    for (const store::ManagedObject *section : related(_document, QStringLiteral("sections"))) {
        for (const store::ManagedObject *page : related(section, QStringLiteral("pages"))) {
            const QByteArray preview = page->valueForKey(QStringLiteral("preview")).toByteArray();
            // Pages without a preview are skipped, so positions in the result are not page
            // numbers: three pages with the second lacking one give two entries.
            if (!preview.isEmpty())
                previews.append(preview);
        }
    }
    return previews;
}

QList<QImage> MVXQVFolvioDocument::previewImages() const
{
    QList<QImage> images;
    for (const QByteArray &data : previewData()) {
        if (auto image = decodePreview(data))
            images.append(*image);
    }
    return images;
}

std::optional<QImage> MVXQVFolvioDocument::thumbnail() const
{
    const QList<QByteArray> previews = previewData();
    if (previews.isEmpty())
        return std::nullopt;
    // If the first preview does not decode there is no thumbnail; later ones are not tried.
    return decodePreview(previews.first());
}

std::optional<QImage> MVXQVFolvioDocument::decodePreview(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    reader.setDecideFormatFromContent(false);
    // Asked before read(), so that an oversized image is refused before its pixels are decoded.
    const QSize size = reader.size();
    // The product is taken in 64 bits, as 65536 x 65536 would overflow an int. 8192 x 8192 is
    // exactly the limit and still passes.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPreviewPixels)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
