/*
 * Encodes a page image as JPEG in memory and sets it on the page only after the encoding
 * succeeded, so a failure keeps the old preview.
 */
#include "MVXPageThumbnailWriter.h"

#include "document/model/MVXPage.h"

#include "platform/Assert.h"

#include <QBuffer>
#include <QImage>

bool MVXPageThumbnailWriter::storePageThumbnail(MVXPage *page, const QImage &thumbnail)
{
    FOLVIO_ASSERT(page, return false);
    if (thumbnail.isNull())
        return false;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "JPEG"))
        return false;
    page->setPreview(jpeg);
    return true;
}
