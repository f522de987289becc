#pragma once

#include <QByteArray>
#include <QCborArray>

#include <optional>

// The payloads that drags inside the application carry under types of our
// own are CBOR arrays with one entry per dragged thing. Any program can put
// data under those types, so reading starts with the checks every such
// payload needs: a size cap, well-formed CBOR, an array, a cap on entries.
class MVXDragPayload final
{
public:
    MVXDragPayload() = delete;

    static QByteArray encode(const QCborArray &entries);
    // The entries of `payload`; nullopt for an empty, oversized or malformed
    // payload, for anything that is not an array, and for more than
    // `maximumEntries` entries.
    static std::optional<QCborArray> arrayOf(const QByteArray &payload, qsizetype maximumBytes,
                                             qsizetype maximumEntries);
};
