/*
 * Puts PDF documents and bitmap files behind one page interface, so that callers ask for titles,
 * properties and images without knowing which kind they hold. open() chooses the implementation
 * from the file name alone, and each object keeps its document or source for as long as it lives.
 * Failures are not reported: they come back as a count of 0, an empty map or a null image.
 */
#include "widgets/import/MVXImportFile.h"

#include "document/image/MVXImageSource.h"
#include "document/pdf/MVXPDFDocument.h"
#include "document/pdf/MVXPDFPage.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

class PDFImportFile final : public MVXImportFile
{
public:
    explicit PDFImportFile(const QUrl &url) : _document(url) {}

    quint64 pageCount() const override { return _document.pageCount(); }

    QString pageTitle(quint64 index) const override
    {
        const std::unique_ptr<MVXPDFPage> page = _document.pageAtIndex(index);
        // A page that cannot be loaded is titled like one without a label: index 0 gives "1".
        const QString label = page ? page->label() : QString();
        return label.isEmpty() ? QString::number(index + 1) : label;
    }

    QVariantMap properties(quint64 index) override
    {
        const std::unique_ptr<MVXPDFPage> page = _document.pageAtIndex(index);
        return page ? page->properties() : QVariantMap();
    }

    QImage image(quint64 index, QSize size) override
    {
        const std::unique_ptr<MVXPDFPage> page = _document.pageAtIndex(index);
        if (!page || size.isEmpty())
            return {};
        // The page's size in whole points, as newPageImageAtScale() counts it.
        const QSizeF seen = page->sizeForBox(MVXPDFPage::Box::CropBox);
        const double width = std::floor(seen.width());
        const double height = std::floor(seen.height());
        // Written as a negated test so that NaN is turned away too. A side under one point floors
        // to 0 and would be a divisor below.
        if (!(width >= 1.0 && height >= 1.0))
            return {};
        // The smaller ratio makes both sides fit. A page of 612 x 792 points in a size of 256 x
        // 256 gives 0.418 and 0.323, so 0.323 is used and the image is about 198 x 256.
        const double scale = std::min(size.width() / width, size.height() / height);
        return page->newPageImageAtScale(scale, false);
    }

private:
    const MVXPDFDocument _document;
};

class BitmapImportFile final : public MVXImportFile
{
public:
    explicit BitmapImportFile(const QUrl &url)
    {
        // On failure _source stays null, pageCount() then gives 0 and isPage() refuses every
        // index, so the other methods never reach the null pointer.
        if (auto source = MVXImageSource::sourceWithURL(url))
            _source = std::move(source).value();
    }

    quint64 pageCount() const override { return _source ? quint64(_source->imageCount()) : 0; }

    QString pageTitle(quint64 index) const override { return QString::number(index + 1); }

    QVariantMap properties(quint64 index) override
    {
        return isPage(index) ? _source->propertiesAtIndex(int(index)) : QVariantMap();
    }

    QImage image(quint64 index, QSize size) override
    {
        // isPage() has to come first: it covers the missing source as well as the range, before
        // the index is narrowed to int.
        if (!isPage(index) || size.isEmpty())
            return {};
        const platform::Result<QImage> image = _source->imageAtIndex(int(index), size);
        return image ? *image : QImage();
    }

private:
    bool isPage(quint64 index) const { return index < pageCount(); }

    std::unique_ptr<MVXImageSource> _source;
};

} // namespace

std::unique_ptr<MVXImportFile> MVXImportFile::open(const QUrl &url)
{
    if (QFileInfo(url.path()).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return std::make_unique<PDFImportFile>(url);
    return std::make_unique<BitmapImportFile>(url);
}
