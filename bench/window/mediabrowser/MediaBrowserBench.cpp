// Filling the media browser's grid for a folder of 500 JPEG photos (1600 ×
// 1067, as a reduced camera export): listing the folder and
// decoding every thumbnail, until the last one has come. Reported beside it:
// the same thumbnails decoded by a bare loop of QImageReader::setScaledSize
// over the same files on one thread ("reader_loop_ms"), and
// "ratio_vs_reader_loop", the grid's time over the loop's.
#include "window/mediabrowser/MVXFolderMediaSource.h"
#include "window/mediabrowser/MVXMediaObjectModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 500;

// Thumbnails are pixmaps: they need a GUI application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "window_mediabrowser_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

// The folder of photos, written once: one photo-like picture copied under
// 500 names. The picture is random colours at a tenth of the size, enlarged
// smoothly: soft shapes and gradients that a JPEG codes at quality 90 about
// as densely as a photograph, so decoding costs what it costs for one.
const QString &photoFolder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage coarse(160, 107, QImage::Format_RGB32);
        QRandomGenerator random(60);
        for (int y = 0; y < coarse.height(); ++y)
            for (int x = 0; x < coarse.width(); ++x)
                coarse.setPixel(x, y, random.generate() | 0xff000000u);
        const QImage photo = coarse.scaled(1600, 1067, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QDir folder(dir.path());
        const QString first = folder.filePath(QStringLiteral("photo0000.jpg"));
        photo.save(first, "JPEG", 90);
        for (int i = 1; i < kPhotos; ++i)
            QFile::copy(first, folder.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        return dir.path();
    }();
    return path;
}

double fillGrid(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    const MVXFolderMediaSource source(QStringLiteral("Pictures"), folder);
    MVXMediaObjectModel model;
    QEventLoop loop;
    QObject::connect(&model, &MVXMediaObjectModel::thumbnailsCompleted, &loop, &QEventLoop::quit);
    model.setObjects(source.objects({}));
    if (!model.thumbnailsComplete())
        loop.exec();
    return double(timer.nsecsElapsed()) / 1e9;
}

double readerLoop(const QString &folder)
{
    const int side = MVXMediaObjectModel::kThumbnailSize;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QElapsedTimer timer;
    timer.start();
    for (const QString &name : names) {
        QImageReader reader(QDir(folder).filePath(name));
        reader.setScaledSize(reader.size().scaled(side, side, Qt::KeepAspectRatio));
        const QImage thumbnail = reader.read();
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_FillGridWith500Photos(benchmark::State &state)
{
    ensureApplication();
    const QString &folder = photoFolder();
    double grid = 0;
    for (auto _ : state) {
        const double seconds = fillGrid(folder);
        state.SetIterationTime(seconds);
        grid += seconds;
    }
    const auto iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    grid /= iterations;
    double reference = 0;
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        reference += readerLoop(folder);
    reference /= iterations;
    state.counters["thumbnails_per_s"] = benchmark::Counter(kPhotos / grid);
    state.counters["reader_loop_ms"] = benchmark::Counter(reference * 1000.0);
    state.counters["ratio_vs_reader_loop"] = benchmark::Counter(grid / reference);
}
BENCHMARK(BM_FillGridWith500Photos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
