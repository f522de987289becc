/*
 * Tests a path by opening it with the document's own PDF or bitmap reader.
 */
#include "document/image/MVXImageFileCheck.h"

#include "document/image/MVXImageSource.h"
#include "document/pdf/MVXPDFDocument.h"

#include <QFileInfo>
#include <QUrl>

bool MVXImageFileCheck::decodesAsImageOrPDF(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return MVXPDFDocument(url).pageCount() > 0;
    auto source = MVXImageSource::sourceWithURL(url);
    // Fitting into 64 x 64 keeps the test picture small; an unopened source ends the check first.
    return source && (*source)->imageCount() > 0 && bool((*source)->imageAtIndex(0, QSize(64, 64)));
}
