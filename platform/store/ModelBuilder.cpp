/*
 * Gathers declarations in order and turns them into a linked Model, or into an error for the first
 * inconsistency met. The declaring calls only append to _pending, each member going to the latest
 * entity; apart from a member without an entity, nothing is checked before build(). There one pass
 * creates and orders the entities, the next gives them inherited and own members, a third links
 * relationships by name and picks the side that stores the foreign key, and a last one looks for
 * name clashes within a hierarchy. Later passes read what earlier ones filled in, so their order
 * is fixed.
 */
#include "ModelBuilder.h"

#include "AttributeValue.h"
#include "StoreError.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace store {

namespace {

platform::Error modelError(const QString &description)
{
    return storeError(StoreErrorCode::InvalidValue, QStringLiteral("model: ") + description);
}

// Names become SQL identifiers and C++ identifiers: plain ASCII letters and
// digits, and never with our own leading underscore.
bool isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    return pattern.match(name).hasMatch();
}

} // namespace

ModelBuilder::ModelBuilder(const QString &name, quint32 applicationId, int version)
    : _name(name), _applicationId(applicationId), _version(version)
{}

ModelBuilder::~ModelBuilder() = default;

ModelBuilder &ModelBuilder::entity(EntitySpec spec)
{
    _pending.push_back({std::move(spec), {}, {}});
    return *this;
}

ModelBuilder &ModelBuilder::attribute(AttributeSpec spec)
{
    // A chained call answers the builder and can't report a failure, so the message waits for
    // build(). A later one doesn't replace it.
    if (_pending.empty()) {
        if (_firstError.isEmpty())
            _firstError = QStringLiteral("attribute \"%1\" declared before any entity").arg(spec.name);
        return *this;
    }
    _pending.back().attributes.push_back(std::move(spec));
    return *this;
}

ModelBuilder &ModelBuilder::relationship(RelationshipSpec spec)
{
    if (_pending.empty()) {
        if (_firstError.isEmpty())
            _firstError = QStringLiteral("relationship \"%1\" declared before any entity").arg(spec.name);
        return *this;
    }
    _pending.back().relationships.push_back(std::move(spec));
    return *this;
}

// Leaves the declarations as they are, so a second call builds another, separate model. On an
// error the partly filled model is destroyed on return, with the descriptions it owns.
platform::Result<std::unique_ptr<Model>> ModelBuilder::build()
{
    if (!_firstError.isEmpty())
        return modelError(_firstError);
    if (_version < 1 || !isValidName(_name))
        return modelError(QStringLiteral("invalid model name or version"));
    auto model = std::unique_ptr<Model>(new Model);
    model->_name = _name;
    model->_applicationId = _applicationId;
    model->_version = _version;
    for (auto step : {&ModelBuilder::createEntities, &ModelBuilder::createMembers,
                      &ModelBuilder::resolveRelationships}) {
        if (platform::Result<void> r = (this->*step)(*model); !r)
            return r.error();
    }
    // Kept out of the loop above because it is const and takes a const Model, so its member
    // pointer has a different type.
    if (platform::Result<void> r = checkColumns(*model); !r)
        return r.error();
    return model;
}

platform::Result<void> ModelBuilder::createEntities(Model &model)
{
    for (const PendingEntity &p : _pending) {
        if (!isValidName(p.spec.name))
            return modelError(QStringLiteral("invalid entity name \"%1\"").arg(p.spec.name));
        if (model._entitiesByName.contains(p.spec.name))
            return modelError(QStringLiteral("entity \"%1\" declared twice").arg(p.spec.name));
        if (p.spec.sinceVersion < 1 || p.spec.sinceVersion > _version)
            return modelError(QStringLiteral("entity \"%1\": version out of range").arg(p.spec.name));
        auto entity = std::unique_ptr<EntityDescription>(new EntityDescription);
        entity->_name = p.spec.name;
        entity->_model = &model;
        entity->_abstract = p.spec.abstract;
        entity->_sinceVersion = p.spec.sinceVersion;
        entity->_factory = p.spec.factory;
        // The raw pointer stays good after the move into _entityStorage: the owning pointer moves,
        // the entity does not. Storage keeps the order of _pending, and the loop below pairs the
        // two by index.
        model._entitiesByName.insert(entity->_name, entity.get());
        model._entityStorage.push_back(std::move(entity));
    }
    // Parents first, so that members can be inherited in one pass.
    QSet<QString> placed;
    // Each round places the entities whose parent is already placed. Declared as C (parent B), B
    // (parent A), A, the first round places only A, the second B, the third C; with parents
    // declared first, one round is enough.
    while (model._entities.size() < _pending.size()) {
        bool progress = false;
        for (std::size_t i = 0; i < _pending.size(); ++i) {
            const EntitySpec &spec = _pending[i].spec;
            EntityDescription *entity = model._entityStorage[i].get();
            if (placed.contains(spec.name))
                continue;
            // Tested before the wait below: a parent that doesn't exist would never be placed, and
            // the error would speak of a cycle instead.
            if (!spec.parent.isEmpty() && !model._entitiesByName.contains(spec.parent))
                return modelError(QStringLiteral("entity \"%1\": unknown parent \"%2\"").arg(spec.name, spec.parent));
            if (!spec.parent.isEmpty() && !placed.contains(spec.parent))
                continue;
            if (!spec.parent.isEmpty()) {
                const EntityDescription *parent = model._entitiesByName.value(spec.parent);
                if (entity->_sinceVersion < parent->_sinceVersion)
                    return modelError(QStringLiteral("entity \"%1\" is older than its parent").arg(spec.name));
                entity->_parent = parent;
            }
            model._entities.push_back(entity);
            placed.insert(spec.name);
            progress = true;
        }
        // Every entity left waits for a parent that is also left, which takes a cycle; an entity
        // naming itself as parent counts too. Without this test the loop would never end.
        if (!progress)
            return modelError(QStringLiteral("entity inheritance has a cycle"));
    }
    return platform::ResultOk();
}

platform::Result<void> ModelBuilder::createMembers(Model &model)
{
    for (const EntityDescription *constEntity : model._entities) {
        auto *entity = const_cast<EntityDescription *>(constEntity);
        const auto it = std::find_if(_pending.begin(), _pending.end(),
                                     [&](const PendingEntity &p) { return p.spec.name == entity->_name; });
        // The parent came earlier in the list and is complete by now. Only pointers are copied:
        // parent and child share the descriptions, whose entity stays the one that declared them,
        // and checkColumns() tells inherited members by that.
        if (const EntityDescription *parent = entity->_parent) {
            entity->_attributes = parent->_attributes;
            entity->_relationships = parent->_relationships;
            entity->_attributesByName = parent->_attributesByName;
            entity->_relationshipsByName = parent->_relationshipsByName;
        }
        // Attributes and relationships share one set of names, inherited ones included, so a
        // sub-entity can't redeclare a member of its parent. For an entity since version 2 in a
        // model at version 3, a member may say 2 or 3.
        auto checkName = [&](const QString &name, int since) -> platform::Result<void> {
            if (!isValidName(name))
                return modelError(QStringLiteral("%1: invalid name \"%2\"").arg(entity->_name, name));
            if (entity->_attributesByName.contains(name) || entity->_relationshipsByName.contains(name))
                return modelError(QStringLiteral("%1: \"%2\" declared twice").arg(entity->_name, name));
            if (since < entity->_sinceVersion || since > _version)
                return modelError(QStringLiteral("%1.%2: version out of range").arg(entity->_name, name));
            return platform::ResultOk();
        };
        for (const AttributeSpec &spec : it->attributes) {
            if (platform::Result<void> r = checkName(spec.name, spec.sinceVersion); !r)
                return r;
            auto a = std::make_unique<AttributeDescription>();
            a->name = spec.name;
            a->type = spec.type;
            a->lazy = spec.lazy;
            a->sinceVersion = spec.sinceVersion;
            a->entity = entity;
            // The position it is about to take: after two inherited attributes, the first own one
            // gets index 2.
            a->index = int(entity->_attributes.size());
            platform::Result<QVariant> def = coerceAttributeValue(*a, spec.defaultValue, ValueSource::Program);
            if (!def)
                return modelError(QStringLiteral("default of %1.%2: %3")
                                      .arg(entity->_name, spec.name, def.error().description));
            a->defaultValue = *def;
            entity->_attributes.push_back(a.get());
            entity->_attributesByName.insert(a->name, a.get());
            model._attributeStorage.push_back(std::move(a));
        }
        for (const RelationshipSpec &spec : it->relationships) {
            if (platform::Result<void> r = checkName(spec.name, spec.sinceVersion); !r)
                return r;
            // destination and inverse stay open until resolveRelationships(), since an inverse may
            // belong to an entity this loop hasn't reached.
            auto rel = std::make_unique<RelationshipDescription>();
            rel->name = spec.name;
            rel->entity = entity;
            rel->toMany = spec.toMany;
            rel->ordered = spec.ordered;
            rel->deleteRule = spec.deleteRule;
            rel->sinceVersion = spec.sinceVersion;
            rel->index = int(entity->_relationships.size());
            entity->_relationships.push_back(rel.get());
            entity->_relationshipsByName.insert(rel->name, rel.get());
            model._relationshipStorage.push_back(std::move(rel));
        }
    }
    return platform::ResultOk();
}

platform::Result<void> ModelBuilder::resolveRelationships(Model &model)
{
    for (const PendingEntity &p : _pending) {
        const EntityDescription *entity = model.entity(p.spec.name);
        for (const RelationshipSpec &spec : p.relationships) {
            auto *rel = const_cast<RelationshipDescription *>(entity->relationship(spec.name));
            const QString where = entity->name() + QLatin1Char('.') + spec.name;
            rel->destination = model.entity(spec.destination);
            if (!rel->destination)
                return modelError(QStringLiteral("%1: unknown destination \"%2\"").arg(where, spec.destination));
            if (spec.ordered && !spec.toMany)
                return modelError(QStringLiteral("%1: only a to-many relationship can be ordered").arg(where));
            // Without an inverse a to-one relationship is complete here. A to-many one never
            // stores the link itself, so it needs a to-one side that does.
            if (spec.inverse.isEmpty()) {
                if (spec.toMany)
                    return modelError(QStringLiteral("%1: a to-many relationship needs an inverse").arg(where));
                continue;
            }
            rel->inverse = rel->destination->relationship(spec.inverse);
            if (!rel->inverse)
                return modelError(QStringLiteral("%1: unknown inverse \"%2\"").arg(where, spec.inverse));
        }
    }
    // A second loop, because an inverse can be checked only once both sides are linked. As it
    // visits both, each side's destination must be exactly the entity that declares the other;
    // naming a sub-entity of it fails.
    for (const auto &rel : model._relationshipStorage) {
        const QString where = rel->entity->name() + QLatin1Char('.') + rel->name;
        if (const RelationshipDescription *inverse = rel->inverse) {
            if (inverse->inverse != rel.get() || inverse->destination != rel->entity)
                return modelError(QStringLiteral("%1: its inverse does not point back").arg(where));
            if (rel->toMany && inverse->toMany)
                return modelError(QStringLiteral("%1: many-to-many relationships are not supported").arg(where));
        }
        // The to-many side is known by now to have a to-one inverse, which takes the key when its
        // own turn comes.
        if (rel->toMany)
            continue;
        const RelationshipDescription *inverse = rel->inverse;
        if (!inverse || inverse->toMany) {
            rel->storesForeignKey = true;
        } else if (rel->deleteRule != inverse->deleteRule) {
            // One-to-one: the owned side (nullify back to its owner) holds the link.
            rel->storesForeignKey = rel->deleteRule == DeleteRule::Nullify;
        } else {
            // With equal delete rules the names decide, entity first, then relationship. The two
            // sides compare in opposite directions, so of A.b and B.a the first takes the key and
            // the second does not. Renaming an entity or relationship can therefore move the key
            // to the other side.
            rel->storesForeignKey = std::make_pair(rel->entity->name(), rel->name)
                                    < std::make_pair(inverse->entity->name(), inverse->name);
        }
    }
    return platform::ResultOk();
}

platform::Result<void> ModelBuilder::checkColumns(const Model &model) const
{
    // Single-table inheritance: every entity of a hierarchy shares the root's
    // table, so two siblings must not declare the same name.
    QHash<const EntityDescription *, QSet<QString>> columnsByRoot;
    for (const EntityDescription *entity : model.entities()) {
        // The reference is used only within this round, as adding another root to the hash may
        // move its values.
        QSet<QString> &columns = columnsByRoot[&entity->root()];
        // Inherited members are passed over: the entity that declares them claimed them in an
        // earlier round. If siblings Circle and Square both declare radius, the first claims it
        // and the second gets the error; createMembers() can't notice, as neither inherits from
        // the other.
        auto claim = [&](const QString &name, const EntityDescription *owner) -> platform::Result<void> {
            if (owner != entity)
                return platform::ResultOk();
            if (columns.contains(name))
                return modelError(QStringLiteral("%1: \"%2\" is also declared by another entity of its hierarchy")
                                      .arg(entity->name(), name));
            columns.insert(name);
            return platform::ResultOk();
        };
        for (const AttributeDescription *a : entity->attributes()) {
            if (platform::Result<void> r = claim(a->name, a->entity); !r)
                return r;
        }
        for (const RelationshipDescription *rel : entity->relationships()) {
            if (platform::Result<void> r = claim(rel->name, rel->entity); !r)
                return r;
        }
    }
    return platform::ResultOk();
}

} // namespace store
