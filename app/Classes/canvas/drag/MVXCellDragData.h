#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class MVXCell;
class MVXDocument;
class QMimeData;
namespace platform {
class NotificationCenter;
}
namespace store {
class ManagedObjectContext;
}

// The payload of cells dragged inside the application: under one MIME type,
// a CBOR array with one byte string per dragged cell, each the cell's object
// URI (MVXCell::dragData). Nothing else travels: no geometry, no pictures.
//
// Any application can put data under that type, so reading is strict: the
// whole payload is capped, it must be exactly an array of byte strings (at
// most maximumItems), and each item resolves only to a live cell of the
// receiving document's store. Anything else yields no cell and never fails
// louder than that. GUI thread only (cells are model objects).
class MVXCellDragData final
{
public:
    MVXCellDragData() = delete;

    static const QString &mimeType();
    static constexpr qsizetype maximumItems = 10000;
    static constexpr qsizetype maximumBytes = 4 * 1024 * 1024;

    static QByteArray encode(const QList<QByteArray> &items);
    // The items of a payload; empty for anything that is not one.
    static QList<QByteArray> decode(const QByteArray &payload);
    // The items `mimeData` carries under mimeType(); empty without them.
    static QList<QByteArray> itemsOf(const QMimeData *mimeData);
    // The cells of `context` the items name, in order; items naming none are skipped.
    static QList<MVXCell *> cellsOf(const QList<QByteArray> &items, store::ManagedObjectContext *context);
    // Dragged cells thrown away: asks `document` to remove their pictures,
    // each once; nothing without a picture.
    static void removePicturesOf(const QList<MVXCell *> &cells, MVXDocument *document,
                                 platform::NotificationCenter &center);
};
