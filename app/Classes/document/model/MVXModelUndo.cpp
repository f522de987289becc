/*
 * Routes a model object's undo registrations and step names to the undo manager found through its
 * context. A name is translated and passed on at once unless a NamesOnce scope is open. In that
 * case it waits in one record shared by all scopes, where each later name for the same manager
 * replaces it.
 */
#include "MVXModelUndo.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// The name held back by the open NamesOnce scopes (GUI thread only).
struct HeldName
{
    int scopes = 0;
    QPointer<platform::UndoManager> undo;
    // Only the pointer is kept, so the text must outlive the outermost scope, as a string literal
    // does.
    const char *name = nullptr;
};

HeldName &heldName()
{
    static HeldName held;
    return held;
}

void giveName(platform::UndoManager &undo, const char *name)
{
    undo.setActionName(QCoreApplication::translate("Localizable", name));
}

void giveHeldName()
{
    HeldName &held = heldName();
    if (held.undo && held.name)
        giveName(*held.undo, held.name);
    held.undo = nullptr;
    held.name = nullptr;
}

} // namespace

platform::UndoManager *MVXModelUndo::undoManager(const store::ManagedObject *object)
{
    const store::ManagedObjectContext *context = object ? object->managedObjectContext() : nullptr;
    return context ? context->undoManager() : nullptr;
}

void MVXModelUndo::registerUndo(store::ManagedObject *object, std::function<void()> inverse)
{
    if (platform::UndoManager *undo = undoManager(object))
        undo->registerUndo(object, std::move(inverse));
}

void MVXModelUndo::setActionName(const store::ManagedObject *object, const char *name)
{
    platform::UndoManager *undo = undoManager(object);
    if (!undo)
        return;
    HeldName &held = heldName();
    if (held.scopes == 0) {
        giveName(*undo, name);
        return;
    }
    // With "A" and "B" named for one manager and then "C" for another, the first gets "B" here and
    // "C" is held for the second.
    if (held.undo != undo) {
        giveHeldName();
        held.undo = undo;
    }
    held.name = name;
}

MVXModelUndo::NamesOnce::NamesOnce()
{
    ++heldName().scopes;
}

MVXModelUndo::NamesOnce::~NamesOnce()
{
    if (--heldName().scopes == 0)
        giveHeldName();
}
