#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace store {

class EntityDescription;

// The identity of an inserted object: its entity and a primary key that is
// unique within the entity's hierarchy (the root entity's table). Assigned
// when the object is inserted and never changed, so it is valid before the
// first save. Detached objects have none (entity null, pk 0).
struct ObjectID
{
    const EntityDescription *entity = nullptr;
    qint64 pk = 0;

    bool isValid() const { return entity && pk > 0; }
    friend bool operator==(const ObjectID &, const ObjectID &) = default;
};

// The parts of an object URI: x-folvio-object://<store-uuid>/<Entity>/<pk>.
struct ObjectURI
{
    QUuid storeUuid;
    QString entityName;
    qint64 pk = 0;

    QUrl toUrl() const;
    // Strict: exactly the form above with a lower-case UUID, an entity name of
    // letters and digits, and a positive decimal key without sign or leading
    // zero; anything else (other schemes, user info, ports, queries,
    // fragments, escapes, extra path segments) answers nothing. The URI comes
    // from drag data, i.e. from outside.
    static std::optional<ObjectURI> parse(const QUrl &url);
    static std::optional<ObjectURI> parse(const QString &text);
};

} // namespace store
