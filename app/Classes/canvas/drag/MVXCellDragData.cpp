/*
 * Converts cell identifiers to a drag payload and back, and resolves them to cells of a given
 * context. Reading goes from MIME data to payload, from payload to items and from items to cells,
 * and a failed step hands an empty list to the next. Removal of pictures is requested through a
 * notification; the model is not changed here directly.
 */
#include "canvas/drag/MVXCellDragData.h"

#include "canvas/drag/MVXDragPayload.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"

#include "platform/NotificationCenter.h"

#include <QCborArray>
#include <QCborValue>
#include <QMimeData>

const QString &MVXCellDragData::mimeType()
{
    static const QString type = QStringLiteral("application/x-com.kaleth.FolvioDragCell");
    return type;
}

QByteArray MVXCellDragData::encode(const QList<QByteArray> &items)
{
    QCborArray array;
    for (const QByteArray &item : items)
        array.append(item);
    return MVXDragPayload::encode(array);
}

QList<QByteArray> MVXCellDragData::decode(const QByteArray &payload)
{
    const std::optional<QCborArray> array = MVXDragPayload::arrayOf(payload, maximumBytes, maximumItems);
    if (!array)
        return {};
    QList<QByteArray> items;
    for (const QCborValue &item : *array) {
        // One element of another type rejects the whole payload, including the items already read,
        // so callers get all the items or none.
        if (!item.isByteArray())
            return {};
        items << item.toByteArray();
    }
    return items;
}

QList<QByteArray> MVXCellDragData::itemsOf(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(mimeType()))
        return {};
    return decode(mimeData->data(mimeType()));
}

QList<MVXCell *> MVXCellDragData::cellsOf(const QList<QByteArray> &items, store::ManagedObjectContext *context)
{
    QList<MVXCell *> cells;
    // The result can be shorter than the list of items. For items A, B, A where B no longer
    // resolves, it holds just A.
    for (const QByteArray &item : items)
        if (MVXCell *cell = MVXCell::cellFromDropData(item, context); cell && !cells.contains(cell))
            cells << cell;
    return cells;
}

void MVXCellDragData::removePicturesOf(const QList<MVXCell *> &cells, MVXDocument *document,
                                       platform::NotificationCenter &center)
{
    QList<MVXImage *> images;
    for (const MVXCell *cell : cells) {
        const MVXImageContent *content = cell->imageContent();
        // Cells sharing an image add it once, and empty cells add nothing.
        if (MVXImage *image = content ? content->image() : nullptr; image && !images.contains(image))
            images << image;
    }
    if (images.isEmpty() || !document)
        return;
    // The document is the notification's sender, which ties the request to that one document.
    center.post(MVXImagesRemovedNotification, document, {{MVXImagesArrayKey, QVariant::fromValue(images)}});
}
