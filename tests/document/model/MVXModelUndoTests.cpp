/*
 * Checks that holding back undo action names until a scope ends gives each document the name its
 * last write would have given it. The table test runs every list of writes twice, with and without
 * such a scope, and expects the same names both times. The scope object has to be destroyed while
 * the undo groups are still open, because the held name goes to the step open at that moment. The
 * last test follows this through undo and redo, and through a scope in which nothing is written.
 */
#include "ModelBuilder.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXModelUndo.h"

#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A document with one cell that shows a picture: a write of the cell's frame
// names the step "cell manipulation", one of the picture's origin "Move".
struct Document
{
    ModelBuilder model;
    MVXCell *cell = model.addCell(model.page(0), QRectF(10, 10, 100, 80), model.addImage(QSize(40, 30)));
    // Counts the writes to this document so that each one stores a new value; a write of the value
    // already stored would register no step and no name.
    double next = 0;
};

enum class Write { Frame, Origin };

struct Step
{
    // Index into the two documents that namesAfter creates, so 0 or 1.
    int document;
    Write write;
};

struct NamingCase
{
    const char *name;
    std::vector<Step> steps;
    // Whether a second scope opens inside the first.
    bool nested;
    const char *expectedFirst;
    // Null when the second document is not written to and its step therefore stays without a name.
    const char *expectedSecond;
};

const NamingCase namingCases[] = {
    {"framesOnly", {{0, Write::Frame}, {0, Write::Frame}}, false, "cell manipulation", nullptr},
    {"lastWriteIsThePicture", {{0, Write::Frame}, {0, Write::Origin}}, false, "Move", nullptr},
    {"lastWriteIsTheFrame", {{0, Write::Origin}, {0, Write::Frame}}, false, "cell manipulation", nullptr},
    {"nestedScopes", {{0, Write::Origin}, {0, Write::Frame}}, true, "cell manipulation", nullptr},
    {"twoDocumentsTakeTheirOwnLastNames",
     {{0, Write::Frame}, {1, Write::Origin}, {0, Write::Origin}, {1, Write::Frame}},
     false,
     "Move",
     "cell manipulation"},
    {"aDocumentNamedBeforeAnother", {{1, Write::Origin}, {0, Write::Frame}}, false, "cell manipulation", "Move"},
};

// The first frame write moves x to 21 and the first origin write moves it to 1, both away from the
// starting values, and later writes go on from there.
void write(Document &document, Write write)
{
    document.next += 1;
    if (write == Write::Frame)
        document.cell->setFrameAndRotationAndZ(QRectF(20 + document.next, 10, 100, 80), 0,
                                               document.cell->zValue());
    else
        document.cell->imageContent()->setOrigin(QPointF(document.next, 0));
}

// Runs the steps as one undo step in each document and answers the names
// the two steps got.
std::vector<QString> namesAfter(const NamingCase &test, bool namesOnce)
{
    Document documents[2];
    for (Document &document : documents) {
        // Building the cell may not count: a document without writes must end up with no name at
        // all.
        document.model.undoManager().removeAllActions();
        document.model.undoManager().beginUndoGrouping();
    }
    {
        // Declared in a block of their own so that they end, inner before outer, ahead of
        // endUndoGrouping below. The optionals let the same code run without any scope.
        std::optional<MVXModelUndo::NamesOnce> outer;
        std::optional<MVXModelUndo::NamesOnce> inner;
        if (namesOnce)
            outer.emplace();
        for (const Step &step : test.steps) {
            // Opens before the first write, so in a nested case all writes happen with both scopes
            // open.
            if (namesOnce && test.nested && !inner)
                inner.emplace();
            write(documents[step.document], step.write);
        }
    }
    std::vector<QString> names;
    for (Document &document : documents) {
        document.model.undoManager().endUndoGrouping();
        names.push_back(document.model.undoManager().undoActionName());
    }
    return names;
}

TEST(ModelUndoTest, AScopeNamesEachStepAsItsLastWriteWould)
{
    for (const NamingCase &test : namingCases) {
        SCOPED_TRACE(test.name);
        // The run without a scope is the reference: it shows the name that the last write itself
        // leaves.
        for (const bool namesOnce : {false, true}) {
            SCOPED_TRACE(namesOnce ? "named once" : "named at every write");
            const std::vector<QString> names = namesAfter(test, namesOnce);
            EXPECT_EQ(names[0], QString::fromLatin1(test.expectedFirst));
            EXPECT_EQ(names[1], test.expectedSecond ? QString::fromLatin1(test.expectedSecond) : QString());
        }
    }
}

TEST(ModelUndoTest, NamesGoToTheStepOpenWhenTheScopeEnds)
{
    Document document;
    platform::UndoManager &undo = document.model.undoManager();
    // A finished step with another name, which the scope below must not rename.
    document.model.inStep([&] { write(document, Write::Origin); });
    ASSERT_EQ(undo.undoActionName(), QStringLiteral("Move"));

    // The held name goes to the step that was open, not to the one before.
    undo.beginUndoGrouping();
    {
        const MVXModelUndo::NamesOnce named;
        write(document, Write::Frame);
    }
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("cell manipulation"));
    // Taking back the frame step uncovers the older one, whose name must still be its own.
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("cell manipulation"));

    // A scope in which nothing is written names nothing.
    {
        // No undo group is open here, so a name given by mistake would show on the Move step.
        const MVXModelUndo::NamesOnce named;
    }
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
}

} // namespace
