#pragma once

#include "EntityDescription.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace store {

// A schema: named, versioned entities with their attributes and relationships.
// Built once by ModelBuilder and never changed; contexts, stores and objects
// keep pointers into it, so it must outlive them all (the document model is a
// process-wide singleton). Any thread may read it.
class Model
{
public:
    Q_DISABLE_COPY_MOVE(Model)
    ~Model();

    const QString &name() const { return _name; }
    // Stored in the file header (PRAGMA application_id): tells our files from others.
    quint32 applicationId() const { return _applicationId; }
    // The schema version this build writes; files of lower versions are migrated.
    int version() const { return _version; }

    // nullptr for a name the model does not know.
    const EntityDescription *entity(const QString &name) const { return _entitiesByName.value(name); }
    // Every entity, parents before their sub-entities.
    const std::vector<const EntityDescription *> &entities() const { return _entities; }

private:
    friend class ModelBuilder;
    Model() = default;

    QString _name;
    quint32 _applicationId = 0;
    int _version = 1;
    std::vector<const EntityDescription *> _entities;
    QHash<QString, const EntityDescription *> _entitiesByName;
    std::vector<std::unique_ptr<EntityDescription>> _entityStorage;
    std::vector<std::unique_ptr<AttributeDescription>> _attributeStorage;
    std::vector<std::unique_ptr<RelationshipDescription>> _relationshipStorage;
};

} // namespace store
