#pragma once

#include "FileIdentity.h"
#include "Model.h"
#include "ObjectID.h"

#include "platform/Error.h"
#include "platform/UndoManager.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

class DocumentLock;
class ManagedObject;
class SqliteStore;
struct OrderChange;
namespace detail {
class RelationshipEditor;
}

// The home of a graph of objects: it owns every object inserted into it until
// it is destroyed, gives them their IDs, applies delete rules, records undo,
// and reads and writes its document file.
//
// Three uses: a new document (constructed, later saveAs()), an opened
// document (open(), then save() or saveAs()), and a context without a file
// that is never saved (the layout catalogue: no undo manager). GUI thread only.
class ManagedObjectContext : public QObject
{
    Q_OBJECT

public:
    enum class OpenMode {
        ReadWrite, // migrates an older file on opening
        ReadOnly,  // never migrates or writes (the thumbnailer); save() fails
    };

    // A context without a file. `model` must outlive it.
    explicit ManagedObjectContext(const Model &model, QObject *parent = nullptr);
    ~ManagedObjectContext() override;

    // Opens a document file and loads its objects (page previews and other
    // lazy attributes stay in the file until read). A file that is not a
    // Folvio document, is damaged, or comes from a newer version gives an
    // error and is left untouched. ReadWrite claims the file for this
    // context (AlreadyOpen for a second writer); ReadOnly is the
    // thumbnailer's mode and never writes anything (see SqliteStore::Mode).
    static platform::Result<std::unique_ptr<ManagedObjectContext>> open(const Model &model, const QString &path,
                                                                        OpenMode mode);

    const Model &model() const { return _model; }
    // Identifies the store in object URIs; a new context makes up its own and
    // its first save keeps it.
    const QUuid &storeUuid() const { return _storeUuid; }
    // Empty until the context has a file.
    QString filePath() const;
    // Which file the document is (device and inode: links to it are the
    // same document); none without a file.
    std::optional<FileIdentity> fileIdentity() const;
    // What opening had to leave out of a damaged document, one line each
    // for the user (links to missing objects and the like); empty for a
    // sound one. The objects concerned count as changed: the repair reaches
    // the file with the user's next save, never before.
    const QStringList &droppedOnLoad() const { return _droppedOnLoad; }
    bool isReadOnly() const { return _readOnly; }

    // Undo of every change of the context's objects goes to this manager
    // (none: no undo). Not owned; when the context goes away it clears the
    // manager, whose actions point at the context's objects.
    void setUndoManager(platform::UndoManager *undoManager) { _undoManager = undoManager; }
    platform::UndoManager *undoManager() const { return _undoManager; }

    // --- Objects
    // A new object of the entity (of its registered class), inserted; nullptr
    // for an unknown or abstract entity.
    ManagedObject *insertNewObject(const QString &entityName);
    // Inserts a detached object and takes it over; answers it.
    ManagedObject *insertObject(std::unique_ptr<ManagedObject> object);
    template<typename T>
    T *insertObject(std::unique_ptr<T> object)
    {
        return static_cast<T *>(insertObject(std::unique_ptr<ManagedObject>(std::move(object))));
    }
    // Deletes the object at once: cascading relationships delete their
    // objects too, every other link is let go on both sides. The objects stay
    // readable (see ManagedObject); undo brings them back with their links.
    void deleteObject(ManagedObject *object);

    // Every live object of the entity and its sub-entities, in order of their keys.
    QList<ManagedObject *> fetchObjects(const QString &entityName) const;
    template<typename T>
    QList<T *> fetch() const
    {
        QList<T *> result;
        for (ManagedObject *o : fetchObjects(T::entityName()))
            result << static_cast<T *>(o);
        return result;
    }
    // nullptr for unknown and deleted objects.
    ManagedObject *objectWithID(const ObjectID &id) const;
    // nullptr for malformed URIs, other stores, unknown entities or keys, deleted objects.
    ManagedObject *objectWithURI(const QUrl &uri) const;

    // Changes whenever any relationship of any object changes (undo and
    // redo included): what is derived from links, such as positions, can be
    // kept until it does.
    quint64 linkGeneration() const { return _linkGeneration; }
    // Counts the changes of every object's values and links (undo and redo
    // included); each changed object keeps the count it brought the
    // context to (ManagedObject::changeStamp).
    quint64 changeCount() const { return _changeCount; }

    // --- Saving
    bool hasChanges() const { return !_unsaved.empty() || !_orderChanges.isEmpty(); }
    // Writes what changed since the last save into the context's file, in one
    // transaction: on failure the file keeps its previous content and the
    // changes stay unsaved. Changed when the file is no longer the one opened
    // or someone else wrote to it: nothing is overwritten (Save As keeps the
    // changes).
    platform::Result<void> save();
    // Writes the whole document to `path` (a first save, or Save As): into a
    // temporary file beside it that then replaces `path`, so a failure leaves
    // whatever was there. The context then works on the new file, which gets
    // a store UUID of its own. AlreadyOpen when `path` is a document open for
    // writing elsewhere. An error after the file was put in place says so.
    platform::Result<void> saveAs(const QString &path);
    // Writes the whole document, unsaved changes included, to `path` as Save
    // As does, with a store UUID of its own, but the context stays on its
    // file with its changes unsaved (a duplicate of the document). FileSystem
    // when `path` is the context's own file.
    platform::Result<void> writeCopy(const QString &path) const;
    // Lets go of the file at once, for a document that closes while its
    // objects live on a little (windows destroyed later): its claim ends, so
    // the file can be opened for writing again, in this process too, before
    // the context goes. From then on lazy attributes not read yet come back
    // empty and save() and saveAs() answer Closed.
    void closeFile();
    // Makes the next saves fail after `rows` row writes, inside the transaction.
    // Negative: no failure. For tests of interrupted saves.
    void setSaveFailureForTesting(int rows) { _failSaveAfterRows = rows; }

private:
    friend class ManagedObject;
    friend class SqliteStore;
    friend class detail::RelationshipEditor;

    struct Hierarchy
    {
        qint64 nextPk = 1;
        std::vector<ManagedObject *> objects; // in key order
        QHash<qint64, ManagedObject *> byPk;
    };
    struct OrderKey
    {
        ManagedObject *owner;
        const RelationshipDescription *relationship;
        friend bool operator==(const OrderKey &, const OrderKey &) = default;
        friend size_t qHash(const OrderKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.owner, key.relationship);
        }
    };

    void registerObject(std::unique_ptr<ManagedObject> object, qint64 pk);
    void removeFromGraph(ManagedObject *object, bool cascade);
    void setDeleted(ManagedObject *object, bool deleted);
    void registerUndo(ManagedObject *target, std::function<void()> action);
    void markUnsaved(ManagedObject *object);
    void markOrderChanged(ManagedObject &owner, const RelationshipDescription &relationship, qsizetype from);
    QVariant readLazyValue(const ManagedObject &object, const AttributeDescription &attribute) const;
    std::vector<OrderChange> orderChanges() const;
    platform::Result<void> refuseWhenClosed() const;
    // The whole document in a new file at `path` with store UUID `uuid`; the
    // file's claim comes back with it.
    platform::Result<std::unique_ptr<DocumentLock>> writeWholeDocument(const QString &path, const QUuid &uuid) const;
    void didSave();

    const Model &_model;
    QUuid _storeUuid;
    std::unique_ptr<SqliteStore> _store;
    bool _readOnly = false;
    bool _closed = false;
    QPointer<platform::UndoManager> _undoManager;
    std::vector<std::unique_ptr<ManagedObject>> _objects;
    QHash<const EntityDescription *, Hierarchy> _hierarchies;
    std::vector<ManagedObject *> _unsaved;
    // Ordered relationships whose members moved, from the first position that changed.
    QHash<OrderKey, qsizetype> _orderChanges;
    int _failSaveAfterRows = -1;
    QStringList _droppedOnLoad;
    quint64 _linkGeneration = 1;
    quint64 _changeCount = 0;
};

} // namespace store
