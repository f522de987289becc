#include "MVXModelUndo.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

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
    if (platform::UndoManager *undo = undoManager(object))
        undo->setActionName(QCoreApplication::translate("Localizable", name));
}
