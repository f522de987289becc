#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

class QMimeData;

// The payload of catalogue images dragged from the media browser: under one
// MIME type, a CBOR array with one map per dragged image, whose "idGlobal"
// string is the catalogue's identifier of the image. The Lightroom bridge
// exports the images by that identifier; nothing else of the map is used.
//
// Any program can put data under that type, so reading is strict: the
// payload is capped, and each entry must be a map with an identifier that is
// a non-empty string of printable characters within a length cap. Entries
// that are not are skipped. An item is handed on with its identifier only:
// a path under the key the bridge itself fills in for exported files
// ("importedPath") never comes from a drag.
class MVXLightroomDragData final
{
public:
    MVXLightroomDragData() = delete;

    static const QString &mimeType();
    static inline const QString identifierKey = QStringLiteral("idGlobal");
    static constexpr qsizetype maximumItems = 10000;
    static constexpr qsizetype maximumBytes = 4 * 1024 * 1024;
    static constexpr qsizetype maximumIdentifierLength = 1024;

    static QByteArray encode(const QList<QVariantMap> &items);
    // The valid items of a payload, each with its identifier only, in order.
    static QList<QVariantMap> decode(const QByteArray &payload);
    // The valid items `mimeData` carries under mimeType(); empty without them.
    static QList<QVariantMap> itemsOf(const QMimeData *mimeData);
};
