#pragma once

#include <functional>

namespace platform {
class UndoManager;
}
namespace store {
class ManagedObject;
}

// Undo of model operations that register their own inverse: through the undo
// manager of the object's context, nothing without one. GUI thread only.
class MVXModelUndo final
{
public:
    MVXModelUndo() = delete;

    // The undo manager of the object's context, or nullptr.
    static platform::UndoManager *undoManager(const store::ManagedObject *object);
    // Registers `inverse` on behalf of `object`.
    static void registerUndo(store::ManagedObject *object, std::function<void()> inverse);
    // Names the current step with the translation of `name` ("Localizable");
    // the undo manager ignores it while undoing or redoing, so a step keeps
    // its name. Call it after the step's first registration.
    static void setActionName(const store::ManagedObject *object, const char *name);
};
