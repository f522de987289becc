#pragma once

#include "Model.h"

#include "platform/Error.h"

namespace store {

// Describes a model entity by entity and checks it whole in build():
//
//   ModelBuilder b("MVXDocument", 0x464F4C56, 1);
//   b.entity({.name = "Page"});
//   b.attribute({.name = "preview", .type = AttributeType::BinaryData, .lazy = true});
//   b.relationship({.name = "cells", .destination = "Cell", .inverse = "page", .toMany = true,
//                   .deleteRule = DeleteRule::Cascade});
//   auto model = b.build();
//
// attribute() and relationship() add to the entity declared last. Inherited
// attributes come first in an entity's index order, then its own in the order
// declared here, so a sub-entity shares its parent's indexes.
class ModelBuilder
{
public:
    struct EntitySpec
    {
        QString name{};
        QString parent{}; // empty: a root entity, stored in a table of its own
        bool abstract = false;
        int sinceVersion = 1;
        EntityDescription::Factory factory{}; // empty: plain ManagedObject
    };
    struct AttributeSpec
    {
        QString name{};
        AttributeType type = AttributeType::Integer32;
        QVariant defaultValue{};
        bool lazy = false;
        int sinceVersion = 1;
    };
    struct RelationshipSpec
    {
        QString name{};
        QString destination{};
        QString inverse{}; // empty: no inverse (to-one only)
        bool toMany = false;
        bool ordered = false;
        DeleteRule deleteRule = DeleteRule::Nullify;
        int sinceVersion = 1;
    };

    ModelBuilder(const QString &name, quint32 applicationId, int version);
    ~ModelBuilder();

    ModelBuilder &entity(EntitySpec spec);
    ModelBuilder &attribute(AttributeSpec spec);
    ModelBuilder &relationship(RelationshipSpec spec);

    // The finished model, or an error naming the first inconsistency (unknown
    // parent or destination, inverses that do not match, duplicate or invalid
    // names, versions out of order, a default of the wrong type).
    platform::Result<std::unique_ptr<Model>> build();

private:
    struct PendingEntity
    {
        EntitySpec spec;
        std::vector<AttributeSpec> attributes;
        std::vector<RelationshipSpec> relationships;
    };

    platform::Result<void> createEntities(Model &model);
    platform::Result<void> createMembers(Model &model);
    platform::Result<void> resolveRelationships(Model &model);
    platform::Result<void> checkColumns(const Model &model) const;

    QString _name;
    quint32 _applicationId;
    int _version;
    std::vector<PendingEntity> _pending;
    QString _firstError;
};

} // namespace store
