/*
 * Holds one object's attribute values and relationship links, in slots matching the indexes of its
 * entity, and gives access to them by index or by key. Key lookups end in the index-based readers
 * and writers. Attribute writes are converted first and then meet in storeAttribute, which orders
 * announcement, storage, undo registration and the unsaved mark. Relationship edits are checked
 * here and carried out by RelationshipEditor. Announcements go to the listeners registered on the
 * key, which is how KeyPathObserver learns of changes.
 */
#include "ManagedObject.h"

#include "AttributeValue.h"
#include "KeyListener.h"
#include "ManagedObjectContext.h"
#include "RelationshipEditor.h"
#include "StoreError.h"
#include "StoreLog.h"

#include "platform/Assert.h"
#include "platform/UndoManager.h"

namespace store {

namespace {

const QLatin1String ScalarSuffix("Value");

const QList<ManagedObject *> &emptyList()
{
    static const QList<ManagedObject *> empty;
    return empty;
}

} // namespace

// Each slot vector has one entry per description in the entity, so an attribute's or
// relationship's index can be used on both without a lookup.
ManagedObject::ManagedObject(const EntityDescription &entity)
    : _entity(&entity), _links(entity.relationships().size())
{
    _values.reserve(entity.attributes().size());
    for (const AttributeDescription *a : entity.attributes())
        _values.push_back(a->defaultValue);
}

ManagedObject::~ManagedObject()
{
    // A listener may outlive the object, held by its observer or by a delivery under way; clearing
    // active makes the delivery loop pass over it.
    for (const auto &listener : _listeners)
        listener->active = false;
}

QUrl ManagedObject::uriRepresentation() const
{
    if (!_context)
        return {};
    return ObjectURI{_context->storeUuid(), _entity->name(), _pk}.toUrl();
}

// A derived key counts as present too, so countValue can be observed if count is a scalar
// attribute.
bool ManagedObject::hasKey(const QString &key) const
{
    return _entity->attribute(key) || _entity->relationship(key) || derivedValueForKey(key).has_value();
}

QVariant ManagedObject::valueForKey(const QString &key) const
{
    // Attributes and relationships come before derived keys, so an attribute whose own name ends
    // in Value is read as itself.
    if (const AttributeDescription *a = _entity->attribute(key))
        return attributeValue(a->index);
    if (const RelationshipDescription *rel = _entity->relationship(key)) {
        if (rel->toMany)
            return QVariant::fromValue(relatedObjects(rel->index));
        return QVariant::fromValue(relatedObject(rel->index));
    }
    if (std::optional<QVariant> derived = derivedValueForKey(key))
        return *derived;
    qCWarning(lcStore, "%s has no key \"%s\"", qPrintable(_entity->name()), qPrintable(key));
    return {};
}

QVariant ManagedObject::valueForKeyPath(const QString &keyPath) const
{
    const ManagedObject *object = this;
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    // For a.b.c the loop follows a and b, and the return reads c. A link leading nowhere gives an
    // invalid variant, with no log line for the rest of the path.
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        object = objectFromVariant(object->valueForKey(keys[i]));
        if (!object)
            return {};
    }
    return object->valueForKey(keys.last());
}

// Derived keys can be read but not set: they end in the UnknownKey error. A value that fails
// conversion returns before anything is stored or announced.
platform::Result<void> ManagedObject::setValueForKey(const QString &key, const QVariant &value)
{
    if (const AttributeDescription *a = _entity->attribute(key)) {
        platform::Result<QVariant> coerced = coerceAttributeValue(*a, value, ValueSource::Program);
        if (!coerced)
            return coerced.error();
        storeAttribute(a->index, *coerced, true);
        return platform::ResultOk();
    }
    if (const RelationshipDescription *rel = _entity->relationship(key))
        return setRelationshipValue(*rel, value);
    return storeError(StoreErrorCode::UnknownKey,
                      QStringLiteral("%1 has no attribute or relationship \"%2\"").arg(_entity->name(), key));
}

QVariant ManagedObject::primitiveValueForKey(const QString &key) const
{
    if (const AttributeDescription *a = _entity->attribute(key))
        return attributeValue(a->index);
    qCWarning(lcStore, "%s has no attribute \"%s\"", qPrintable(_entity->name()), qPrintable(key));
    return {};
}

platform::Result<void> ManagedObject::setPrimitiveValueForKey(const QString &key, const QVariant &value)
{
    const AttributeDescription *a = _entity->attribute(key);
    if (!a)
        return storeError(StoreErrorCode::UnknownKey,
                          QStringLiteral("%1 has no attribute \"%2\"").arg(_entity->name(), key));
    platform::Result<QVariant> coerced = coerceAttributeValue(*a, value, ValueSource::Program);
    if (!coerced)
        return coerced.error();
    // Passing false leaves out the announcement and the undo registration; a changed object is
    // still marked unsaved.
    storeAttribute(a->index, *coerced, false);
    return platform::ResultOk();
}

const AttributeDescription *ManagedObject::attributeAt(int index) const
{
    FOLVIO_CHECK(index >= 0 && std::size_t(index) < _values.size(), "attribute index out of range", return nullptr);
    return _entity->attributes()[std::size_t(index)];
}

const RelationshipDescription *ManagedObject::relationshipAt(int index, bool toMany) const
{
    FOLVIO_CHECK(index >= 0 && std::size_t(index) < _links.size(), "relationship index out of range",
                 return nullptr);
    const RelationshipDescription *rel = _entity->relationships()[std::size_t(index)];
    // Each link slot has a one and a many part, and reading the part that is not in use could pass
    // for an empty relationship.
    FOLVIO_CHECK(rel->toMany == toMany, "to-one and to-many relationship accessors mixed up", return nullptr);
    return rel;
}

QVariant ManagedObject::attributeValue(int index) const
{
    const AttributeDescription *a = attributeAt(index);
    if (!a)
        return {};
    // A lazy attribute's slot holds just the default until the value is resident, so the read goes
    // to the context; without one the answer is an invalid variant.
    if (a->lazy && !isLazyResident(index))
        return _context ? _context->readLazyValue(*this, *a) : QVariant();
    return _values[std::size_t(index)];
}

void ManagedObject::setAttributeValue(int index, const QVariant &value)
{
    const AttributeDescription *a = attributeAt(index);
    if (!a)
        return;
    platform::Result<QVariant> coerced = coerceAttributeValue(*a, value, ValueSource::Program);
    // A value that cannot be converted leaves the attribute as it was; unlike with setValueForKey,
    // the caller gets no result to test.
    FOLVIO_CHECK(coerced.ok(), qPrintable(coerced.error().description), return);
    storeAttribute(index, *coerced, true);
}

void ManagedObject::setPrimitiveAttributeValue(int index, const QVariant &value)
{
    const AttributeDescription *a = attributeAt(index);
    if (!a)
        return;
    platform::Result<QVariant> coerced = coerceAttributeValue(*a, value, ValueSource::Program);
    FOLVIO_CHECK(coerced.ok(), qPrintable(coerced.error().description), return);
    storeAttribute(index, *coerced, false);
}

void ManagedObject::storeAttribute(int index, QVariant value, bool announceChange)
{
    const AttributeDescription &a = *_entity->attributes()[std::size_t(index)];
    // Read through attributeValue, not from the slot, so that a lazy attribute is compared with,
    // and later restored to, the value its readers see.
    QVariant old = attributeValue(index);
    if (attributeValuesEqual(old, value))
        return;
    // Must come before the write, as observers asking for the old value read it during this call.
    if (announceChange)
        announce(a.name, {}, true);
    _values[std::size_t(index)] = std::move(value);
    // Notes that the slot now holds the lazy value; index 5 sets the bit worth 32.
    if (a.lazy)
        _residentLazy |= quint64(1) << index;
    if (_context) {
        // Writes made with registration off (a compound write that registers
        // its own inverse) build no inverse that would only be dropped.
        const platform::UndoManager *undo = _context->undoManager();
        // The inverse is an announced write, so running it tells observers and, while registration
        // is on, registers the step back again.
        if (announceChange && undo && undo->isUndoRegistrationEnabled())
            _context->registerUndo(this, [this, index, old = std::move(old)] { storeAttribute(index, old, true); });
        _context->markUnsaved(this);
    }
    if (announceChange)
        announce(a.name, {}, false);
}

ManagedObject *ManagedObject::relatedObject(int index) const
{
    if (!relationshipAt(index, false))
        return nullptr;
    ManagedObject *object = _links[std::size_t(index)].one;
    // A deleted target reads as no object, although the link itself stays in place.
    return object && !object->_deleted ? object : nullptr;
}

// Answers a reference to the live list, so a caller that edits the relationship while looping over
// it needs a copy. The static empty list gives the failure path something to refer to.
const QList<ManagedObject *> &ManagedObject::relatedObjects(int index) const
{
    if (!relationshipAt(index, true))
        return emptyList();
    return _links[std::size_t(index)].many;
}

void ManagedObject::setRelatedObject(int index, ManagedObject *object)
{
    if (const RelationshipDescription *rel = relationshipAt(index, false))
        detail::RelationshipEditor::setToOne(*this, *rel, object);
}

void ManagedObject::addRelatedObject(int index, ManagedObject *object)
{
    if (const RelationshipDescription *rel = relationshipAt(index, true))
        detail::RelationshipEditor::insert(*this, *rel, object, -1);
}

void ManagedObject::insertRelatedObject(int index, qsizetype position, ManagedObject *object)
{
    const RelationshipDescription *rel = relationshipAt(index, true);
    if (!rel)
        return;
    FOLVIO_CHECK(rel->ordered, "inserting at a position needs an ordered relationship", return);
    // The position may equal the count, which is the end of the list: with three members 0 to 3
    // are accepted here, but just 0 to 2 when replacing or removing.
    FOLVIO_CHECK(position >= 0 && position <= _links[std::size_t(index)].many.size(), "position out of range",
                 return);
    detail::RelationshipEditor::insert(*this, *rel, object, position);
}

void ManagedObject::removeRelatedObject(int index, ManagedObject *object)
{
    if (const RelationshipDescription *rel = relationshipAt(index, true))
        detail::RelationshipEditor::remove(*this, *rel, object);
}

void ManagedObject::removeRelatedObjectAt(int index, qsizetype position)
{
    const RelationshipDescription *rel = relationshipAt(index, true);
    if (!rel)
        return;
    const QList<ManagedObject *> &members = _links[std::size_t(index)].many;
    FOLVIO_CHECK(position >= 0 && position < members.size(), "position out of range", return);
    detail::RelationshipEditor::remove(*this, *rel, members[position]);
}

void ManagedObject::replaceRelatedObject(int index, qsizetype position, ManagedObject *object)
{
    const RelationshipDescription *rel = relationshipAt(index, true);
    if (!rel)
        return;
    FOLVIO_CHECK(rel->ordered, "replacing at a position needs an ordered relationship", return);
    FOLVIO_CHECK(position >= 0 && position < _links[std::size_t(index)].many.size(), "position out of range",
                 return);
    detail::RelationshipEditor::replace(*this, *rel, position, object);
}

void ManagedObject::moveRelatedObject(int index, qsizetype from, qsizetype to)
{
    const RelationshipDescription *rel = relationshipAt(index, true);
    if (!rel)
        return;
    const qsizetype count = _links[std::size_t(index)].many.size();
    FOLVIO_CHECK(rel->ordered, "moving a member needs an ordered relationship", return);
    // Both ends must be existing positions: with four members, to is at most 3.
    FOLVIO_CHECK(from >= 0 && from < count && to >= 0 && to < count, "position out of range", return);
    detail::RelationshipEditor::move(*this, *rel, from, to);
}

void ManagedObject::setRelatedObjects(int index, const QList<ManagedObject *> &objects)
{
    if (const RelationshipDescription *rel = relationshipAt(index, true))
        detail::RelationshipEditor::setMembers(*this, *rel, objects);
}

platform::Result<void> ManagedObject::setRelationshipValue(const RelationshipDescription &rel, const QVariant &value)
{
    auto wrongType = [&] {
        return storeError(StoreErrorCode::InvalidValue,
                          QStringLiteral("relationship \"%1\" of %2: a %3 is not a value for it")
                              .arg(rel.name, _entity->name(),
                                   QString::fromLatin1(value.typeName() ? value.typeName() : "nothing")));
    };
    if (!rel.toMany) {
        ManagedObject *target = objectFromVariant(value);
        // A null target alone is ambiguous: an invalid variant or a nullptr is taken as clearing
        // the link, while a string or number that converts to no object is a wrong type.
        if (!target && value.isValid() && !(value.metaType().flags() & QMetaType::PointerToQObject)
            && value.metaType().id() != QMetaType::Nullptr)
            return wrongType();
        if (platform::Result<void> r = detail::RelationshipEditor::checkLink(*this, rel, target); !r)
            return r;
        detail::RelationshipEditor::setToOne(*this, rel, target);
        return platform::ResultOk();
    }
    // The type has to match exactly; a QVariantList of objects or a single object is refused.
    if (value.metaType() != QMetaType::fromType<QList<ManagedObject *>>())
        return wrongType();
    const auto objects = value.value<QList<ManagedObject *>>();
    // The whole list is checked before the first edit, so one null or unfit object leaves the
    // relationship unchanged.
    for (ManagedObject *o : objects) {
        if (!o)
            return wrongType();
        if (platform::Result<void> r = detail::RelationshipEditor::checkLink(*this, rel, o); !r)
            return r;
    }
    detail::RelationshipEditor::setMembers(*this, rel, objects);
    return platform::ResultOk();
}

// Each call needs a matching didChangeValueForKey: KeyPathObserver counts the pairs, and a missing
// second half would keep it from reporting later changes of the key.
void ManagedObject::willChangeValueForKey(const QString &key)
{
    announce(key, {}, true);
}

void ManagedObject::didChangeValueForKey(const QString &key)
{
    announce(key, {}, false);
}

void ManagedObject::willChange(ChangeKind kind, const QList<qsizetype> &indexes, const QString &key)
{
    announce(key, {kind, indexes, {}}, true);
}

void ManagedObject::didChange(ChangeKind kind, const QList<qsizetype> &indexes, const QString &key)
{
    announce(key, {kind, indexes, {}}, false);
}

void ManagedObject::announce(const QString &key, const detail::ChangeAnnouncement &announcement, bool will)
{
    if (_listeners.empty())
        return;
    // Listeners may end (or add) registrations while being told: work on a copy.
    std::vector<std::shared_ptr<detail::KeyListener>> concerned;
    for (const auto &listener : _listeners) {
        if (listener->key == key)
            concerned.push_back(listener);
    }
    // active is tested again per listener, as one told earlier may have ended a later one. A
    // listener added meanwhile is not in the copy and waits for the next announcement.
    for (const auto &listener : concerned) {
        if (!listener->active)
            continue;
        if (will)
            listener->willChange(announcement);
        else
            listener->didChange(announcement);
    }
}

void ManagedObject::addListener(std::shared_ptr<detail::KeyListener> listener)
{
    _listeners.push_back(std::move(listener));
}

void ManagedObject::removeListener(const detail::KeyListener *listener)
{
    std::erase_if(_listeners, [listener](const auto &l) { return l.get() == listener; });
}

QStringList ManagedObject::keyPathsForValuesAffectingValueForKey(const QString &key) const
{
    if (key.endsWith(ScalarSuffix)) {
        // The suffix has five letters: widthValue loses them and becomes width, and if that is a
        // scalar attribute, observing widthValue also watches width.
        const AttributeDescription *a = _entity->attribute(key.chopped(ScalarSuffix.size()));
        if (a && a->isScalar())
            return {a->name};
    }
    return {};
}

// nullopt says that the key is not derived, which hasKey and valueForKey rely on; a scalar
// attribute without a value still answers a zero.
std::optional<QVariant> ManagedObject::derivedValueForKey(const QString &key) const
{
    if (key.endsWith(ScalarSuffix)) {
        const AttributeDescription *a = _entity->attribute(key.chopped(ScalarSuffix.size()));
        if (a && a->isScalar()) {
            // The wrappers read "no value" as zero.
            const QVariant value = attributeValue(a->index);
            if (value.isValid())
                return value;
            switch (a->type) {
            case AttributeType::Float: return QVariant::fromValue(0.0f);
            case AttributeType::Integer16: return QVariant::fromValue(qint16(0));
            case AttributeType::Boolean: return QVariant(false);
            default: return QVariant::fromValue(qint32(0));
            }
        }
    }
    return std::nullopt;
}

} // namespace store
