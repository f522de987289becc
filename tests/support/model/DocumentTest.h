#pragma once

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/UndoGroup.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

#include <functional>

// A context of the document model with an undo manager whose steps are made
// explicitly (inStep).
class DocumentTest : public ::testing::Test
{
protected:
    DocumentTest()
    {
        undo.setGroupsByEvent(false);
        context.setUndoManager(&undo);
    }

    void inStep(const std::function<void()> &change)
    {
        const platform::UndoGroup step(&undo);
        change();
    }

    platform::UndoManager undo;
    store::ManagedObjectContext context{gen::documentModel()};
};
