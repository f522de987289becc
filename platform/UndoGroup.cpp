/*
 * Pairs one beginUndoGrouping() with one endUndoGrouping() on the same manager, tied to the
 * guard's scope.
 */
#include "UndoGroup.h"

#include "UndoManager.h"

namespace platform {

UndoGroup::UndoGroup(UndoManager *undoManager) : _undoManager(undoManager)
{
    if (_undoManager)
        _undoManager->beginUndoGrouping();
}

UndoGroup::~UndoGroup()
{
    if (_undoManager)
        _undoManager->endUndoGrouping();
}

} // namespace platform
