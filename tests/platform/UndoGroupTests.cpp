/*
 * Checks that a guard object opens an undo group when it is built and closes it when it goes out
 * of scope, so that the changes made in between are undone as one step. The fixture changes a
 * number through a setter that registers its own inverse, and automatic grouping is off, so that
 * only the guards make groups.
 */
#include "platform/UndoGroup.h"

#include "platform/UndoManager.h"

#include <gtest/gtest.h>

using platform::UndoGroup;
using platform::UndoManager;

namespace {

class UndoGroupTest : public ::testing::Test
{
protected:
    UndoGroupTest() { undo.setGroupsByEvent(false); }

    // A change that registers its inverse, as model setters do.
    void set(int newValue)
    {
        // The old value has to be read before the assignment, because the inverse carries it as
        // its own copy.
        const int old = value;
        value = newValue;
        undo.registerUndo(this, [this, old] { set(old); });
    }

    UndoManager undo;
    int value = 0;
};

TEST_F(UndoGroupTest, TheScopeIsOneStepAndClosesWhenLeftEarly)
{
    const auto change = [&](bool leaveEarly) {
        const UndoGroup group(&undo);
        set(1);
        if (leaveEarly)
            return;
        set(2);
    };
    change(false);
    EXPECT_EQ(undo.groupingLevel(), 0);
    // This sets 1 over the 2 left by the first call, so the undos below go from 1 to 2 and then
    // from 2 to 0.
    change(true);
    EXPECT_EQ(undo.groupingLevel(), 0) << "an early return closes the group too";

    undo.undo();
    EXPECT_EQ(value, 2);
    undo.undo();
    EXPECT_EQ(value, 0) << "both changes of the first scope undo together";
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoGroupTest, NestedGuardsFoldIntoTheOuterStep)
{
    {
        const UndoGroup outer(&undo);
        set(1);
        {
            const UndoGroup inner(&undo);
            EXPECT_EQ(undo.groupingLevel(), 2);
            set(2);
        }
        set(3);
    }
    undo.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoGroupTest, WithoutAnUndoManagerNothingHappens)
{
    const UndoGroup group(nullptr);
    EXPECT_EQ(undo.groupingLevel(), 0);
}

} // namespace
