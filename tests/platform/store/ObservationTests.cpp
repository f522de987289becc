/*
 * Checks what observers of a managed object hear when values, to-many members, key paths and
 * dependent keys change, and how registrations end. A Recorder turns the changes passed to its
 * callback into short strings, so one expectation can compare a whole sequence of reports. Most
 * registrations last as long as the Observation token returned for them, which is why the tests
 * keep tokens in named variables. The callback holds a pointer to its Recorder, so the Recorder
 * must outlive the registration.
 */
#include "StoreTestModel.h"

#include "LogCapture.h"

#include "platform/store/ToManyProxy.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// Records every change as "kind[indexes] old->new" (prior ones with a leading "prior ").
struct Recorder
{
    QStringList seen;

    // A list becomes its titles joined by commas, an object its title or, if its entity has none,
    // its name, and an invalid value "-". A change from nothing to a therefore reads "-->a".
    static QString text(const QVariant &value)
    {
        if (value.metaType() == QMetaType::fromType<QList<ManagedObject *>>())
            return titles(value.value<QList<ManagedObject *>>()).join(QLatin1Char(','));
        if (ManagedObject *o = objectFromVariant(value))
            return o->valueForKey(o->hasKey("title") ? "title" : "name").toString();
        return value.isValid() ? value.toString() : QStringLiteral("-");
    }

    ObserveCallback callback()
    {
        return [this](const Change &c) {
            // Indexed by the number of the change kind, so the order must follow the enum; slot 0
            // is empty and the four kinds take 1 to 4.
            static const char *kinds[] = {"", "set", "ins", "rem", "rep"};
            QString indexes;
            // The indexes are run together without a separator: {0} reads [0], but {1, 2} would
            // read [12].
            for (qsizetype i : c.indexes)
                indexes += QString::number(i);
            // The multi-argument arg() fills all places in one pass, so a title that contains %1
            // is not expanded again.
            seen << QStringLiteral("%1%2%3 %4->%5")
                        .arg(c.isPrior ? "prior " : "", kinds[int(c.kind)],
                             indexes.isEmpty() ? QString() : QLatin1Char('[') + indexes + QLatin1Char(']'),
                             text(c.oldValue), text(c.newValue));
        };
    }
};

constexpr ObserveOptions OldNew = ObserveOption::Old | ObserveOption::New;

} // namespace

using ObservationTest = LibraryTest;

TEST_F(ObservationTest, OptionsDecideWhatTheObserverHears)
{
    Book *b = book("a");
    Recorder all, plain;
    // Initial reports the current title at registration, without an old value; Prior adds a report
    // before the change, without a new one.
    Observation o1 = observe(b, "title", OldNew | ObserveOption::Initial | ObserveOption::Prior, all.callback());
    // Without options the observer still hears of the change, but gets neither value, hence "set
    // -->-".
    Observation o2 = observe(b, "title", {}, plain.callback());
    ASSERT_TRUE(b->setValueForKey("title", "b").ok());
    ASSERT_TRUE(b->setValueForKey("title", "b").ok()); // no change, no report
    EXPECT_EQ(all.seen, QStringList({"set -->a", "prior set a->-", "set a->b"}));
    EXPECT_EQ(plain.seen, QStringList({"set -->-"}));
    // Primitive stores tell no observer.
    ASSERT_TRUE(b->setPrimitiveValueForKey("title", "c").ok());
    EXPECT_EQ(all.seen.size(), 3);
}

TEST_F(ObservationTest, ToManyChangesReportKindsAndIndexes)
{
    Book *b = book("b");
    QList<ManagedObject *> c;
    for (const char *t : {"c0", "c1", "c2"})
        c << insert("Chapter", t);
    Recorder chapters, tags;
    Observation o1 = observe(b, "chapters", OldNew, chapters.callback());
    Observation o2 = observe(b, "tags", OldNew, tags.callback());
    ToManyProxy<ManagedObject> list(b, relationshipIndex(b, "chapters"));
    // The list goes from [c0] to [c1,c0], [c1,c2] and [c2], then to [c0,c2] by setObjects, which
    // is one "set" report without indexes.
    list.add(c[0]);
    list.insert(0, c[1]);
    list.replace(1, c[2]);
    list.remove(c[1]);
    list.setObjects({c[0], c[2]});
    // c2 is at position 1 of [c0,c2], so clearing its link to the book is heard there as rem[1].
    ASSERT_TRUE(c[2]->setValueForKey("book", QVariant()).ok()); // from the other side
    EXPECT_EQ(chapters.seen, QStringList({"ins[0] -->c0", "ins[0] -->c1", "rep[1] c0->c2", "rem[0] c1->-",
                                          "set c2->c0,c2", "rem[1] c2->-"}));
    ManagedObject *tag = insert("Tag", "t");
    // The explicit type makes the variant hold a ManagedObject pointer; deduction from b would
    // give a Book pointer.
    ASSERT_TRUE(tag->setValueForKey("book", QVariant::fromValue<ManagedObject *>(b)).ok());
    // Tags are unordered, so the report carries no index.
    EXPECT_EQ(tags.seen, QStringList({"ins -->t"}));
}

TEST_F(ObservationTest, KeyPathsFollowTheLinkWhenItChanges)
{
    Book *b = book("b");
    ManagedObject *s1 = insert("Shelf");
    ManagedObject *s2 = insert("Shelf");
    ASSERT_TRUE(s1->setValueForKey("name", "one").ok());
    ASSERT_TRUE(s2->setValueForKey("name", "two").ok());
    Recorder r;
    Observation o = observe(b, "shelf.name", OldNew, r.callback());
    ASSERT_TRUE(b->setValueForKey("shelf", QVariant::fromValue(s1)).ok());
    ASSERT_TRUE(s1->setValueForKey("name", "uno").ok());
    // No shelf is renamed here, yet the value at the end of the path goes from uno to two, and
    // that is what gets reported.
    ASSERT_TRUE(b->setValueForKey("shelf", QVariant::fromValue(s2)).ok());
    ASSERT_TRUE(s1->setValueForKey("name", "eins").ok()); // no longer on the path
    ASSERT_TRUE(s2->setValueForKey("name", "zwei").ok());
    EXPECT_EQ(r.seen, QStringList({"set -->one", "set one->uno", "set uno->two", "set two->zwei"}));
}

TEST_F(ObservationTest, DependentKeysReportWhenWhatTheyDependOnChanges)
{
    Book *b = book("b");
    ManagedObject *shelf = insert("Shelf");
    Recorder label, pages, shelfName;
    Observation o1 = observe(b, "label", OldNew, label.callback());
    Observation o2 = observe(b, "pagesValue", OldNew, pages.callback());
    Observation o3 = observe(b, "shelfName", OldNew, shelfName.callback());
    // The label joins title and pages, so either one changes it: b/100, with the default of 100
    // pages, becomes b/7 and then x/7.
    ASSERT_TRUE(b->setValueForKey("pages", 7).ok());
    ASSERT_TRUE(b->setValueForKey("title", "x").ok());
    EXPECT_EQ(label.seen, QStringList({"set b/100->b/7", "set b/7->x/7"}));
    EXPECT_EQ(pages.seen, QStringList({"set 100->7"}));
    // The new shelf has no name yet: the link change is reported even though the old and the new
    // value are both missing.
    ASSERT_TRUE(b->setValueForKey("shelf", QVariant::fromValue(shelf)).ok());
    ASSERT_TRUE(shelf->setValueForKey("name", "top").ok());
    EXPECT_EQ(shelfName.seen, QStringList({"set -->-", "set -->top"}));
}

TEST_F(ObservationTest, NestedAnnouncementsAreReportedOnce)
{
    Book *b = book("b");
    Recorder label, title;
    Observation o1 = observe(b, "label", OldNew | ObserveOption::Prior, label.callback());
    Observation o2 = observe(b, "title", OldNew, title.callback());
    // The outer announcement takes the old value b/100. The two changes inside it add no label
    // reports; the matching did-change sends one, with the final t/3.
    b->willChangeValueForKey("label");
    ASSERT_TRUE(b->setValueForKey("title", "t").ok());
    ASSERT_TRUE(b->setValueForKey("pages", 3).ok());
    b->didChangeValueForKey("label");
    EXPECT_EQ(label.seen, QStringList({"prior set b/100->-", "set b/100->t/3"}));
    EXPECT_EQ(title.seen, QStringList({"set b->t"}));
    // Manual announcements of a stored key.
    b->willChangeValueForKey("title");
    // A manual pair is reported without comparing values, unlike setting an equal value, so "t->t"
    // is expected.
    b->didChangeValueForKey("title");
    EXPECT_EQ(title.seen.last(), "set t->t");
    // An unbalanced did-change is ignored.
    b->didChangeValueForKey("title");
    EXPECT_EQ(title.seen.size(), 2);
}

TEST_F(ObservationTest, RegistrationsEndWithTokenOwnerOrObject)
{
    Book *b = book("b");
    Recorder r;
    {
        Observation o = observe(b, "title", {}, r.callback());
        EXPECT_TRUE(o.isActive());
    }
    ASSERT_TRUE(b->setValueForKey("title", "x").ok());
    EXPECT_TRUE(r.seen.isEmpty());

    auto owner = std::make_unique<QObject>();
    // These registrations belong to the owner, so no token is kept. Of the four changes below,
    // only title y and pages 1 are heard: title is then removed, and later the owner is destroyed.
    observe(owner.get(), b, "title", {}, r.callback());
    observe(owner.get(), b, "pages", {}, r.callback());
    ASSERT_TRUE(b->setValueForKey("title", "y").ok());
    removeObserver(owner.get(), b, "title");
    ASSERT_TRUE(b->setValueForKey("title", "z").ok());
    ASSERT_TRUE(b->setValueForKey("pages", 1).ok());
    owner.reset();
    ASSERT_TRUE(b->setValueForKey("pages", 2).ok());
    EXPECT_EQ(r.seen.size(), 2);

    // A callback may end its own registration; a token may outlive its object.
    Observation self;
    // The lambda still uses its captured r after the reset, so the callback must stay alive until
    // the running call returns.
    self = observe(b, "title", {}, [&](const Change &) { self.reset(); r.seen << "once"; });
    ASSERT_TRUE(b->setValueForKey("title", "1").ok());
    ASSERT_TRUE(b->setValueForKey("title", "2").ok());
    EXPECT_EQ(r.seen.last(), "once");
    EXPECT_EQ(r.seen.size(), 3);
    Observation outliving;
    {
        ManagedObjectContext scratch(storeTestModel());
        // The scratch context ends with the block while the token lives on, so the reset below
        // must cope with an object that is gone.
        outliving = observe(scratch.insertNewObject("Shelf"), "name", {}, r.callback());
    }
    outliving.reset();

    LogCapture log;
    // An unknown key gives an inactive token and one log message instead of a registration.
    EXPECT_FALSE(observe(b, "nonsense", {}, r.callback()).isActive());
    EXPECT_EQ(log.count("nonsense"), 1);
}
