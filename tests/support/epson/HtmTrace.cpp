/*
 * Splits a spooled byte stream into its CBOR maps and lets tests pick events out by name. Decoding
 * stops at the first bad item and sets the error, but the events read before it stay in the trace.
 */
#include "HtmTrace.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>

HtmTrace HtmTrace::decode(const QByteArray &spooled)
{
    HtmTrace trace;
    // One reader per item: a reader stops at the end of its first top-level item.
    qsizetype offset = 0;
    while (offset < spooled.size()) {
        QCborStreamReader reader(spooled.constData() + offset, spooled.size() - offset);
        const QCborValue value = QCborValue::fromCbor(reader);
        if (reader.lastError() != QCborError::NoError) {
            trace.error = reader.lastError().toString();
            return trace;
        }
        // The offset is checked as well because an item that consumed nothing would keep the loop
        // at the same place for ever.
        if (!value.isMap() || reader.currentOffset() == 0) {
            trace.error = QStringLiteral("trace item is no map");
            return trace;
        }
        trace.events.append(value.toMap().toVariantMap());
        offset += reader.currentOffset();
    }
    return trace;
}

QStringList HtmTrace::names() const
{
    QStringList result;
    for (const QVariantMap &event : events)
        result.append(event.value(QStringLiteral("event")).toString());
    return result;
}

QList<QVariantMap> HtmTrace::named(const QString &name) const
{
    QList<QVariantMap> result;
    for (const QVariantMap &event : events) {
        // An event without this key reads as an empty string.
        if (event.value(QStringLiteral("event")).toString() == name)
            result.append(event);
    }
    return result;
}
