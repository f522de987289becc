/*
 * Checks that changes to an object graph can be undone and redone exactly: values, links,
 * positions, object identity and what observers are told. Tests on the library fixture make each
 * undo step explicitly and usually clear the stack after setting up, so undo reaches only the
 * steps under test. Most compare the graph as text before and after. The last tests cover
 * switched-off registration, a context that goes before its undo manager, and the change stamps of
 * objects.
 */
#include "StoreTestModel.h"

#include "platform/store/ToManyProxy.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// A readable picture of a book's graph: its values and links.
QString describe(ManagedObject *book)
{
    // A new book "a" reads "a:100 chapters= tags= summary=- note=- shelf=-". Titles used here
    // should hold no spaces, because tests cut out the first part at a space.
    QStringList parts{book->valueForKey("title").toString() + QLatin1Char(':')
                      + book->valueForKey("pages").toString()};
    parts << QStringLiteral("chapters=") + titles(members(book, "chapters")).join(QLatin1Char(','));
    parts << QStringLiteral("tags=") + titles(members(book, "tags")).join(QLatin1Char(','));
    for (const char *rel : {"summary", "note", "shelf"}) {
        ManagedObject *o = related(book, rel);
        // A Shelf has a "name" but no "title", and asking for the key it has lets one loop serve
        // all three links.
        parts << QStringLiteral("%1=%2").arg(rel, o ? o->valueForKey(o->hasKey("title") ? "title" : "name").toString()
                                                    : QStringLiteral("-"));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

using UndoTest = LibraryTest;

TEST_F(UndoTest, AttributeChangesUndoAndRedo)
{
    Book *b = book("a");
    // Drops the insertion of the book, so undo can't go back past the state "a:100".
    undo.removeAllActions();
    inStep([&] {
        ASSERT_TRUE(b->setValueForKey("title", "b").ok());
        ASSERT_TRUE(b->setValueForKey("pages", 5).ok());
    });
    inStep([&] { ASSERT_TRUE(b->setValueForKey("title", "c").ok()); });
    // The states are "a:100", "b:5" and "c:5". The first undo takes back only the title, as the
    // second step left pages alone; the next takes back both changes of the first step together.
    undo.undo();
    EXPECT_EQ(describe(b).section(' ', 0, 0), "b:5");
    undo.undo();
    EXPECT_EQ(describe(b).section(' ', 0, 0), "a:100");
    undo.redo();
    undo.redo();
    EXPECT_EQ(describe(b).section(' ', 0, 0), "c:5");
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoTest, InsertsUndoAndRedoAsTheSameObjects)
{
    Book *b = nullptr;
    ManagedObject *c = nullptr;
    inStep([&] {
        b = book("a");
        c = insert("Chapter", "c");
        b->addRelatedObject(relationshipIndex(b, "chapters"), c);
    });
    // The objects are still there after the undo, marked as deleted, so the test may go on using
    // both pointers.
    undo.undo();
    EXPECT_TRUE(b->isDeleted());
    EXPECT_TRUE(c->isDeleted());
    EXPECT_TRUE(context.fetchObjects("Book").isEmpty());
    EXPECT_EQ(related(c, "book"), nullptr);
    // Taken while the book is deleted; after the redo it must lead to the very same object, not to
    // a new one with equal values.
    const QUrl uri = b->uriRepresentation();
    undo.redo();
    EXPECT_FALSE(b->isDeleted());
    // Counts the return by redo alone; the first insertion isn't a resurrection.
    EXPECT_EQ(b->resurrections, 1);
    EXPECT_EQ(context.objectWithURI(uri), b);
    EXPECT_EQ(titles(members(b, "chapters")), QStringList({"c"}));
}

TEST_F(UndoTest, CascadingDeleteComesBackWithEveryLinkAndPosition)
{
    Book *b = book("a");
    Book *other = book("other");
    ManagedObject *shelf = insert("Shelf");
    ASSERT_TRUE(shelf->setValueForKey("name", "shelf").ok());
    QList<ManagedObject *> chapters;
    for (const char *t : {"c0", "c1", "c2"}) {
        chapters << insert("Chapter", t);
        b->addRelatedObject(relationshipIndex(b, "chapters"), chapters.last());
    }
    for (const char *t : {"t0", "t1"})
        b->addRelatedObject(relationshipIndex(b, "tags"), insert("Tag", t));
    b->setRelatedObject(relationshipIndex(b, "summary"), insert("Summary", "s"));
    b->setRelatedObject(relationshipIndex(b, "note"), insert("Note", "n"));
    b->setRelatedObject(relationshipIndex(b, "shelf"), shelf);
    // A second book on the shelf shows that the delete removes only b from the shelf's members,
    // and gives b a place among them to come back to.
    other->setRelatedObject(relationshipIndex(other, "shelf"), shelf);
    undo.removeAllActions();
    const QString before = describe(b);
    ASSERT_EQ(before, "a:100 chapters=c0,c1,c2 tags=t0,t1 summary=s note=n shelf=shelf");
    // Kept as a list, so the comparison after the undo also checks b's position among the shelf's
    // books.
    const QList<ManagedObject *> shelfBooks = members(shelf, "books");

    inStep([&] { context.deleteObject(b); });
    // All chapters in this context belong to b, so the cascade must leave none.
    EXPECT_EQ(context.fetchObjects("Chapter").size(), 0);
    EXPECT_EQ(members(shelf, "books"), QList<ManagedObject *>({other}));

    undo.undo();
    EXPECT_EQ(describe(b), before);
    EXPECT_EQ(members(shelf, "books"), shelfBooks);
    // Besides the titles in the text, the original chapter objects themselves must be live again
    // and linked back to b.
    for (ManagedObject *c : chapters) {
        EXPECT_FALSE(c->isDeleted());
        EXPECT_EQ(related(c, "book"), b);
    }
    EXPECT_EQ(b->resurrections, 1);

    // A second round shows that redo records enough for another undo to restore the whole graph
    // again.
    undo.redo();
    EXPECT_TRUE(b->isDeleted());
    EXPECT_TRUE(chapters[1]->isDeleted());
    undo.undo();
    EXPECT_EQ(describe(b), before);
}

TEST_F(UndoTest, OrderedChangesUndoWithTheObservedKinds)
{
    Book *b = book("b");
    Book *other = book("o");
    QList<ManagedObject *> c;
    for (const char *t : {"c0", "c1", "c2"}) {
        c << insert("Chapter", t);
        b->addRelatedObject(relationshipIndex(b, "chapters"), c.last());
    }
    undo.removeAllActions();
    QStringList seen;
    // Writes each notification as its kind number and indexes: "2[1]" is an insertion at 1 and
    // "3[0]" a removal at 0.
    Observation o = observe(b, "chapters", ObserveOption::New, [&](const Change &change) {
        QString indexes;
        for (qsizetype i : change.indexes)
            indexes += QString::number(i);
        seen << QStringLiteral("%1[%2]").arg(int(change.kind)).arg(indexes);
    });
    ToManyProxy<ManagedObject> chapters(b, relationshipIndex(b, "chapters"));
    // The new chapter is made inside the step, so its creation and its place in the list are
    // undone together. The list becomes c0, new, c1, c2.
    inStep([&] { chapters.insert(1, insert("Chapter", "new")); });
    // c0 gets another owner, which takes it out of b's list without a call on b and leaves new,
    // c1, c2.
    inStep([&] { other->addRelatedObject(relationshipIndex(other, "chapters"), c[0]); });
    // Moves c1 from 1 to 0. Observers see this as a removal and an insertion, "3[1]" then "2[0]",
    // so three steps give four entries.
    inStep([&] { chapters.move(1, 0); });
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c1", "new", "c2"}));
    // In reverse order: the move back gives "3[0]" and "2[1]", c0's return "2[0]", and the removal
    // of the new chapter "3[1]".
    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c0", "c1", "c2"}));
    EXPECT_TRUE(members(other, "chapters").isEmpty());
    // insert; move off to another book; move within; then their inverses.
    EXPECT_EQ(seen, QStringList({"2[1]", "3[0]", "3[1]", "2[0]", "3[0]", "2[1]", "2[0]", "3[1]"}));
    undo.redo();
    undo.redo();
    undo.redo();
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c1", "new", "c2"}));
}

TEST_F(UndoTest, RegistrationCanBeSwitchedOff)
{
    Book *b = book("a");
    undo.removeAllActions();
    {
        // Blocks only the recording, and only until the end of this scope; the new title is set
        // all the same.
        UndoRegistrationBlocker blocker(&context);
        ASSERT_TRUE(b->setValueForKey("title", "b").ok());
    }
    EXPECT_FALSE(undo.canUndo());
    // Without a manager the context has nowhere to record, so the change below must leave the old
    // manager's stack empty.
    context.setUndoManager(nullptr);
    ASSERT_TRUE(b->setValueForKey("title", "c").ok());
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoLifetime, ContextClearsItsUndoManagerWhenItGoes)
{
    // Declared outside the inner scope so that it outlives the context, whose objects its recorded
    // actions concern.
    platform::UndoManager undo;
    undo.setGroupsByEvent(false);
    {
        ManagedObjectContext context(storeTestModel());
        context.setUndoManager(&undo);
        ASSERT_TRUE(context.insertNewObject("Shelf")->setValueForKey("name", "x").ok());
        // Makes sure there is something to clear; otherwise the check after the scope would prove
        // nothing.
        EXPECT_TRUE(undo.canUndo());
    }
    EXPECT_FALSE(undo.canUndo());
}

// What was made from objects holds while none of them has changed since:
// every kind of change, its undo and redo, stamps the objects it changed,
// both ends of a link included, and leaves the others' stamps alone.
TEST_F(UndoTest, EachChangeStampsTheObjectsItChangedAndNoOthers)
{
    Book *a = book("a");
    Book *b = book("b");
    ManagedObject *c1 = insert("Chapter", "c1");
    ManagedObject *c2 = insert("Chapter", "c2");
    // Linked to nothing and expected in no case, so a change that stamps too widely shows up here.
    ManagedObject *bystander = insert("Chapter", "bystander");
    const int chapters = relationshipIndex(a, "chapters");
    a->addRelatedObject(chapters, c1);
    a->addRelatedObject(chapters, c2);
    const QList<ManagedObject *> everyone{a, b, c1, c2, bystander};
    // The objects whose stamps rose above the count before `change`.
    const auto stampedBy = [&](const std::function<void()> &change) {
        // The count is read just before the change, so stamps from the setup and earlier cases
        // don't exceed it. Results follow the order of `everyone`, and the expected lists must do
        // the same.
        const quint64 before = context.changeCount();
        change();
        QList<ManagedObject *> stamped;
        for (ManagedObject *object : everyone)
            if (object->changeStamp() > before)
                stamped << object;
        return stamped;
    };
    // Each change is an undo step of its own; the last one is undone and redone.
    const auto step = [this](std::function<void()> change) { return [this, change] { inStep(change); }; };
    // The cases run in order and build on each other. Setting pages to 7 a second time stamps
    // nothing. c1 then goes from a to b, which stamps both owners and c1. Coming back, it is added
    // behind c2 and moved from 1 to 0; c2 isn't stamped, although its index changes. Undo and redo
    // act on the last step, the deletion of c2, so a new step has to go before it or the expected
    // lists change.
    const struct
    {
        const char *name;
        std::function<void()> change;
        QList<ManagedObject *> stamped;
    } cases[] = {
        {"an attribute", step([&] { ASSERT_TRUE(b->setValueForKey("pages", 7).ok()); }), {b}},
        {"the value it holds", step([&] { ASSERT_TRUE(b->setValueForKey("pages", 7).ok()); }), {}},
        {"a link to another owner", step([&] { b->addRelatedObject(chapters, c1); }), {a, b, c1}},
        {"an order", step([&] { a->addRelatedObject(chapters, c1); a->moveRelatedObject(chapters, 1, 0); }),
         {a, b, c1}},
        {"a deletion", step([&] { context.deleteObject(c2); }), {a, c2}},
        {"undo", [&] { undo.undo(); }, {a, c2}},
        {"redo", [&] { undo.redo(); }, {a, c2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stampedBy(c.change), c.stamped);
    }
}
