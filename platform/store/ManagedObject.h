#pragma once

#include "EntityDescription.h"
#include "ObjectID.h"
#include "Observation.h"

#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace store {

class ManagedObjectContext;
class SqliteStore;
namespace detail {
class KeyListener;
class KeyPathObserver;
class RelationshipEditor;
struct ChangeAnnouncement;
} // namespace detail

// One object of an entity: attribute values, relationships kept in step with
// their inverses, change announcements for observers, and automatic undo.
//
// Lifetime: an object is made detached (EntityDescription::instantiate, or a
// generated class's createDetached()) and owned by its creator, or made inside
// a context (ManagedObjectContext::insertNewObject). Once inserted, the context
// owns it until the context is destroyed, also after it has been deleted: a
// deleted object leaves its relationships but stays readable, so undo can
// bring back this very object. Raw pointers to inserted objects stay valid for
// the context's life.
//
// Every change through the setters announces itself (see Observation.h),
// registers its inverse with the context's undo manager and marks the object
// for the next save. The primitive setters only store the value. Setting the
// value already stored does nothing. GUI thread only.
class ManagedObject : public QObject
{
    Q_OBJECT

public:
    explicit ManagedObject(const EntityDescription &entity);
    ~ManagedObject() override;
    Q_DISABLE_COPY_MOVE(ManagedObject)

    const EntityDescription &entity() const { return *_entity; }
    // nullptr while detached.
    ManagedObjectContext *managedObjectContext() const { return _context; }
    // Invalid while detached.
    ObjectID objectID() const { return {_context ? _entity : nullptr, _pk}; }
    // x-folvio-object://<store-uuid>/<Entity>/<pk>; empty while detached.
    QUrl uriRepresentation() const;
    bool isInserted() const { return _context && !_deleted; }
    bool isDeleted() const { return _deleted; }
    // Changed (or inserted) since its context last saved or opened the file.
    bool hasUnsavedChanges() const { return _unsaved; }
    // Read from its context's file or saved into it (and not deleted there since).
    bool isInFile() const { return _inStore; }
    // Its context's changeCount() when its values or links (their order
    // too) last changed, inserted, deleted, undone and redone included; 0
    // while unchanged since loaded. What was made from objects when the
    // count was N still holds while none of them has a stamp above N.
    quint64 changeStamp() const { return _changeStamp; }
    // A deleted object is a fault: it keeps its values for undo but has left the graph.
    bool isFault() const { return _deleted; }

    // --- Access by name. Unknown keys and values of the wrong type give an
    // error (or, for the getters, an invalid QVariant and a log line).
    bool hasKey(const QString &key) const;
    QVariant valueForKey(const QString &key) const;
    // Follows to-one relationships: "printInfo.pageWidth". No value when a link on the way is empty.
    QVariant valueForKeyPath(const QString &keyPath) const;
    platform::Result<void> setValueForKey(const QString &key, const QVariant &value);
    // Attributes only: read or store without announcement or undo.
    QVariant primitiveValueForKey(const QString &key) const;
    platform::Result<void> setPrimitiveValueForKey(const QString &key, const QVariant &value);

    // --- Access by index (EntityDescription's attribute and relationship
    // indexes), used by the generated accessors. The values must already be of
    // the attribute's type; NaN and wrong types are refused with a log line.
    QVariant attributeValue(int index) const;
    void setAttributeValue(int index, const QVariant &value);
    void setPrimitiveAttributeValue(int index, const QVariant &value);

    // To-one: the object at the other end, never a deleted one.
    ManagedObject *relatedObject(int index) const;
    void setRelatedObject(int index, ManagedObject *object);
    // To-many: the members, in order for ordered relationships and in order of
    // their keys (insertion order) for unordered ones. The list changes with
    // the relationship; copy it before changing the relationship while iterating.
    const QList<ManagedObject *> &relatedObjects(int index) const;
    // Adds at the end (ordered) or to the set; a member stays where it is.
    // Objects move from their previous owner: adding a cell to a page takes it
    // off its old page.
    void addRelatedObject(int index, ManagedObject *object);
    // Ordered: inserts at `position` (0...count); a member stays where it is.
    void insertRelatedObject(int index, qsizetype position, ManagedObject *object);
    void removeRelatedObject(int index, ManagedObject *object);
    void removeRelatedObjectAt(int index, qsizetype position);
    // Ordered: reports one Replacement at `position`.
    void replaceRelatedObject(int index, qsizetype position, ManagedObject *object);
    // Ordered: moves a member from one position to another.
    void moveRelatedObject(int index, qsizetype from, qsizetype to);
    // Makes the members exactly `objects` (in that order); reports one Setting.
    void setRelatedObjects(int index, const QList<ManagedObject *> &objects);

    // --- Change announcements. Pairs may nest: observers hear about the
    // outermost pair only, so an operation can wrap several stores into one
    // announcement. Use them around primitive stores, or for derived keys.
    void willChangeValueForKey(const QString &key);
    void didChangeValueForKey(const QString &key);
    void willChange(ChangeKind kind, const QList<qsizetype> &indexes, const QString &key);
    void didChange(ChangeKind kind, const QList<qsizetype> &indexes, const QString &key);

    // Key paths whose changes also change `key`. The base answers the
    // attribute for its scalar wrapper key ("zValue" depends on "z");
    // subclasses add their derived keys and call the base.
    virtual QStringList keyPathsForValuesAffectingValueForKey(const QString &key) const;

protected:
    // Lifecycle hooks; the base implementations do nothing.
    // After insertion into a context (the object has its context and ID).
    virtual void awakeFromInsert() {}
    // After loading from a file, once the whole graph is linked.
    virtual void awakeFromFetch() {}
    // When undo or redo brings back a deleted object.
    virtual void awakeFromResurrection() {}
    // When the object is deleted, and when its context goes away.
    virtual void willTurnIntoFault() {}

    // Keys the class computes. Answer the value (an invalid QVariant when it
    // has none) or nullopt for a key the class does not know. The base answers
    // the scalar wrapper keys ("heightValue").
    virtual std::optional<QVariant> derivedValueForKey(const QString &key) const;

private:
    friend class ManagedObjectContext;
    friend class SqliteStore;
    friend class detail::KeyPathObserver;
    friend class detail::RelationshipEditor;

    struct Link
    {
        ManagedObject *one = nullptr;
        QList<ManagedObject *> many;
    };

    const AttributeDescription *attributeAt(int index) const;
    const RelationshipDescription *relationshipAt(int index, bool toMany) const;
    bool isLazyResident(int index) const { return _residentLazy & (quint64(1) << index); }
    void storeAttribute(int index, QVariant value, bool announce);
    platform::Result<void> setRelationshipValue(const RelationshipDescription &rel, const QVariant &value);
    void announce(const QString &key, const detail::ChangeAnnouncement &announcement, bool will);
    void addListener(std::shared_ptr<detail::KeyListener> listener);
    void removeListener(const detail::KeyListener *listener);

    const EntityDescription *_entity;
    ManagedObjectContext *_context = nullptr;
    qint64 _pk = 0;
    std::vector<QVariant> _values;
    std::vector<Link> _links;
    // One bit per attribute index: for lazy attributes, whether _values holds
    // the value (set since the last save) or the file does.
    quint64 _residentLazy = ~quint64(0);
    bool _deleted = false;
    bool _deleting = false;    // delete rules are being applied (cascades may come back to it)
    bool _inStore = false;     // a row exists in the context's file
    bool _unsaved = false;     // on the context's list of objects to write
    quint64 _changeStamp = 0;
    std::vector<std::shared_ptr<detail::KeyListener>> _listeners;
};

} // namespace store
