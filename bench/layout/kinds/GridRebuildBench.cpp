// Rebuilding a grid section of N images after its grid changed: the document
// runs the layout through its callables, moves every cell, adds or deletes
// pages, and announces the result. Each iteration switches the grid between
// two and three rows, so every cell moves and pages come and go. Besides the
// time: the undo entries one rebuild registers, and the announcements
// delivered per rebuild (one document update, one cell batch per page).

#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXGridLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// A document whose section holds `images` images on the "4 up" grid.
MVXGridLayout *makeGridSection(ModelBuilder &builder, int images)
{
    for (int i = 0; i < images; ++i)
        builder.addImage(QSize(60, 40));
    MVXLayout *layout = MVXLayoutManager::sharedLayoutManager()->layoutForIdentifier("grid_4up")->copyToManagedObjectContext(
        &builder.context());
    builder.inStep([&] { builder.section()->setLayout(layout); });
    platform::NotificationQueue::defaultQueue().flush();
    builder.undoManager().removeAllActions();
    return static_cast<MVXGridLayout *>(layout);
}

// Every registration made outside a group is a step of its own (the builder's
// undo manager does not group by event), so counting closed steps counts entries.
int undoEntriesOfOneRebuild(ModelBuilder &builder, MVXGridLayout *grid)
{
    int entries = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&builder.undoManager(), &platform::UndoManager::changed, [&] { ++entries; });
    grid->setRowsValue(grid->rowsValue() == 2 ? 3 : 2);
    QObject::disconnect(counting);
    builder.undoManager().removeAllActions();
    platform::NotificationQueue::defaultQueue().flush();
    return entries;
}

void BM_RebuildGridSection(benchmark::State &state)
{
    const int images = int(state.range(0));
    ModelBuilder builder;
    MVXGridLayout *grid = makeGridSection(builder, images);
    MVXDocument *document = builder.document();

    NotificationRecorder updates(MVXDocumentModelUpdatedNotification, document);
    NotificationRecorder pageBatches(MVXModelPageCellsChangedNotification);
    qint64 pages = 0;
    for (auto _ : state) {
        builder.inStep([&] { grid->setRowsValue(grid->rowsValue() == 2 ? 3 : 2); });
        state.PauseTiming();
        pages += document->numberOfPages();
        platform::NotificationQueue::defaultQueue().flush();
        // Undo history stays out of the measurement's memory.
        builder.undoManager().removeAllActions();
        state.ResumeTiming();
    }
    const double rebuilds = double(state.iterations());
    state.counters["pages"] = double(pages) / rebuilds;
    state.counters["document_updates"] = double(updates.count()) / rebuilds;
    state.counters["page_batches"] = double(pageBatches.count()) / rebuilds;
    state.counters["undo_entries"] = undoEntriesOfOneRebuild(builder, grid);
    state.SetItemsProcessed(state.iterations() * images);
}

BENCHMARK(BM_RebuildGridSection)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
