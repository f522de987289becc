// Cost of the document store as documents grow: inserting a document of N
// images with one cell each, its first save, reopening it, and saving one
// change to it. Items are objects (every entity counted).

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXGridLayout.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int CellsPerPage = 12;

struct Document
{
    platform::UndoManager undo;
    store::ManagedObjectContext context{gen::documentModel()};
    qint64 objects = 0;
};

// A section with a grid layout, `images` images, and for each one image
// content and one cell, twelve cells to a page with a small preview each.
std::unique_ptr<Document> makeDocument(int images)
{
    auto d = std::make_unique<Document>();
    d->undo.setGroupsByEvent(false);
    d->context.setUndoManager(&d->undo);
    d->undo.beginUndoGrouping();
    auto *document = MVXDocument::insertInManagedObjectContext(&d->context);
    auto *info = MVXPrintInfo::insertInManagedObjectContext(&d->context);
    document->setPrintInfo(info);
    info->setPageSize(QSizeF(595.2755905511812, 841.8897637795277));
    auto *section = MVXSection::insertInManagedObjectContext(&d->context);
    document->sectionsSet().add(section);
    section->setLayout(MVXGridLayout::insertInManagedObjectContext(&d->context));
    d->objects = 4;
    const QByteArray preview(8 * 1024, '\x5a');
    MVXPage *page = nullptr;
    for (int i = 0; i < images; ++i) {
        if (i % CellsPerPage == 0) {
            page = MVXPage::insertInManagedObjectContext(&d->context);
            page->setPreview(preview);
            section->pagesSet().add(page);
            ++d->objects;
        }
        auto *image = MVXImage::insertInManagedObjectContext(&d->context);
        image->setPageIndexValue(i);
        section->imagesSet().add(image);
        auto *cell = MVXCell::insertInManagedObjectContext(&d->context);
        cell->setXValue(float(i % 4) * 140.0f);
        cell->setYValue(float(i % CellsPerPage / 4) * 200.0f);
        cell->setWidthValue(130.0f);
        cell->setHeightValue(190.0f);
        cell->setZValue(i % CellsPerPage);
        page->addCellsObject(cell);
        auto *content = MVXImageContent::insertInManagedObjectContext(&d->context);
        content->setScaleValue(0.5f);
        cell->setImageContent(content);
        image->imageContentsSet().add(content);
        d->objects += 3;
    }
    d->undo.endUndoGrouping();
    return d;
}

void Insert(benchmark::State &state)
{
    qint64 objects = 0;
    for (auto _ : state) {
        auto d = makeDocument(int(state.range(0)));
        objects += d->objects;
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(objects);
}

void FirstSave(benchmark::State &state)
{
    QTemporaryDir dir;
    qint64 objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = makeDocument(int(state.range(0)));
        state.ResumeTiming();
        if (!d->context.saveAs(dir.filePath("bench.folvio")).ok())
            state.SkipWithError("save failed");
        objects += d->objects;
    }
    state.SetItemsProcessed(objects);
}

void Reopen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.folvio");
    auto d = makeDocument(int(state.range(0)));
    if (!d->context.saveAs(file).ok()) {
        state.SkipWithError("save failed");
        return;
    }
    qint64 objects = 0;
    for (auto _ : state) {
        auto opened = store::ManagedObjectContext::open(gen::documentModel(), file,
                                                        store::ManagedObjectContext::OpenMode::ReadOnly);
        if (!opened.ok())
            state.SkipWithError("open failed");
        objects += d->objects;
    }
    state.SetItemsProcessed(objects);
}

// One cell moved and saved: the cost should not grow with the document.
void SaveOneChange(benchmark::State &state)
{
    QTemporaryDir dir;
    auto d = makeDocument(int(state.range(0)));
    if (!d->context.saveAs(dir.filePath("bench.folvio")).ok()) {
        state.SkipWithError("save failed");
        return;
    }
    MVXCell *cell = d->context.fetch<MVXCell>().last();
    float x = 0;
    for (auto _ : state) {
        cell->setXValue(x += 1.0f);
        if (!d->context.save().ok())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(Insert)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Reopen)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveOneChange)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
