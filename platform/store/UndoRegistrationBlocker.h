#pragma once

#include "ManagedObjectContext.h"

#include "platform/UndoManager.h"

#include <QPointer>

namespace store {

// Switches the context's automatic undo registration off for a scope. An
// operation that registers its own inverse as one step (a setter of several
// attributes) uses it so that undo runs that inverse alone:
//
//   registerUndo(... setPageSize(old) ...);
//   UndoRegistrationBlocker blocker(context);
//   setPageWidthValue(w);
//   setPageHeightValue(h);
class UndoRegistrationBlocker
{
public:
    explicit UndoRegistrationBlocker(const ManagedObjectContext *context)
        : _undoManager(context ? context->undoManager() : nullptr)
    {
        if (_undoManager)
            _undoManager->disableUndoRegistration();
    }
    ~UndoRegistrationBlocker()
    {
        if (_undoManager)
            _undoManager->enableUndoRegistration();
    }
    Q_DISABLE_COPY_MOVE(UndoRegistrationBlocker)

private:
    QPointer<platform::UndoManager> _undoManager;
};

} // namespace store
