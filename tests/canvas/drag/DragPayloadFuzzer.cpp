// libFuzzer entry: bytes from outside as the payload of a drag, which any program can put under
// the types of dragged cells and of catalogue images. Each input is read as both: the cells it
// names are looked up in a document of a few cells, and the catalogue items it yields are checked.
#include "canvas/drag/MVXCellDragData.h"
#include "canvas/drag/MVXLightroomDragData.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"

#include "FuzzSupport.h"
#include "ModelBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

ModelBuilder *model = nullptr;
QList<MVXCell *> cells;

void makeDocument()
{
    model = new ModelBuilder;
    for (qsizetype page = 0; page < 2; ++page)
        cells << model->addCell(model->page(page), QRectF(10, 10, 100, 100));
}

QList<QByteArray> seeds()
{
    makeDocument();
    QByteArray otherEntity = cells.first()->dragData();
    otherEntity.replace("/MVXCell/", "/MVXPage/");
    return {MVXCellDragData::encode({cells.at(0)->dragData(), cells.at(1)->dragData()}),
            MVXCellDragData::encode({otherEntity, cells.first()->dragData() + "/../1", "not a uri"}),
            MVXLightroomDragData::encode({{{"idGlobal", "8D6B2D70-2F5C-4D8A-9F57-7A3C61B5E2A1"}, {"name", "Cliffs"}},
                                          {{"idGlobal", "4F1A"}, {"importedPath", "/tmp/x.jpg"}}})};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    makeDocument();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload = fuzz::bytesOf(data, size);
    for (MVXCell *cell : MVXCellDragData::cellsOf(MVXCellDragData::decode(payload),
                                                  model->document()->managedObjectContext())) {
        // Only the document's own cells, alive.
        if (!cells.contains(cell))
            std::abort();
    }
    for (const QVariantMap &item : MVXLightroomDragData::decode(payload)) {
        if (item.size() != 1 || item.value(MVXLightroomDragData::identifierKey).toString().isEmpty())
            std::abort();
    }
    return 0;
}
