#pragma once

#include "platform/Error.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// The command behind folvio-thumbnailer:
//   folvio-thumbnailer -s SIZE INPUT OUTPUT.png   the first stored page preview, scaled to fit SIZE
//   folvio-thumbnailer --preview INPUT OUTPUT.pdf every stored preview, one PDF page each
// INPUT is a path or a file URI. The output is written only when there is
// something to write, and then whole (written aside and renamed), so a
// failure leaves no output file.
class MVXThumbnailer
{
public:
    // The process's exit status: 0 when the output was written.
    static int run(const QStringList &arguments);

    // `image` scaled down to fit a square of `size` pixels (never enlarged).
    static QImage thumbnailImage(const QImage &image, int size);
    // Writes `images` as a PDF with one page per image, every page the size
    // of the first image in points; later images are stretched to it.
    static platform::Result<void> writePreviewPDF(const QList<QImage> &images, const QString &path);
};
