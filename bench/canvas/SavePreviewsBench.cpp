// The page previews a save stores (each page drawn at 72 dpi and kept as a
// JPEG), on a document of 300, 1,000 and 3,000 six-Mpixel photographs (16
// files, each picture decoded for itself), nine to a sheet on the "3 x 3"
// grid, shown at its first page at 100 percent: the first save ("first_ms":
// every page drawn, the pictures of the pages far from the view decoded for
// it), a save with nothing changed since ("unchanged_ms") and a save after
// one cell of the first page moved ("edit_ms"). Only the previews
// are timed; the store's write runs between the saves. The reference from the
// same run is the preview of the edited page stored alone ("one_page_ms");
// "<save>_exp" is the growth exponent over the size before (1: linear in the
// pictures, 0: flat).
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPagePreview.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"

#include "platform/store/ManagedObjectContext.h"

#include "BenchPhotos.h"
#include "CellCanvas.h"
#include "Growth.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

using TimesBySave = std::map<std::string, double>;

TimesBySave previewTimes(int pictures)
{
    static QTemporaryDir photos;
    static const QStringList files = [] {
        QStringList written;
        for (quint32 seed = 0; seed < 16; ++seed) {
            written << photos.filePath(QStringLiteral("photo%1.jpg").arg(seed));
            if (!BenchPhotos::write(written.last(), QSize(3000, 2000), seed))
                qFatal("the benchmark's photographs were not written");
        }
        return written;
    }();
    CellCanvas canvas;
    for (int i = 0; i < pictures; ++i)
        canvas.model.addImageFromFile(files[i % files.size()]);
    canvas.model.useLayoutTemplate(QStringLiteral("grid_3x3"));
    canvas.settle();
    canvas.showAtFirstPage(900);
    QCoreApplication::processEvents();
    MVXMainDocumentViewController &shown = canvas.canvas();

    QTemporaryDir folder;
    TimesBySave times;
    QElapsedTimer timer;
    bool hasFile = false;
    const auto save = [&](const char *name) {
        timer.start();
        shown.savePageThumbnails();
        times[name] = double(timer.nsecsElapsed()) / 1e6;
        store::ManagedObjectContext &context = canvas.model.context();
        if (!(hasFile ? context.save() : context.saveAs(folder.filePath(QStringLiteral("d.folvio")))))
            qFatal("the benchmark's document was not saved");
        hasFile = true;
    };
    MVXCell &moved = *canvas.model.page(0)->cells().value(0);
    const auto move = [&] {
        canvas.model.inStep([&] {
            moved.setFrameAndRotationAndZ(moved.frame().translated(5, 0), moved.rotationValue(), moved.zValue());
        });
        canvas.settle();
    };
    save("first");
    save("unchanged");
    move();
    timer.start();
    shown.pageViewControllers().value(0)->preview().saveThumbnail();
    times["one_page"] = double(timer.nsecsElapsed()) / 1e6;
    move();
    save("edit");
    return times;
}

void BM_SavePagePreviews(benchmark::State &state)
{
    const int pictures = int(state.range(0));
    TimesBySave times;
    int runs = 0;
    for (auto _ : state) {
        for (const auto &[name, ms] : previewTimes(pictures))
            times[name] += ms;
        ++runs;
    }
    for (const auto &[name, total] : times) {
        const double ms = total / std::max(1, runs);
        state.counters[name + "_ms"] = ms;
        if (name != "one_page")
            state.counters[name + "_exp"] = Growth::exponent(QString::fromStdString("save " + name), pictures, ms);
    }
}
// Fewest pictures first, for the exponents.
BENCHMARK(BM_SavePagePreviews)
    ->ArgName("pictures")
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
