/*
 * Answers from an entity's description: which entities it descends from, its property names, a new
 * object of it, and which values of an outside dictionary fit its attributes.
 */
#include "EntityDescription.h"

#include "AttributeValue.h"
#include "ManagedObject.h"
#include "StoreLog.h"

namespace store {

bool EntityDescription::isKindOf(const EntityDescription &other) const
{
    // Compares addresses, not names, starting with the entity itself, so an entity is a kind of
    // itself and a copy of a description would not match.
    for (const EntityDescription *e = this; e; e = e->_parent) {
        if (e == &other)
            return true;
    }
    return false;
}

QStringList EntityDescription::attributeKeys() const
{
    QStringList keys;
    keys.reserve(qsizetype(_attributes.size()));
    for (const AttributeDescription *a : _attributes)
        keys << a->name;
    return keys;
}

QStringList EntityDescription::relationshipKeys() const
{
    QStringList keys;
    keys.reserve(qsizetype(_relationships.size()));
    for (const RelationshipDescription *r : _relationships)
        keys << r->name;
    return keys;
}

std::unique_ptr<ManagedObject> EntityDescription::instantiate() const
{
    // Callers must expect null for an abstract entity.
    if (_abstract) {
        qCWarning(lcStore, "entity %s is abstract: no object of it can be made", qPrintable(_name));
        return nullptr;
    }
    if (_factory)
        return _factory(*this);
    return std::make_unique<ManagedObject>(*this);
}

// An unknown key is skipped, but the first value that does not fit ends the call with its error
// and no partial map. Attributes absent from the dictionary stay absent from the result; no
// defaults are filled in.
platform::Result<QVariantMap> EntityDescription::attributeValuesFromDictionary(const QVariantMap &dictionary) const
{
    QVariantMap values;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        const AttributeDescription *a = attribute(it.key());
        if (!a) {
            qCInfo(lcStore, "%s: ignoring the key \"%s\", which names no attribute", qPrintable(_name),
                   qPrintable(it.key()));
            continue;
        }
        platform::Result<QVariant> value = coerceAttributeValue(*a, it.value(), ValueSource::Outside);
        if (!value)
            return value.error();
        values.insert(a->name, *value);
    }
    return values;
}

} // namespace store
