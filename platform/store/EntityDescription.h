#pragma once

#include "AttributeDescription.h"
#include "RelationshipDescription.h"

#include "platform/Error.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace store {

class ManagedObject;
class Model;

// One entity of a model: its name, parent and sub-entities, and its attributes
// and relationships, inherited ones first. Built by ModelBuilder, owned by the
// Model, immutable afterwards.
class EntityDescription
{
public:
    // Makes an object of the entity's class, not inserted anywhere.
    using Factory = std::function<std::unique_ptr<ManagedObject>(const EntityDescription &)>;

    const QString &name() const { return _name; }
    const Model &model() const { return *_model; }
    const EntityDescription *parent() const { return _parent; }
    const EntityDescription &root() const { return _parent ? _parent->root() : *this; }
    bool isAbstract() const { return _abstract; }
    int sinceVersion() const { return _sinceVersion; }
    // This entity or one of its sub-entities, at any depth.
    bool isKindOf(const EntityDescription &other) const;

    const std::vector<const AttributeDescription *> &attributes() const { return _attributes; }
    const std::vector<const RelationshipDescription *> &relationships() const { return _relationships; }
    // The names of every attribute, inherited ones included, in index order.
    QStringList attributeKeys() const;
    QStringList relationshipKeys() const;
    const AttributeDescription *attribute(const QString &name) const { return _attributesByName.value(name); }
    const RelationshipDescription *relationship(const QString &name) const
    {
        return _relationshipsByName.value(name);
    }

    // A new object of the entity's class (the registered factory, or a plain
    // ManagedObject), detached; nullptr for an abstract entity.
    std::unique_ptr<ManagedObject> instantiate() const;

    // Checks a dictionary that came from outside (templates from the user
    // defaults, resources) against the entity's attributes and answers the
    // values converted to the attributes' types. Keys naming no attribute are
    // left out with a log line; a value of the wrong type, a number that is not
    // finite or does not fit, or an empty value fails the whole dictionary.
    platform::Result<QVariantMap> attributeValuesFromDictionary(const QVariantMap &dictionary) const;

private:
    friend class ModelBuilder;
    EntityDescription() = default;

    QString _name;
    const Model *_model = nullptr;
    const EntityDescription *_parent = nullptr;
    bool _abstract = false;
    int _sinceVersion = 1;
    std::vector<const AttributeDescription *> _attributes;
    std::vector<const RelationshipDescription *> _relationships;
    QHash<QString, const AttributeDescription *> _attributesByName;
    QHash<QString, const RelationshipDescription *> _relationshipsByName;
    Factory _factory;
};

} // namespace store
