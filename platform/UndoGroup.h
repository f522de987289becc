#pragma once

#include <QtGlobal>

namespace platform {

class UndoManager;

// One undo group for the lifetime of the guard: opened on construction and
// closed on destruction, also when the scope is left early, so a group can
// never stay open and swallow every later change into one step. Inside an
// open group it folds into that group. `undoManager` may be nullptr (an
// object without undo): then the guard does nothing. The manager must outlive
// the guard. GUI thread only, like the manager.
class UndoGroup
{
public:
    explicit UndoGroup(UndoManager *undoManager);
    ~UndoGroup();
    Q_DISABLE_COPY_MOVE(UndoGroup)

private:
    UndoManager *const _undoManager;
};

} // namespace platform
