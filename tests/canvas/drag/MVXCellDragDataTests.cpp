/*
 * Checks how dragged cells travel: a CBOR array of byte strings, one URI for a cell, is turned
 * back into cells through the object context of the receiving document. Decoding is tried on
 * payloads of the wrong shape or size, and resolving on URIs that must not lead to a cell here.
 * The mime object is then read to see when it makes its payload, and the size of the drag image is
 * checked apart from all this.
 */
#include "canvas/drag/MVXCellDragData.h"

#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXCellDragMimeData.h"
#include "canvas/drag/MVXCellDragSource.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <gtest/gtest.h>

TEST(MVXCellDragDataTest, GarbagePayloadsYieldNoItems)
{
    QCborArray tooMany;
    // The bound is inclusive, so the array gets maximumItems + 1 entries, one past the limit. Each
    // entry is well formed, which leaves the count as the reason to refuse it.
    for (qsizetype i = 0; i <= MVXCellDragData::maximumItems; ++i)
        tooMany.append(QByteArray("x"));
    struct Case
    {
        const char *name;
        QByteArray payload;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"notCbor", QByteArray("\xff\xfe garbage", 10)},
        {"truncated", MVXCellDragData::encode({"abc", "def"}).chopped(2)},
        {"map", QCborValue(QCborMap{{"a", 1}}).toCbor()},
        {"arrayOfNumbers", QCborValue(QCborArray{1, 2}).toCbor()},
        {"mixedArray", QCborValue(QCborArray{QByteArray("a"), QString("b")}).toCbor()},
        {"tooManyItems", QCborValue(tooMany).toCbor()},
        {"tooLarge", QByteArray(MVXCellDragData::maximumBytes + 1, '\x80')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(MVXCellDragData::decode(c.payload).isEmpty());
    }
    // A decode that returned nothing for any input would pass the loop above; this round trip
    // rules that out.
    EXPECT_EQ(MVXCellDragData::decode(MVXCellDragData::encode({"a", "b"})), (QList<QByteArray>{"a", "b"}));
}

TEST(MVXCellDragDataTest, ItemsResolveOnlyToLiveCellsOfTheReceivingDocument)
{
    CellCanvas here;
    CellCanvas elsewhere;
    MVXCell *cell = here.addCell(QRectF(10, 10, 100, 100));
    MVXCell *foreign = elsewhere.addCell(QRectF(10, 10, 100, 100));
    store::ManagedObjectContext *context = here.model.document()->managedObjectContext();
    const QByteArray uri = cell->dragData();
    QByteArray otherEntity = uri;
    otherEntity.replace("/MVXCell/", "/MVXPage/");
    QByteArray nonNumeric = uri;
    nonNumeric.append("x");

    // Nine items go in and one cell comes out: only the first and the last name a live cell of
    // this document, and as they name the same one it must come back once.
    const QList<QByteArray> items{uri, foreign->dragData(), otherEntity, nonNumeric, "", "not a uri",
                                  uri + "/../1", QByteArray(300, 'a'), uri};
    EXPECT_EQ(MVXCellDragData::cellsOf(items, context), QList<MVXCell *>{cell});
    EXPECT_TRUE(MVXCellDragData::cellsOf({uri}, nullptr).isEmpty());
}

TEST(MVXCellDragDataTest, DragImageKeepsProportionsWithinALongerSideOf120)
{
    struct Case
    {
        QSizeF picture, shown;
    };
    // The longer side sets the scale: 300x200 is multiplied by 120/300 = 0.4 and gives 120x80.
    // Smaller pictures are not enlarged, and one without width gives an empty size.
    const Case cases[] = {
        {QSizeF(300, 200), QSizeF(120, 80)}, {QSizeF(100, 400), QSizeF(30, 120)},
        {QSizeF(80, 60), QSizeF(80, 60)},    {QSizeF(120, 120), QSizeF(120, 120)},
        {QSizeF(0, 50), QSizeF(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        EXPECT_EQ(MVXCellDragSource::dragImageSize(c.picture), c.shown);
    }
}

TEST(MVXCellDragDataTest, DataIsMadeOnlyWhenReadAndNamesEachDraggedCell)
{
    CellCanvas canvas;
    MVXCell *a = canvas.addCell(QRectF(10, 10, 100, 100));
    MVXCell *b = canvas.addCell(QRectF(200, 10, 100, 100));
    MVXCellDragMimeData data({canvas.controllerFor(a), canvas.controllerFor(b)});
    EXPECT_EQ(data.timesProvided(), 0);
    EXPECT_TRUE(data.hasFormat(MVXCellDragData::mimeType()));
    // Asking for the format above left the count at 0; reading the items is what makes the data,
    // and makes it once.
    const QList<QByteArray> items = MVXCellDragData::itemsOf(&data);
    EXPECT_EQ(data.timesProvided(), 1);
    EXPECT_EQ(items, (QList<QByteArray>{a->dragData(), b->dragData()}));
    EXPECT_TRUE(data.data("text/plain").isEmpty());
}
