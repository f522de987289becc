/*
 * Builds the one-page documents that the printing benchmarks draw, and supplies their timing and
 * peak-memory readings. Both builders place the same JPEG, which is generated on the first request
 * and kept in a temporary folder for the rest of the run. Resetting the peak before a piece of
 * work and reading it afterwards confines the figure to that work.
 */
#include "BenchDocuments.h"

#include "canvas/MVXPageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

namespace BenchDocuments {

namespace {

QTemporaryDir &folder()
{
    // Created on first use and deleted with its contents at normal program exit, so paths inside
    // it hold until then.
    static QTemporaryDir dir;
    return dir;
}

// VmHWM of /proc/self/status, MB; a negative value when it cannot be read.
double highWaterMarkMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A blank line still carries its newline, so an empty read means the end. The value is in kB:
    // "VmHWM: 204800 kB" gives 200.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

const QString &picturePath()
{
    static const QString path = [] {
        QImage picture(4000, 6000, QImage::Format_RGB32);
        // The fixed seed gives the same pixels on every run.
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const int noise = int(random.bounded(16));
                // The mask wraps sums above 255: at x = 3999 the red ramp is 254, and noise 15
                // makes 269, stored as 13.
                row[x] = qRgb((x * 255 / 4000 + noise) & 255, (y * 255 / 6000 + noise) & 255,
                              ((x + y) / 40 + noise) & 255);
            }
        }
        const QString file = folder().filePath(QStringLiteral("picture.jpg"));
        picture.save(file, "JPEG", 92);
        return file;
    }();
    return path;
}

std::unique_ptr<Document> onePicture(QSizeF pageSize)
{
    auto document = std::make_unique<Document>(pageSize);
    MVXImage *picture = document->cells.model.addImageFromFile(picturePath());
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
            // Cells of 170 points every 184 leave gaps of 14; the last column ends at 574 of 612,
            // the last row at 758 of 792.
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
    // With no iterations the divisor is 1 and the answer 0.
    return seconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

double peakResidentMB()
{
    if (const double mark = highWaterMarkMB(); mark >= 0)
        return mark;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kB, hence the division.
    return double(usage.ru_maxrss) / 1024.0;
}

void resetPeakResident()
{
    // "5" resets the peak resident set size to the present one (Linux).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // If the file cannot be opened, the old peak stands. The buffered write reaches the kernel at
    // the latest when the QFile is destroyed on return.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace BenchDocuments
