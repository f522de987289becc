/*
 * Owns the objects of one document, gives them their keys and carries them between memory and an
 * SQLite file. Objects enter through registerObject and stay owned until the context goes;
 * deleting one cuts its links and sets a flag, with the opposite step registered for undo. Changes
 * collect in _unsaved and _orderChanges, which save, saveAs and writeCopy hand to a store; didSave
 * empties both lists once a write to the context's own file has succeeded. saveAs and writeCopy
 * share writeWholeDocument, which fills a temporary file beside the target and renames it into
 * place.
 */
#include "ManagedObjectContext.h"

#include "DocumentLock.h"
#include "ManagedObject.h"
#include "RelationshipEditor.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreLog.h"

#include "platform/Assert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace store {

namespace {

// SQLite names its rollback journal after the database, so both go together. A missing file is no
// error here: the results are ignored.
void removeTemporaryFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

// The UUID exists before there is a file; open() replaces it with the file's own, and saveAs()
// with a fresh one.
ManagedObjectContext::ManagedObjectContext(const Model &model, QObject *parent)
    : QObject(parent), _model(model), _storeUuid(QUuid::createUuid())
{}

ManagedObjectContext::~ManagedObjectContext()
{
    // Deleted objects had this call when they were deleted, so they are skipped.
    for (const auto &object : _objects) {
        if (!object->_deleted)
            object->willTurnIntoFault();
    }
    // Every action registered by this context points at its objects.
    if (_undoManager)
        _undoManager->removeAllActions();
    // From here registerUndo does nothing, so no action can be registered for objects that are
    // about to be destroyed.
    _undoManager = nullptr;
    _objects.clear();
}

platform::Result<std::unique_ptr<ManagedObjectContext>> ManagedObjectContext::open(const Model &model,
                                                                                     const QString &path,
                                                                                     OpenMode mode)
{
    const auto storeMode = mode == OpenMode::ReadOnly ? SqliteStore::Mode::ReadOnly : SqliteStore::Mode::ReadWrite;
    platform::Result<std::unique_ptr<SqliteStore>> store = SqliteStore::open(model, path, storeMode);
    if (!store)
        return store.error();
    auto context = std::make_unique<ManagedObjectContext>(model);
    // The store and its UUID are in place before load() runs, since load() works on this context.
    // If loading fails, the context goes with its store and whatever was registered so far.
    context->_store = std::move(store).value();
    context->_storeUuid = context->_store->uuid();
    context->_readOnly = mode == OpenMode::ReadOnly;
    if (platform::Result<void> loaded = context->_store->load(*context, context->_droppedOnLoad); !loaded)
        return loaded.error();
    return context;
}

QString ManagedObjectContext::filePath() const
{
    return _store ? _store->path() : QString();
}

std::optional<FileIdentity> ManagedObjectContext::fileIdentity() const
{
    return _store ? _store->identity() : std::nullopt;
}

// Takes ownership and files the object under the root of its entity, so entities that share a root
// also share one sequence of keys. Nothing is taken out of these lists on deletion: a deleted
// object keeps its key, and undo can bring it back under the same ID.
void ManagedObjectContext::registerObject(std::unique_ptr<ManagedObject> object, qint64 pk)
{
    ManagedObject *o = object.get();
    o->_context = this;
    o->_pk = pk;
    Hierarchy &hierarchy = _hierarchies[&o->entity().root()];
    // Keeps nextPk above each registered key: with nextPk at 3, an object arriving with key 7
    // moves it to 8, while one with key 2 leaves it at 3.
    hierarchy.nextPk = std::max(hierarchy.nextPk, pk + 1);
    hierarchy.objects.push_back(o);
    hierarchy.byPk.insert(pk, o);
    _objects.push_back(std::move(object));
}

ManagedObject *ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *entity = _model.entity(entityName);
    if (!entity) {
        qCWarning(lcStore, "no entity \"%s\" in model %s", qPrintable(entityName), qPrintable(_model.name()));
        return nullptr;
    }
    std::unique_ptr<ManagedObject> object = entity->instantiate();
    if (!object)
        return nullptr;
    return insertObject(std::move(object));
}

ManagedObject *ManagedObjectContext::insertObject(std::unique_ptr<ManagedObject> object)
{
    FOLVIO_ASSERT(object, return nullptr);
    FOLVIO_CHECK(!object->_context, "the object is inserted already", return nullptr);
    FOLVIO_CHECK(&object->entity().model() == &_model, "the object belongs to another model", return nullptr);
    FOLVIO_CHECK(!object->entity().isAbstract(), "objects of abstract entities cannot be inserted", return nullptr);
    ManagedObject *o = object.get();
    // The entity is read through `o`, because `object` may already be moved from when the key
    // argument is evaluated.
    registerObject(std::move(object), _hierarchies[&o->entity().root()].nextPk);
    markUnsaved(o);
    // Registered before the hook, so that changes made in awakeFromInsert are undone ahead of the
    // insertion itself. Undoing takes out this object alone, without its cascade targets.
    registerUndo(o, [this, o] { removeFromGraph(o, false); });
    o->awakeFromInsert();
    return o;
}

// Null, an object of another context, and one already deleted or in the middle of being deleted
// are ignored. removeFromGraph relies on this for empty to-one links and for cycles of cascades.
void ManagedObjectContext::deleteObject(ManagedObject *object)
{
    if (!object || object->_context != this || object->_deleted || object->_deleting)
        return;
    removeFromGraph(object, true);
}

// Works in three steps: delete the cascade targets, cut the links that remain, then flag the
// object. Undo runs these backwards, so the object is back before its links are restored, and its
// targets follow.
void ManagedObjectContext::removeFromGraph(ManagedObject *object, bool cascade)
{
    object->_deleting = true; // cascades that lead back here stop
    const auto &relationships = object->entity().relationships();
    if (cascade) {
        for (const RelationshipDescription *rel : relationships) {
            if (rel->deleteRule != DeleteRule::Cascade)
                continue;
            const ManagedObject::Link &link = object->_links[std::size_t(rel->index)];
            // A copy, because deleting a target cuts its links and so changes link.many during the
            // loop. An empty to-one link gives a list holding one nullptr, which deleteObject
            // skips.
            const QList<ManagedObject *> targets = rel->toMany ? link.many : QList<ManagedObject *>{link.one};
            for (ManagedObject *target : targets)
                deleteObject(target);
        }
    }
    for (const RelationshipDescription *rel : relationships) {
        ManagedObject::Link &link = object->_links[std::size_t(rel->index)];
        if (rel->toMany) {
            // Copied because each cut shortens link.many. Going from last to first leaves the
            // positions of the members still to be cut unchanged.
            const QList<ManagedObject *> members = link.many;
            // A to-many link is cut from the member's end, through the inverse relationship.
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                detail::RelationshipEditor::link(**it, *rel->inverse, nullptr, -1);
        } else if (link.one) {
            detail::RelationshipEditor::link(*object, *rel, nullptr, -1);
        }
    }
    // Cleared so that the object can be deleted again after an undo; deleteObject ignores an
    // object with this flag set.
    object->_deleting = false;
    setDeleted(object, true);
}

// Flips the flag and registers the opposite flip, so the same function serves delete, undo and
// redo. Links are not touched here: removeFromGraph has cut them before, and their own undo
// actions restore them.
void ManagedObjectContext::setDeleted(ManagedObject *object, bool deleted)
{
    if (object->_deleted == deleted)
        return;
    if (deleted) {
        // The row may go at the next save: keep what only the file holds, so
        // that undo can bring the object back whole.
        for (const AttributeDescription *a : object->entity().attributes()) {
            if (a->lazy && !object->isLazyResident(a->index)) {
                // Must happen while the row still exists. For an object without a row the value
                // read is invalid, and it counts as resident from then on.
                object->_values[std::size_t(a->index)] = readLazyValue(*object, *a);
                object->_residentLazy |= quint64(1) << a->index;
            }
        }
    }
    object->_deleted = deleted;
    markUnsaved(object);
    registerUndo(object, [this, object, deleted] { setDeleted(object, !deleted); });
    if (deleted)
        object->willTurnIntoFault();
    else
        object->awakeFromResurrection();
}

// Returns live objects of the entity and of those derived from it, in the order they were
// registered. The list is a copy, so the caller may insert or delete while iterating.
QList<ManagedObject *> ManagedObjectContext::fetchObjects(const QString &entityName) const
{
    const EntityDescription *entity = _model.entity(entityName);
    if (!entity) {
        qCWarning(lcStore, "no entity \"%s\" to fetch", qPrintable(entityName));
        return {};
    }
    QList<ManagedObject *> result;
    const auto it = _hierarchies.constFind(&entity->root());
    if (it == _hierarchies.cend())
        return result;
    for (ManagedObject *o : it->objects) {
        if (!o->_deleted && o->entity().isKindOf(*entity))
            result << o;
    }
    return result;
}

// The entity must match exactly: an ID naming a parent entity finds nothing, even if the key
// belongs to an object of a derived one.
ManagedObject *ManagedObjectContext::objectWithID(const ObjectID &id) const
{
    if (!id.isValid() || &id.entity->model() != &_model)
        return nullptr;
    const auto it = _hierarchies.constFind(&id.entity->root());
    if (it == _hierarchies.cend())
        return nullptr;
    ManagedObject *o = it->byPk.value(id.pk);
    return o && !o->_deleted && &o->entity() == id.entity ? o : nullptr;
}

ManagedObject *ManagedObjectContext::objectWithURI(const QUrl &uri) const
{
    const std::optional<ObjectURI> parsed = ObjectURI::parse(uri);
    // saveAs() changes the UUID, so a URI made before it no longer resolves afterwards.
    if (!parsed || parsed->storeUuid != _storeUuid)
        return nullptr;
    const EntityDescription *entity = _model.entity(parsed->entityName);
    if (!entity)
        return nullptr;
    return objectWithID({entity, parsed->pk});
}

void ManagedObjectContext::registerUndo(ManagedObject *target, std::function<void()> action)
{
    if (_undoManager)
        _undoManager->registerUndo(target, std::move(action));
}

// Raises the stamp on each call, but lists the object once: a second change before a save gives it
// a newer stamp and no second entry in _unsaved.
void ManagedObjectContext::markUnsaved(ManagedObject *object)
{
    object->_changeStamp = ++_changeCount;
    if (object->_unsaved)
        return;
    object->_unsaved = true;
    _unsaved.push_back(object);
}

// Remembers, per owner and relationship, the lowest position from which the order differs from the
// file: changes from 5, then 2, then 7 leave 2. The owner gets a new stamp but is not put in
// _unsaved, as its own row need not change.
void ManagedObjectContext::markOrderChanged(ManagedObject &owner, const RelationshipDescription &relationship,
                                            qsizetype from)
{
    owner._changeStamp = ++_changeCount;
    const OrderKey key{&owner, &relationship};
    const auto it = _orderChanges.find(key);
    if (it == _orderChanges.end())
        _orderChanges.insert(key, from);
    else
        *it = std::min(*it, from);
}

// An invalid value can mean an object without a row, a context without a file, or a failed read;
// only the last is logged.
QVariant ManagedObjectContext::readLazyValue(const ManagedObject &object, const AttributeDescription &attribute) const
{
    if (!_store || !object._inStore)
        return {};
    platform::Result<QVariant> value = _store->readLazyAttribute(object, attribute);
    if (!value) {
        qCWarning(lcStore, "%s", qPrintable(value.error().toString()));
        return {};
    }
    return *value;
}

// Copies the entries without clearing them, so they are still there for the next attempt if the
// write fails.
std::vector<OrderChange> ManagedObjectContext::orderChanges() const
{
    std::vector<OrderChange> changes;
    changes.reserve(std::size_t(_orderChanges.size()));
    for (auto it = _orderChanges.cbegin(); it != _orderChanges.cend(); ++it)
        changes.push_back({it.key().owner, it.key().relationship, it.value()});
    return changes;
}

// _closed tells this state from a new document that has no file yet; both have no store, but only
// the closed one refuses saveAs() and writeCopy().
void ManagedObjectContext::closeFile()
{
    _store.reset();
    _closed = true;
}

platform::Result<void> ManagedObjectContext::refuseWhenClosed() const
{
    if (_closed)
        return storeError(StoreErrorCode::Closed, QStringLiteral("the document was closed"));
    return platform::ResultOk();
}

platform::Result<void> ManagedObjectContext::save()
{
    if (platform::Result<void> open = refuseWhenClosed(); !open)
        return open;
    if (_readOnly)
        return storeError(StoreErrorCode::ReadOnly, QStringLiteral("the document was opened read-only"));
    if (!_store)
        return storeError(StoreErrorCode::NoFile, QStringLiteral("the document has no file yet"));
    if (!hasChanges())
        return platform::ResultOk();
    DocumentLock::removeLeftoversBeside(_store->path());
    // On failure didSave() is not reached, so the changes stay listed and a later save writes them
    // again.
    if (platform::Result<void> written = _store->write(_unsaved, orderChanges(), _failSaveAfterRows); !written)
        return written;
    didSave();
    return platform::ResultOk();
}

platform::Result<void> ManagedObjectContext::saveAs(const QString &path)
{
    // Without its file, the context knows only what changed since the last
    // save: it could write no whole document.
    if (platform::Result<void> open = refuseWhenClosed(); !open)
        return open;
    if (_readOnly)
        return storeError(StoreErrorCode::ReadOnly, QStringLiteral("the document was opened read-only"));
    const QUuid uuid = QUuid::createUuid();
    platform::Result<std::unique_ptr<DocumentLock>> written = writeWholeDocument(path, uuid);
    if (!written)
        return written.error();
    // Kept for the end instead of returned at once: the file is already in place, so the context
    // must switch to it even if syncing the folder failed.
    const platform::Result<void> synced = DocumentLock::syncFolderOf(path);

    // The lock from writing is handed on to the new store, so the file is not released in between.
    platform::Result<std::unique_ptr<SqliteStore>> reopened = SqliteStore::open(_model, path, std::move(written).value());
    if (!reopened)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("%1 was saved, but Folvio could not open it again (%2). Close the document "
                                         "and open the file again.")
                              .arg(path, reopened.error().description));
    // The former store is let go only now. Any earlier return leaves the context on its old file
    // with its changes still listed.
    _store = std::move(reopened).value();
    _storeUuid = uuid;
    didSave();
    // An error from here on comes after the switch: the context already uses the new file and has
    // no unsaved changes left.
    if (!synced)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("%1 was saved, but %2.").arg(path, synced.error().description));
    return platform::ResultOk();
}

// Leaves the context as it was: its store, its UUID and its lists of changes stay, so the document
// still counts as unsaved if it did before.
platform::Result<void> ManagedObjectContext::writeCopy(const QString &path) const
{
    if (platform::Result<void> open = refuseWhenClosed(); !open)
        return open;
    if (const std::optional<FileIdentity> target = FileIdentity::ofPath(path);
        target && _store && _store->identity() == target)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("%1 is this document's own file: a copy needs a file of its own.").arg(path));
    platform::Result<std::unique_ptr<DocumentLock>> written = writeWholeDocument(path, QUuid::createUuid());
    if (!written)
        return written.error();
    written.value().reset(); // whoever opens the copy claims it
    if (const platform::Result<void> synced = DocumentLock::syncFolderOf(path); !synced)
        return storeError(StoreErrorCode::FileSystem,
                          QStringLiteral("%1 was written, but %2.").arg(path, synced.error().description));
    return platform::ResultOk();
}

// Writes everything to a temporary file and renames it over `path`, so a failure before the rename
// leaves the old file whole. Returns the lock on the new file, for the caller to pass on or drop.
platform::Result<std::unique_ptr<DocumentLock>> ManagedObjectContext::writeWholeDocument(const QString &path,
                                                                                        const QUuid &uuid) const
{
    // A document open for writing elsewhere is never replaced under its writer.
    if (const std::optional<FileIdentity> target = FileIdentity::ofPath(path);
        target && (!_store || _store->identity() != target)) {
        platform::Result<std::unique_ptr<DocumentLock>> probe = DocumentLock::acquire(path);
        // Only AlreadyOpen stops the write; other failures to lock pass. A lock gained by the
        // probe is dropped at the end of this block.
        if (!probe && probe.error().code == int(StoreErrorCode::AlreadyOpen))
            return storeError(StoreErrorCode::AlreadyOpen,
                              QStringLiteral("%1 cannot be replaced: it is open for editing in another window or "
                                             "another copy of Folvio.")
                                  .arg(path));
    }
    DocumentLock::removeLeftoversBeside(path);
    // The new file keeps the permissions of the one it replaces, or gets the usual ones.
    struct stat status = {};
    // The mask keeps the permission bits and drops the file type: a regular file's 0100640 becomes
    // 0640.
    const int mode = ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : 0644;
    platform::Result<std::unique_ptr<DocumentLock>> claimed = DocumentLock::createBeside(path, mode);
    if (!claimed)
        return claimed.error();
    std::unique_ptr<DocumentLock> temporary = std::move(claimed).value();
    const QString temporaryPath = temporary->path();

    // With a file, the copy supplies what has not changed and the write below adds the rest.
    // Without one, each inserted object is still in _unsaved, so writing that list gives the whole
    // document.
    platform::Result<std::unique_ptr<SqliteStore>> copy = _store ? _store->copyTo(temporaryPath, path, uuid)
                                                                 : SqliteStore::create(_model, temporaryPath, path, uuid);
    platform::Result<void> written = copy ? platform::ResultOk() : platform::Result<void>(copy.error());
    if (copy) {
        written = copy.value()->write(_unsaved, orderChanges(), _failSaveAfterRows);
        copy.value().reset(); // closed before it is renamed
    }
    // Both names are in the same folder, so the rename replaces the target in one step.
    if (written && std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0)
        written = storeError(StoreErrorCode::FileSystem,
                             QStringLiteral("%1 could not be saved: %2. The file on the disk is as it was before.")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!written) {
        removeTemporaryFile(temporaryPath);
        // The hidden file's name means nothing to the user.
        QString description = written.error().description;
        return platform::Error{written.error().domain, written.error().code, description.replace(temporaryPath, path)};
    }
    temporary->movedTo(path);
    temporary->noteOwnChange();
    return temporary;
}

void ManagedObjectContext::didSave()
{
    for (ManagedObject *o : _unsaved) {
        o->_unsaved = false;
        // Deleted objects have no row now. If undo revives one, setDeleted lists it as unsaved
        // again and the next save writes it.
        o->_inStore = !o->_deleted;
        // A deleted object keeps its lazy values in memory, since the file can no longer supply
        // them.
        if (!o->_inStore)
            continue;
        // Lazy values live in the file again; memory holds only what changes.
        for (const AttributeDescription *a : o->entity().attributes()) {
            if (a->lazy && o->isLazyResident(a->index)) {
                o->_values[std::size_t(a->index)] = QVariant();
                o->_residentLazy &= ~(quint64(1) << a->index);
            }
        }
    }
    _unsaved.clear();
    _orderChanges.clear();
}

} // namespace store
