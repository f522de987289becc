/*
 * Checks that the two sides of a relationship stay in step whichever side is changed, and what
 * deleting an object does to those linked to it. Links are made through key values, through direct
 * accessors or through a ToManyProxy, which edits one to-many relationship of one object. Each
 * test then reads the opposite side with related() or members(), because a change that reached
 * only one side would otherwise go unnoticed. Positions count for chapters but not for tags.
 */
#include "StoreTestModel.h"

#include "LogCapture.h"

#include "platform/store/ToManyProxy.h"

#include <gtest/gtest.h>

using namespace store;

using RelationshipTest = LibraryTest;

TEST_F(RelationshipTest, ToOneSideKeepsTheToManySideInStep)
{
    ManagedObject *a = insert("Book", "a");
    ManagedObject *b = insert("Book", "b");
    ManagedObject *c1 = insert("Chapter", "c1");
    ManagedObject *c2 = insert("Chapter", "c2");
    // Only the chapter's side is set; the book's list must gain the chapter by itself, in the
    // order in which the links are made.
    ASSERT_TRUE(c1->setValueForKey("book", QVariant::fromValue(a)).ok());
    ASSERT_TRUE(c2->setValueForKey("book", QVariant::fromValue(a)).ok());
    EXPECT_EQ(titles(members(a, "chapters")), QStringList({"c1", "c2"}));
    // Moving to another owner takes it off the old one.
    ASSERT_TRUE(c1->setValueForKey("book", QVariant::fromValue(b)).ok());
    EXPECT_EQ(titles(members(a, "chapters")), QStringList({"c2"}));
    EXPECT_EQ(titles(members(b, "chapters")), QStringList({"c1"}));
    ASSERT_TRUE(c2->setValueForKey("book", QVariant()).ok());
    EXPECT_TRUE(members(a, "chapters").isEmpty());
    // A cleared to-one link reads as a null pointer.
    EXPECT_EQ(c2->valueForKey("book").value<ManagedObject *>(), nullptr);
}

TEST_F(RelationshipTest, OrderedRelationshipsBehaveAsOrderedSets)
{
    ManagedObject *a = insert("Book", "a");
    ManagedObject *b = insert("Book", "b");
    QList<ManagedObject *> c;
    for (const char *t : {"c0", "c1", "c2", "c3"})
        c << insert("Chapter", t);
    ToManyProxy<ManagedObject> chapters(a, relationshipIndex(a, "chapters"));
    chapters.add(c[0]);
    chapters.add(c[1]);
    chapters.insert(0, c[2]);
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c2", "c0", "c1"}));
    chapters.add(c[0]); // already a member: stays where it is
    // Inserting a member that is already there does not move it: c2 stays at 0 although 2 is asked
    // for. Only move() changes its place.
    chapters.insert(2, c[2]);
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c2", "c0", "c1"}));
    // The target index counts in the finished list: c2 leaves [c2,c0,c1] and lands at 2, giving
    // [c0,c1,c2].
    chapters.move(0, 2);
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c0", "c1", "c2"}));
    // The replaced c1 loses its book and c3 gains it, so both chapters' own links are checked
    // below.
    chapters.replace(1, c[3]);
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c0", "c3", "c2"}));
    EXPECT_EQ(related(c[1], "book"), nullptr);
    EXPECT_EQ(related(c[3], "book"), a);
    // Inserting a member of another owner moves it here, at the position asked for.
    ToManyProxy<ManagedObject> other(b, relationshipIndex(b, "chapters"));
    other.add(c[1]);
    // A chapter has one book, so taking c0 into b's list also removes it from a's, leaving [c3,c2]
    // there.
    other.insert(0, c[0]);
    EXPECT_EQ(titles(other.toList()), QStringList({"c0", "c1"}));
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c3", "c2"}));
    // The second c2 is dropped and the first one keeps its place. c1 is taken from the other book,
    // which is left with c0 alone.
    chapters.setObjects({c[2], c[1], c[3], c[2]});
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c2", "c1", "c3"}));
    EXPECT_EQ(titles(other.toList()), QStringList({"c0"}));
    // From [c2,c1,c3] this removes c2 by position, and the next line c3 by identity, leaving c1.
    chapters.removeAt(0);
    chapters.remove(c[3]);
    EXPECT_EQ(titles(chapters.toList()), QStringList({"c1"}));
    EXPECT_EQ(related(c[2], "book"), nullptr);
    chapters.clear();
    EXPECT_TRUE(chapters.isEmpty());
}

TEST_F(RelationshipTest, UnorderedRelationshipsIterateInKeyOrder)
{
    ManagedObject *a = insert("Book", "a");
    QList<ManagedObject *> tags;
    for (const char *t : {"t0", "t1", "t2", "t3"})
        tags << insert("Tag", t);
    ToManyProxy<ManagedObject> set(a, relationshipIndex(a, "tags"));
    // The tags were created as t0 to t3 but are added as t2, t0, t3, t1; iteration must still
    // follow their keys.
    for (int i : {2, 0, 3, 1})
        set.add(tags[i]);
    EXPECT_EQ(titles(set.toList()), QStringList({"t0", "t1", "t2", "t3"}));
    // Removing t1 and adding it again puts it back between t0 and t2, not at the end.
    set.remove(tags[1]);
    set.add(tags[1]);
    EXPECT_EQ(titles(set.toList()), QStringList({"t0", "t1", "t2", "t3"}));
    LogCapture log;
    // The call is reported once in the log, since an index has no meaning without an order.
    set.insert(0, tags[0]); // positions mean nothing in a set
    EXPECT_EQ(log.count("ordered relationship"), 1);
}

TEST_F(RelationshipTest, OneToOneTakesThePartnerAway)
{
    ManagedObject *a = insert("Book", "a");
    ManagedObject *b = insert("Book", "b");
    ManagedObject *s = insert("Summary", "s");
    ManagedObject *t = insert("Summary", "t");
    ASSERT_TRUE(a->setValueForKey("summary", QVariant::fromValue(s)).ok());
    EXPECT_EQ(related(s, "book"), a);
    // b takes s: a loses it.
    ASSERT_TRUE(s->setValueForKey("book", QVariant::fromValue(b)).ok());
    EXPECT_EQ(related(a, "summary"), nullptr);
    EXPECT_EQ(related(b, "summary"), s);
    // b gets another summary: s is let go.
    ASSERT_TRUE(b->setValueForKey("summary", QVariant::fromValue(t)).ok());
    EXPECT_EQ(related(s, "book"), nullptr);
    EXPECT_EQ(related(t, "book"), b);
}

TEST_F(RelationshipTest, WrongLinksAreRefused)
{
    ManagedObject *a = insert("Book", "a");
    ManagedObject *tag = insert("Tag", "t");
    ManagedObjectContext other(storeTestModel());
    ManagedObject *foreign = other.insertNewObject("Shelf");
    LogCapture log;
    // The variant holds the same pointer type as a valid link would, so it is the object's entity
    // that gets it refused.
    EXPECT_FALSE(a->setValueForKey("shelf", QVariant::fromValue(tag)).ok());     // wrong entity
    EXPECT_FALSE(a->setValueForKey("shelf", QVariant::fromValue(foreign)).ok()); // other context
    // A list is refused too when a member has the wrong entity, here a book among tags, and the
    // tags stay empty.
    EXPECT_FALSE(a->setValueForKey("tags", QVariant::fromValue(QList<ManagedObject *>{a})).ok());
    a->addRelatedObject(relationshipIndex(a, "tags"), nullptr);
    a->setRelatedObject(relationshipIndex(a, "chapters"), tag); // to-many through the to-one accessor
    EXPECT_TRUE(members(a, "tags").isEmpty());
    EXPECT_EQ(related(a, "shelf"), nullptr);
}

TEST_F(RelationshipTest, DeleteRulesCascadeAndNullify)
{
    ManagedObject *shelf = insert("Shelf");
    ManagedObject *a = insert("Book", "a");
    ManagedObject *chapter = insert("Chapter", "c");
    ManagedObject *tag = insert("Tag", "t");
    ManagedObject *summary = insert("Summary", "s");
    ManagedObject *note = insert("Note", "n");
    // The shelf is the one partner here that the book does not own: deleting the book spares it
    // and only takes the book off its list.
    a->setRelatedObject(relationshipIndex(a, "shelf"), shelf);
    a->addRelatedObject(relationshipIndex(a, "chapters"), chapter);
    a->addRelatedObject(relationshipIndex(a, "tags"), tag);
    a->setRelatedObject(relationshipIndex(a, "summary"), summary);
    a->setRelatedObject(relationshipIndex(a, "note"), note);

    context.deleteObject(a);
    for (ManagedObject *o : {a, chapter, tag, summary, note})
        EXPECT_TRUE(o->isDeleted()) << qPrintable(o->entity().name());
    EXPECT_FALSE(shelf->isDeleted());
    EXPECT_TRUE(members(shelf, "books").isEmpty());
    // The chapter is deleted along with the book, and its link back is cleared too, so it does not
    // lead to a deleted object.
    EXPECT_EQ(related(chapter, "book"), nullptr);

    // Deleting the owned side only nullifies the owner's link.
    ManagedObject *b = insert("Book", "b");
    ManagedObject *s2 = insert("Summary", "s2");
    b->setRelatedObject(relationshipIndex(b, "summary"), s2);
    context.deleteObject(s2);
    EXPECT_FALSE(b->isDeleted());
    EXPECT_EQ(related(b, "summary"), nullptr);
    // A link without inverse to a deleted object reads as none.
    ManagedObject *n2 = insert("Note", "n2");
    b->setRelatedObject(relationshipIndex(b, "note"), n2);
    // The note has no link back through which b could be found and cleared, so the check is on
    // what reading b's link gives.
    context.deleteObject(n2);
    EXPECT_EQ(related(b, "note"), nullptr);
}
