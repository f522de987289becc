// The file import where it meets many files and many pages:
//   - processImagePaths over 500 single-page JPEG photos dropped at once,
//     half of them with an embedded profile and half without, the user's
//     default RGB profile installed and set (no sheet is shown). Reported: ms
//     per file; the reference reads the header of the same files with a bare
//     QImageReader (size and format, no pixel decoded) in the same run:
//     "header_ms_per_file" and "ratio_vs_header", the import's time over the
//     header reads'.
//   - the page picker's thumbnails of a 100-page PDF at its grid's cell size,
//     from opening the file to the last thumbnail handed back. Reported: ms
//     per page; the reference renders the same pages at the same size in a
//     QPdfDocument::render loop: "render_ms_per_page" and "ratio_vs_render".
#include "widgets/import/MVXImportFile.h"
#include "widgets/import/MVXImporter.h"
#include "widgets/import/MVXPagePickerWindowController.h"
#include "widgets/import/MVXPageThumbnails.h"

#include "ImageFiles.h"
#include "PdfFixture.h"
#include "TestProfiles.h"

#include "document/image/MVXImportedImage.h"
#include "printing/colour/MVXColorUtils.h"

#include "platform/UserDefaults.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPhotos = 500;
constexpr int kPages = 100;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The photos, written once: 1200 × 800, quality 85, every second one with
// an embedded profile.
const QStringList &photos()
{
    static const QStringList paths = [] {
        QImage photo(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 255 / photo.width(), y * 255 / photo.height(), 128));
        const QColorSpace wide = QColorSpace::fromIccProfile(TestProfiles::wideGamut());
        QStringList written;
        for (int index = 0; index < kPhotos; ++index) {
            QImage copy = photo;
            if (index % 2 == 0)
                copy.setColorSpace(wide);
            const QString path = folder().filePath(QStringLiteral("photo-%1.jpg").arg(index));
            copy.save(path, "JPEG", 85);
            written << path;
        }
        return written;
    }();
    return paths;
}

// An installed sRGB display profile, set as the user's default RGB profile.
void installDefaultProfile()
{
    const QString icc = folder().filePath(QStringLiteral("icc"));
    QDir().mkpath(icc);
    const QString profile = icc + QStringLiteral("/default-rgb.icc");
    TestProfiles::writeFile(profile, TestProfiles::relabelled(TestProfiles::sRGB(), "Default RGB"));
    MVXColorUtils::setProfileSearchFolders({icc});
    platform::UserDefaults::standard().setValue(MVXPreferencesDefaultRGBProfile, profile);
}

// A Letter-sized PDF of kPages pages, each with shapes to draw.
const QString &pdf()
{
    static const QString path = [] {
        PdfFixture fixture;
        for (int page = 0; page < kPages; ++page) {
            PdfFixturePage drawn;
            drawn.content = QByteArray::number((page % 10) / 10.0) +
                            " 0.4 0.7 rg 36 36 540 720 re f 1 0 0 rg 72 72 200 300 re f 0 0 1 RG 8 w 300 400 m 560 760 l S";
            fixture.pages << drawn;
        }
        const QString file = folder().filePath(QStringLiteral("pages.pdf"));
        fixture.write(file);
        return file;
    }();
    return path;
}

void BM_ImportDroppedPhotos(benchmark::State &state)
{
    installDefaultProfile();
    const QStringList &paths = photos();
    qint64 imported = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const auto importer = std::make_shared<MVXImporter>();
        importer->processImagePaths(
            paths, nullptr, [&](const QList<MVXImportedImage> &candidates) { imported += candidates.size(); },
            [] {});
    }
    const double importMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());
    if (imported != qint64(kPhotos) * state.iterations())
        state.SkipWithError("not every photo was imported");

    timer.restart();
    qint64 pixels = 0;
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        for (const QString &path : paths) {
            QImageReader reader(path);
            pixels += qint64(reader.size().width()) * reader.size().height() + reader.imageFormat();
        }
    benchmark::DoNotOptimize(pixels);
    const double headerMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());

    state.SetItemsProcessed(state.iterations() * kPhotos);
    state.counters["ms_per_file"] = benchmark::Counter(importMs / kPhotos);
    state.counters["header_ms_per_file"] = benchmark::Counter(headerMs / kPhotos);
    state.counters["ratio_vs_header"] = benchmark::Counter(importMs / headerMs);
}
BENCHMARK(BM_ImportDroppedPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PagePickerThumbnails(benchmark::State &state)
{
    const QUrl url = QUrl::fromLocalFile(pdf());
    const QSize cell(MVXPagePickerWindowController::kThumbnailSide, MVXPagePickerWindowController::kThumbnailSide);
    QSize rendered;
    {
        // The PDF renderer's own start-up (fonts, its library) is paid before either is timed.
        QPdfDocument warm;
        warm.load(pdf());
        benchmark::DoNotOptimize(warm.render(0, cell).constBits());
    }
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        MVXPageThumbnails thumbnails(cell, 1.0);
        int ready = 0;
        QObject::connect(&thumbnails, &MVXPageThumbnails::thumbnailReady, [&] { ++ready; });
        thumbnails.setFile(MVXImportFile::open(url));
        for (int page = 0; page < kPages; ++page)
            thumbnails.thumbnail(quint64(page));
        while (ready < kPages)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        rendered = thumbnails.thumbnail(kPages - 1).size();
    }
    const double thumbnailMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());

    timer.restart();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        QPdfDocument document;
        document.load(pdf());
        for (int page = 0; page < kPages; ++page)
            benchmark::DoNotOptimize(document.render(page, rendered).constBits());
    }
    const double renderMs = double(timer.nsecsElapsed()) / 1e6 / double(state.iterations());

    state.SetItemsProcessed(state.iterations() * kPages);
    state.counters["ms_per_page"] = benchmark::Counter(thumbnailMs / kPages);
    state.counters["render_ms_per_page"] = benchmark::Counter(renderMs / kPages);
    state.counters["ratio_vs_render"] = benchmark::Counter(thumbnailMs / renderMs);
}
BENCHMARK(BM_PagePickerThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
