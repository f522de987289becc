/*
 * Turns an array of drag entries into CBOR bytes and reads it back, refusing payloads outside the
 * caller's limits.
 */
#include "canvas/drag/MVXDragPayload.h"

#include <QCborValue>

QByteArray MVXDragPayload::encode(const QCborArray &entries)
{
    return QCborValue(entries).toCbor();
}

std::optional<QCborArray> MVXDragPayload::arrayOf(const QByteArray &payload, qsizetype maximumBytes,
                                                  qsizetype maximumEntries)
{
    // The byte cap comes before parsing, so an oversized payload is turned away without being
    // decoded.
    if (payload.isEmpty() || payload.size() > maximumBytes)
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError || !value.isArray())
        return std::nullopt;
    QCborArray array = value.toArray();
    if (array.size() > maximumEntries)
        return std::nullopt;
    return array;
}
