/*
 * Packs catalogue images into a drag payload and reads them back with only their identifiers.
 * itemsOf finds the payload by its MIME type, and decode applies the shared size and format checks
 * before it judges the entries one by one.
 */
#include "canvas/drag/MVXLightroomDragData.h"

#include "canvas/drag/MVXDragPayload.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QMimeData>

#include <algorithm>

namespace {

bool isCatalogueIdentifier(const QString &identifier)
{
    return !identifier.isEmpty() && identifier.size() <= MVXLightroomDragData::maximumIdentifierLength &&
           std::all_of(identifier.cbegin(), identifier.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

const QString &MVXLightroomDragData::mimeType()
{
    static const QString type = QStringLiteral("application/x-folvio-lightroom-items");
    return type;
}

QByteArray MVXLightroomDragData::encode(const QList<QVariantMap> &items)
{
    QCborArray array;
    for (const QVariantMap &item : items)
        array.append(QCborMap::fromVariantMap(item));
    return MVXDragPayload::encode(array);
}

QList<QVariantMap> MVXLightroomDragData::decode(const QByteArray &payload)
{
    // Exceeding either cap rejects the whole payload; it is not cut down to the first maximumItems
    // entries.
    const std::optional<QCborArray> array = MVXDragPayload::arrayOf(payload, maximumBytes, maximumItems);
    if (!array)
        return {};
    QList<QVariantMap> items;
    for (const QCborValue &entry : *array) {
        // An entry that is not a map becomes an undefined value, which fails isString below. Of
        // three entries with a bad second one, the first and third remain, in order.
        const QCborValue identifier = entry.isMap() ? entry.toMap().value(identifierKey) : QCborValue();
        if (identifier.isString() && isCatalogueIdentifier(identifier.toString()))
            items << QVariantMap{{identifierKey, identifier.toString()}};
    }
    return items;
}

QList<QVariantMap> MVXLightroomDragData::itemsOf(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(mimeType()))
        return {};
    return decode(mimeData->data(mimeType()));
}
