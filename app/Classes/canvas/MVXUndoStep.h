#pragma once

#include "document/model/MVXModelUndo.h"

#include "platform/UndoManager.h"

#include <QPointer>

// Makes the model changes within its scope one undo step of the object's
// document, however many registrations the model makes for them (a cut mark
// added is an insertion, a position and a relationship change); nested in an
// open group it becomes part of that group. No undo manager: nothing
// happens. GUI thread only.
class MVXUndoStep
{
public:
    explicit MVXUndoStep(const store::ManagedObject *object) : _undo(MVXModelUndo::undoManager(object))
    {
        if (_undo)
            _undo->beginUndoGrouping();
    }
    ~MVXUndoStep()
    {
        if (_undo)
            _undo->endUndoGrouping();
    }
    Q_DISABLE_COPY_MOVE(MVXUndoStep)

private:
    QPointer<platform::UndoManager> _undo;
};
