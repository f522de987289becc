/*
 * Exercises the undo manager through small values that register their own inverse on every change.
 * Changes are grouped either by pass of the event loop, which the tests end with processEvents(),
 * or by explicit calls once setGroupsByEvent(false) is set. The tests then walk back and forth
 * with undo and redo and compare the values, the step names, the clean mark and what can still be
 * undone.
 */
#include "platform/UndoManager.h"

#include <QCoreApplication>

#include <functional>

#include <gtest/gtest.h>

using platform::UndoManager;

namespace {

// A value whose every change registers its inverse, as model setters do.
struct UndoableValue
{
    UndoManager &undo;
    int value = 0;

    // The inverse calls set() again, so running it registers the way back as well. This is how an
    // undo fills the redo stack without any code written for redo.
    void set(int newValue)
    {
        const int old = value;
        value = newValue;
        undo.registerUndo(this, [this, old] { set(old); });
    }
};

} // namespace

TEST(UndoManager, ChangesOfOneEventPassAreOneStepAndRedoRestoresThem)
{
    UndoManager undo;
    UndoableValue v{undo};
    v.set(1);
    v.set(2);
    undo.setActionName("Change Value");
    EXPECT_TRUE(undo.canUndo());

    QCoreApplication::processEvents(); // ends the automatic group
    v.set(3);
    QCoreApplication::processEvents();

    undo.undo();
    EXPECT_EQ(v.value, 2);
    // The step that set 3 has been undone, so the name now comes from the first pass, which was
    // given one before its group ended.
    EXPECT_EQ(undo.undoActionName(), "Change Value");
    undo.undo();
    EXPECT_EQ(v.value, 0) << "both changes of the first pass undo together";
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), "Change Value");

    undo.redo();
    EXPECT_EQ(v.value, 2);
    EXPECT_EQ(undo.undoActionName(), "Change Value") << "the name survives the round trip";
    undo.redo();
    EXPECT_EQ(v.value, 3);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, UndoClosesTheOpenAutomaticGroupFirst)
{
    UndoManager undo;
    UndoableValue v{undo};
    v.set(5);
    // The change is still in a group that no event pass has ended. Undo has to close that group
    // before it can take it back, or there would be no finished step to undo.
    undo.undo(); // no event-loop pass in between
    EXPECT_EQ(v.value, 0);
    EXPECT_TRUE(undo.canRedo());
}

TEST(UndoManager, NestedExplicitGroupsFoldIntoOneStep)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    UndoableValue a{undo}, b{undo};
    undo.beginUndoGrouping();
    a.set(1);
    undo.beginUndoGrouping();
    b.set(1);
    undo.setActionName("inner");
    undo.endUndoGrouping();
    // Both groups set a name and the outer one does so last, after the inner group has closed. The
    // single step that remains carries the outer name.
    undo.setActionName("outer");
    undo.endUndoGrouping();

    EXPECT_EQ(undo.undoActionName(), "outer");
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, NewChangeClearsRedoButRedoingDoesNot)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    UndoableValue v{undo};
    v.set(1);
    v.set(2);
    // Two undos put both steps on the redo stack, and one redo takes the first off again. The
    // value is then 1, with the change to 2 still to be redone, until the new change to 7 discards
    // it.
    undo.undo();
    undo.undo();
    undo.redo();
    EXPECT_TRUE(undo.canRedo()) << "redoing one step keeps the next";
    v.set(7);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, FlagsAndRegistrationSwitch)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    bool sawUndoing = false;
    bool sawRedoing = false;
    undo.registerUndo(nullptr, [&] {
        sawUndoing = undo.isUndoing();
        // This inner registration happens while the outer action is being undone, so it becomes
        // the redo action, and its own flag is read only when redo() runs it.
        undo.registerUndo(nullptr, [&] { sawRedoing = undo.isRedoing(); });
    });
    undo.undo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_TRUE(undo.canRedo()) << "a registration made while undoing lands on the redo stack";
    undo.redo();
    EXPECT_TRUE(sawRedoing);

    undo.removeAllActions();
    undo.disableUndoRegistration();
    UndoableValue v{undo};
    // The value changes to 4, but its inverse is dropped because registration is off, so no step
    // exists afterwards.
    v.set(4);
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, RemoveAllActionsOfOneTarget)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    UndoableValue a{undo}, b{undo};
    a.set(1);
    b.set(1);
    // Each value registers its inverse with its own address as the target, so this removes the
    // step of b and leaves that of a. The one undo left resets a to 0, while b keeps its 1.
    undo.removeAllActions(&b);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 1);
    EXPECT_FALSE(undo.canUndo());
}

// The clean mark follows the saved step through undo and redo, as a
// document's modified state must.
TEST(UndoManager, TheCleanMarkIsTheSavedStepWhereverUndoAndRedoGo)
{
    UndoManager undo;
    UndoableValue v{undo};
    int changes = 0;
    QObject::connect(&undo, &UndoManager::changed, [&] { ++changes; });
    EXPECT_TRUE(undo.isClean()) << "nothing done yet";

    v.set(1);
    EXPECT_FALSE(undo.isClean()) << "a change of the open event pass counts";
    undo.setClean();
    EXPECT_GT(changes, 0) << "listeners hear of the mark";
    EXPECT_TRUE(undo.isClean()) << "saving takes the open pass's changes with it";
    QCoreApplication::processEvents();
    EXPECT_TRUE(undo.isClean());

    struct Step
    {
        const char *name;
        std::function<void()> run;
        bool clean;
    };
    // The steps build on one another and must stay in this order. The save was made at value 1,
    // and the values run 2, 1, 0, 1, 2, 1, 3, 1: the state is clean exactly where the value is 1
    // again.
    const Step steps[] = {
        {"anEdit", [&] {
             v.set(2);
             QCoreApplication::processEvents();
         }, false},
        {"undoneBackToTheSave", [&] { undo.undo(); }, true},
        {"undonePastTheSave", [&] { undo.undo(); }, false},
        {"redoneToTheSave", [&] { undo.redo(); }, true},
        {"redoneBeyond", [&] { undo.redo(); }, false},
        {"undoneAgain", [&] { undo.undo(); }, true},
        {"aNewEditReplacingTheRedo", [&] {
             v.set(3);
             QCoreApplication::processEvents();
         }, false},
        {"undoneOnceMore", [&] { undo.undo(); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(undo.isClean(), step.clean);
    }
}

TEST(UndoManager, RemovingAllActionsKeepsAnUnsavedStateUnclean)
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    UndoableValue v{undo};
    v.set(1);
    undo.setClean();
    undo.removeAllActions();
    EXPECT_TRUE(undo.isClean()) << "what was saved stays saved";

    v.set(2);
    undo.removeAllActions();
    EXPECT_FALSE(undo.isClean()) << "the change is still not saved, though it can no longer be undone";
    v.set(3);
    // This goes back to 2, a value that was never saved. The removal took away the path to the
    // saved state, so no undo can make the manager clean again; only setClean() does.
    undo.undo();
    EXPECT_FALSE(undo.isClean());
    undo.setClean();
    EXPECT_TRUE(undo.isClean());
}
