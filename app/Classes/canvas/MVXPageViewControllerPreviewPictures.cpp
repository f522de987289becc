// What the page preview needs of the page's pictures.
#include "canvas/MVXPageViewController.h"

#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"

#include "MOGenerated/MVXTextContent.h"

#include <QBuffer>
#include <QImageReader>
#include <QPair>

#include <algorithm>

namespace {

bool changedSinceSave(const store::ManagedObject *object)
{
    return object && object->hasUnsavedChanges();
}

} // namespace

bool MVXPageViewController::pageChangedSinceSave() const
{
    const MVXSection *section = _page->section();
    const MVXDocument *document = section ? section->document() : nullptr;
    if (changedSinceSave(_page) || changedSinceSave(section) || (section && changedSinceSave(section->border()))
        || changedSinceSave(document) || (document && changedSinceSave(document->printInfo())))
        return true;
    for (const MVXCell *cell : _page->cells()) {
        const MVXImageContent *content = cell->imageContent();
        if (changedSinceSave(cell) || changedSinceSave(cell->border()) || changedSinceSave(cell->textContent())
            || changedSinceSave(content) || (content && changedSinceSave(content->image())))
            return true;
    }
    return false;
}

bool MVXPageViewController::preparePreviewPictures()
{
    // A page whose cells still wait has not been shown since the document
    // opened: its stored preview stays as long as it is still the page.
    if (_cellsWaiting && !_page->preview().isEmpty() && !pageChangedSinceSave())
        return false;
    // The preview draws the page at 72 dpi: a picture's size in points is its size in pixels.
    QList<QPair<MVXImage *, QSizeF>> missing;
    for (const MVXCellViewController *cell : cells().inZOrder()) {
        const MVXImageViewController *picture = cell->imageController();
        const MVXImageView *view = picture ? picture->imageView() : nullptr;
        MVXImage *image = view ? view->image() : nullptr;
        if (image && !image->hasDisplayProxyForSize(view->bounds().size()))
            missing.append({image, view->bounds().size()});
    }
    if (missing.isEmpty())
        return true;
    if (!_page->preview().isEmpty() && !pageChangedSinceSave())
        return false;
    for (const auto &[image, pixels] : std::as_const(missing))
        image->decodeDisplayProxyNow(pixels);
    return true;
}

QImage MVXPageViewController::savedPreview(const QSize &bounds) const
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
