/*
 * Turns the page previews stored in a document into one scaled PNG or a PDF with a page per
 * preview. run() parses and checks the arguments before a file is touched, then hands over to
 * writeThumbnail() or writePreview(). Both open the document, take its decoded previews and pass
 * failures back as a platform::Result, whose description run() prints to stderr. Output goes
 * through a QSaveFile, so the target path changes only at commit().
 */
#include "MVXThumbnailer.h"

#include "MVXQVFolvioDocument.h"

#include <QCommandLineParser>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

namespace {

constexpr int kMaxThumbnailSize = 4096;

platform::Error failure(const QString &description)
{
    return {MVXThumbnailerErrorDomain, 1, description};
}

QString inputPath(const QString &argument)
{
    const QUrl url(argument);
    return url.isLocalFile() ? url.toLocalFile() : argument;
}

// The image's size in points: its pixels at its own resolution (72 dpi when
// it states none).
QSizeF sizeInPoints(const QImage &image)
{
    // 0.0254 is metres per inch: 11811 dots per metre are about 300 dpi, so 2550 pixels come out
    // as about 612 points.
    const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 72.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 72.0;
    return {image.width() * 72.0 / dpiX, image.height() * 72.0 / dpiY};
}

platform::Result<void> writeThumbnail(const QString &input, int size, const QString &output)
{
    const auto document = MVXQVFolvioDocument::open(input);
    if (!document)
        return document.error();
    const auto image = document->thumbnail();
    if (!image)
        return failure(QStringLiteral("%1 holds no page preview").arg(input));
    QSaveFile file(output);
    // The order matters: open, encode, then commit. If a step fails, the later ones are skipped
    // and the QSaveFile discards its temporary file when it is destroyed.
    if (!file.open(QIODevice::WriteOnly) || !MVXThumbnailer::thumbnailImage(*image, size).save(&file, "png") ||
        !file.commit())
        return failure(QStringLiteral("Cannot write %1: %2").arg(output, file.errorString()));
    return platform::ResultOk();
}

platform::Result<void> writePreview(const QString &input, const QString &output)
{
    const auto document = MVXQVFolvioDocument::open(input);
    if (!document)
        return document.error();
    const QList<QImage> images = document->previewImages();
    if (images.isEmpty())
        return failure(QStringLiteral("%1 holds no page preview").arg(input));
    return MVXThumbnailer::writePreviewPDF(images, output);
}

} // namespace

int MVXThumbnailer::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Thumbnails and previews of Folvio documents"));
    parser.addHelpOption();
    const QCommandLineOption sizeOption({QStringLiteral("s"), QStringLiteral("size")},
                                        QStringLiteral("Thumbnail size in pixels."), QStringLiteral("SIZE"));
    const QCommandLineOption previewOption(QStringLiteral("preview"),
                                           QStringLiteral("Write every page preview into one PDF."));
    parser.addOption(sizeOption);
    parser.addOption(previewOption);
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("The document (path or file URI)."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG or PDF file to write."));
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << parser.errorText() << Qt::endl;
        return 2;
    }
    const QStringList positional = parser.positionalArguments();
    bool sizeOk = false;
    // Without -s the value is empty and toInt() clears sizeOk; that is an error only when
    // --preview is not given.
    const int size = parser.value(sizeOption).toInt(&sizeOk);
    const bool preview = parser.isSet(previewOption);
    // Exit status 2 stands for a wrong command line, 1 below for a document or output that failed.
    if (positional.size() != 2 || (!preview && (!sizeOk || size <= 0 || size > kMaxThumbnailSize))) {
        err << "usage: folvio-thumbnailer -s SIZE INPUT OUTPUT.png | --preview INPUT OUTPUT.pdf" << Qt::endl;
        return 2;
    }
    const QString input = inputPath(positional[0]);
    const auto written = preview ? writePreview(input, positional[1]) : writeThumbnail(input, size, positional[1]);
    if (!written) {
        err << written.error().description << Qt::endl;
        return 1;
    }
    return 0;
}

QImage MVXThumbnailer::thumbnailImage(const QImage &image, int size)
{
    // With size 256, a 1000 by 500 image becomes 256 by 128, while a 200 by 100 image is returned
    // as it is.
    if (image.width() <= size && image.height() <= size)
        return image;
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

platform::Result<void> MVXThumbnailer::writePreviewPDF(const QList<QImage> &images, const QString &path)
{
    if (images.isEmpty())
        return failure(QStringLiteral("No page preview to write"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const QSizeF pagePoints = sizeInPoints(images.first());
    {
        // The inner scope destroys the painter and then the writer, so the end of the PDF has
        // reached `file` before commit() below.
        QPdfWriter writer(&file);
        // At 72 dpi one device unit is one point, so `box`, measured in points, covers the page
        // exactly once the margins are zero.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const QRectF box(QPointF(0, 0), pagePoints);
        for (qsizetype i = 0; i < images.size(); ++i) {
            // The writer already stands on its first page, so a new one is needed only from the
            // second image on.
            if (i > 0)
                writer.newPage();
            painter.drawImage(box, images[i]);
        }
    }
    if (!file.commit())
        return failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return platform::ResultOk();
}
