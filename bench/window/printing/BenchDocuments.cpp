/*
 * Makes the one-page documents to be printed and the picture files they show, and times the runs
 * over them. A picture file is written when its kind is first asked for and shared by the
 * documents made later. Each document is built on its own canvas and handed to the caller, who
 * owns it.
 */
#include "BenchDocuments.h"

#include "canvas/MVXPageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"

#include "BenchPhotos.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace BenchDocuments {

const QString &picturePath()
{
    return picturePath(PictureKind::Jpeg);
}

const char *kindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::TurnedJpeg:
        return "JPEG turned (Exif 6)";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Tiff:
        return "TIFF";
    }
    return "";
}

const QString &picturePath(PictureKind kind)
{
    static QTemporaryDir folder;
    static QString paths[4];
    // An empty entry means not written yet. A failed write leaves it empty, so the caller gets an
    // empty path and the next call tries again.
    QString &path = paths[int(kind)];
    if (!path.isEmpty())
        return path;
    const QSize upright(4000, 6000);
    const char *const names[] = {"picture.jpg", "turned.jpg", "picture.png", "picture.tif"};
    const QString file = folder.filePath(QString::fromLatin1(names[int(kind)]));
    const bool turned = kind == PictureKind::TurnedJpeg;
    // The turned file is stored as 6000 x 4000 with its rotation noted, so that it stands upright
    // at the others' size.
    if (BenchPhotos::write(file, turned ? upright.transposed() : upright, 7,
                           turned ? QImageIOHandler::TransformationRotate90 : QImageIOHandler::TransformationNone))
        path = file;
    return path;
}

std::unique_ptr<Document> onePicture(QSizeF pageSize, PictureKind kind)
{
    auto document = std::make_unique<Document>(pageSize);
    MVXImage *picture = document->cells.model.addImageFromFile(picturePath(kind));
    document->cells.addCell(QRectF(QPointF(0, 0), pageSize), picture);
    return document;
}

std::unique_ptr<Document> twelvePictures()
{
    auto document = std::make_unique<Document>(letter);
    // Marks at the corners, prolonging the cells' edges outwards.
    document->cells.model.document()->printInfo()->setCropMarkModeValue(2);
    MVXImage *picture = document->cells.model.addImageFromFile(picturePath());
    MVXCellBorderSettings border;
    border.setBorderType(1);
    border.setBorderColor(QColor(40, 60, 90));
    border.setBorderWidths({6, 6, 6, 6});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            // Cells of 170 points every 184 leave gaps of 14. The last column ends at 36 + 2 * 184
            // + 170 = 574 of 612 points, the last row at 758 of 792.
            MVXCell *cell = document->cells.addCell(QRectF(36 + column * 184, 36 + row * 184, 170, 170), picture);
            document->cells.model.inStep([&] { cell->setBorderSettings(border); });
        }
    document->cells.settle();
    document->cells.page().refreshCropMarks();
    return document;
}

double timeIterations(benchmark::State &state, const std::function<double()> &run)
{
    double seconds = 0;
    for (auto _ : state) {
        const double elapsed = run();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    // Dividing by at least 1 keeps the mean finite when no iteration ran.
    return seconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

} // namespace BenchDocuments
