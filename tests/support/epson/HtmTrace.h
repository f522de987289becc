#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// Decodes what the stand-in halftone plug-in spooled: one CBOR map per entry
// point call, in order, as QVariantMaps (integers qint64, byte strings
// QByteArray, arrays QVariantList, null a null QVariant).
struct HtmTrace
{
    QList<QVariantMap> events;
    QString error; // empty when every byte decoded

    static HtmTrace decode(const QByteArray &spooled);

    // The names of the events in order ("InitJob", "BandOut", ...).
    QStringList names() const;
    // The events called `name`.
    QList<QVariantMap> named(const QString &name) const;
};
