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

    // While one lives, the names given through setActionName() are held back,
    // and when the outermost ends the last of them is given to its undo
    // manager, translated once: a batch that writes thousands of objects, each
    // naming the step, names it as its last write would, at the cost of one
    // name. Names for another undo manager are given as they change managers.
    // Open it inside the step's group, so that the step is still the one named.
    class NamesOnce final
    {
    public:
        NamesOnce();
        ~NamesOnce();
        NamesOnce(const NamesOnce &) = delete;
        NamesOnce &operator=(const NamesOnce &) = delete;
    };
};
