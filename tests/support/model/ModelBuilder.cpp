/*
 * Builds document-model objects for tests in one context and on demand: the document is inserted
 * at the first request, and its current section receives the pages, images and layouts. Objects
 * are mostly added through build, which blocks undo registration and then flushes the notification
 * queue, so that tests start from a settled model. inStep instead groups a change into one undo
 * step. Image files are written to the builder's own folder and imported from there.
 */
#include "ModelBuilder.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "platform/Assert.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QImage>

ModelBuilder::ModelBuilder() : _context(std::make_unique<store::ManagedObjectContext>(gen::documentModel()))
{
    _undo.setGroupsByEvent(false);
    _context->setUndoManager(&_undo);
}

// The context goes first: its objects' undo actions point at them.
ModelBuilder::~ModelBuilder()
{
    _context.reset();
}

void ModelBuilder::inStep(const std::function<void()> &change)
{
    const platform::UndoGroup step(&_undo);
    change();
}

void ModelBuilder::build(const std::function<void()> &steps)
{
    {
        // The inner braces end the blocker before the flush, so queued notifications are delivered
        // after it is gone.
        const store::UndoRegistrationBlocker blocker(_context.get());
        steps();
    }
    platform::NotificationQueue::defaultQueue().flush();
}

MVXDocument *ModelBuilder::document()
{
    if (!_document)
        build([this] { _document = MVXDocument::insertInManagedObjectContext(_context.get()); });
    return _document;
}

MVXSection *ModelBuilder::section()
{
    return document()->currentSection();
}

MVXPage *ModelBuilder::page(qsizetype index)
{
    // Fetched before build, because the first call may itself run build to insert the document;
    // this way the two do not nest.
    MVXSection *owner = section();
    build([&] {
        // Adds as many pages as are missing: index 2 in a section with one page adds two.
        while (owner->pages().size() <= index)
            owner->addPageAtIndex(MVXPage::insertInManagedObjectContext(_context.get()), -1);
    });
    return owner->pages().at(index);
}

void ModelBuilder::setPageSize(const QSizeF &size)
{
    MVXDocument *doc = document();
    build([&] { doc->setPageSize(size); });
}

void ModelBuilder::setPrintingMargins(const MVXEdgeInsets &margins)
{
    document()->setPrintingMargins(margins);
}

MVXLayout *ModelBuilder::setLayoutKind(const QString &kind)
{
    return setLayout({{QStringLiteral("kind"), kind}});
}

MVXLayout *ModelBuilder::useLayoutTemplate(const QString &identifier)
{
    const MVXLayout *shared = MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier(identifier);
    if (!shared)
        return nullptr;
    // The found layout belongs to the shared manager, so the section gets a copy made in this
    // context.
    MVXLayout *layout = shared->copyToManagedObjectContext(_context.get());
    // Runs as an undo step, unlike setLayout, which goes through build.
    inStep([&] { section()->setLayout(layout); });
    return layout;
}

MVXLayout *ModelBuilder::setLayout(const QVariantMap &values)
{
    MVXSection *owner = section();
    MVXLayout *layout = nullptr;
    build([&] {
        platform::Result<MVXLayout *> made = MVXLayout::insertInManagedObjectContextWithValues(_context.get(), values);
        // The return leaves only the lambda; the method then returns the layout that is still
        // null.
        FOLVIO_CHECK(made, "no layout of that kind", return);
        layout = made.value();
        owner->setLayout(layout);
    });
    return layout;
}

MVXImage *ModelBuilder::addImage(const QSize &pixels)
{
    return addImageFromFile(imageFile(pixels));
}

MVXImage *ModelBuilder::addImageFromFile(const QString &path)
{
    MVXSection *owner = section();
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
    MVXImage *image = nullptr;
    build([&] {
        std::unique_ptr<MVXImage> made =
            MVXImage::imageForManagedObjectContextLoadImage(&candidate, _context.get(), false);
        FOLVIO_CHECK(made, "the test image file is not readable", return);
        // Ownership passes to the context; callers get a plain pointer that they must not delete.
        image = _context->insertObject(std::move(made));
        owner->addImageAtIndex(image, -1);
    });
    return image;
}

MVXCell *ModelBuilder::addCell(MVXPage *page, const QRectF &frame, MVXImage *image, double rotation)
{
    MVXCell *cell = nullptr;
    build([&] {
        cell = MVXCell::insertInManagedObjectContext(_context.get());
        page->addCell(cell);
        // z is the page's cell count with this cell included: 1 for the first cell, 2 for the
        // second. The frame must be set before the image is fitted, which reads it back.
        cell->setFrameAndRotationAndZ(frame, rotation, qint32(page->cells().size()));
        if (image) {
            MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(_context.get());
            content->setImage(image);
            content->fitInRectRotateForBetterFitCropToFitForceReset(cell->frame(), false, false, false);
            cell->setImageContent(content);
        }
    });
    return cell;
}

MVXImage *ModelBuilder::addPdfPage(const QSizeF &points)
{
    // The number of files so far makes the name unique, and the insert below raises it. PNGs count
    // too: after one of them the first PDF is page1.pdf.
    const QString path = _files.filePath(QStringLiteral("page%1.pdf").arg(_imageFiles.size()));
    _imageFiles.insert(path, path);
    {
        // The braces destroy the painter and then the writer, which completes the PDF before it is
        // imported.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::black);
    }
    return addImageFromFile(path);
}

QString ModelBuilder::imageFile(const QSize &pixels)
{
    const QString name = QStringLiteral("%1x%2.png").arg(pixels.width()).arg(pixels.height());
    // Images of the same size share one file.
    if (const auto it = _imageFiles.constFind(name); it != _imageFiles.cend())
        return *it;
    const QString path = _files.filePath(name);
    // One bit a pixel: large pixel sizes stay quick to write.
    QImage bitmap(pixels, QImage::Format_Mono);
    bitmap.fill(1);
    // A failed save returns a null string and is not remembered, so the next call tries again.
    FOLVIO_CHECK(bitmap.save(path, "PNG"), "cannot write a test image", return QString());
    _imageFiles.insert(name, path);
    return path;
}
