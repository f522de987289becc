/*
 * Tests the model layer without opening a document: ModelBuilder must refuse declarations that
 * contradict each other, and the entities of a built model must answer for their inheritance, keys
 * and dictionary values. Faulty models come from a table of callbacks, each run on a fresh
 * builder, and the fault is looked for in the result of build(). The other tests read the shared
 * storeTestModel(), so the names, key order and types expected here have to change together with
 * it.
 */
#include "StoreTestModel.h"

#include "LogCapture.h"

#include "platform/store/ModelBuilder.h"
#include "platform/store/StoreError.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

struct BrokenModel
{
    const char *name;
    // Returns nothing, so the test can see a fault only in build(): a bad declaration has to be
    // remembered until then.
    std::function<void(ModelBuilder &)> declare;
    // Compared as a part of the message, so the wording around it may change. duplicateEntity and
    // duplicateMember share one fragment and are told apart only by the trace.
    const char *expectedFragment;
};

} // namespace

TEST(ModelBuilder, RefusesInconsistentModels)
{
    const BrokenModel cases[] = {
        {"unknownParent", [](ModelBuilder &b) { b.entity({.name = "A", .parent = "Nowhere"}); }, "unknown parent"},
        {"inheritanceCycle",
         [](ModelBuilder &b) {
             // A names B before B is declared. The expected message is about the cycle and not an
             // unknown parent, so parents may be declared in either order.
             b.entity({.name = "A", .parent = "B"});
             b.entity({.name = "B", .parent = "A"});
         },
         "cycle"},
        {"duplicateEntity",
         [](ModelBuilder &b) {
             b.entity({.name = "A"});
             b.entity({.name = "A"});
         },
         "declared twice"},
        {"invalidName", [](ModelBuilder &b) { b.entity({.name = "A"}).attribute({.name = "_pk"}); }, "invalid name"},
        {"sqlInName", [](ModelBuilder &b) { b.entity({.name = "A\"; DROP"}); }, "invalid entity name"},
        {"duplicateMember",
         [](ModelBuilder &b) {
             b.entity({.name = "A"}).attribute({.name = "x"});
             // B inherits x from A, so its own x is a second one even though each entity declares
             // it once.
             b.entity({.name = "B", .parent = "A"}).attribute({.name = "x"});
         },
         "declared twice"},
        {"siblingsShareColumn",
         [](ModelBuilder &b) {
             b.entity({.name = "A"});
             b.entity({.name = "B", .parent = "A"}).attribute({.name = "x"});
             // Neither B nor C inherits the other's x, but both descend from A, and that is enough
             // for the clash.
             b.entity({.name = "C", .parent = "A"}).attribute({.name = "x", .type = AttributeType::String});
         },
         "another entity of its hierarchy"},
        {"defaultOfWrongType",
         [](ModelBuilder &b) {
             b.entity({.name = "A"}).attribute({.name = "x", .type = AttributeType::Float, .defaultValue = "one"});
         },
         "default of A.x"},
        {"unknownDestination",
         [](ModelBuilder &b) { b.entity({.name = "A"}).relationship({.name = "b", .destination = "B"}); },
         "unknown destination"},
        {"inverseNotBack",
         [](ModelBuilder &b) {
             // A.b names a as its inverse while B.a names none, so the pair holds in one direction
             // only.
             b.entity({.name = "A"}).relationship({.name = "b", .destination = "B", .inverse = "a"});
             b.entity({.name = "B"}).relationship({.name = "a", .destination = "A"});
             b.entity({.name = "C"});
         },
         "does not point back"},
        {"manyToMany",
         [](ModelBuilder &b) {
             // The inverses match here, which leaves to-many on both sides as the only fault.
             b.entity({.name = "A"}).relationship({.name = "bs", .destination = "B", .inverse = "as", .toMany = true});
             b.entity({.name = "B"}).relationship({.name = "as", .destination = "A", .inverse = "bs", .toMany = true});
         },
         "many-to-many"},
        {"toManyWithoutInverse",
         [](ModelBuilder &b) {
             // The destination is A itself and so exists; only the inverse is lacking.
             b.entity({.name = "A"}).relationship({.name = "bs", .destination = "A", .toMany = true});
         },
         "needs an inverse"},
        {"orderedToOne",
         [](ModelBuilder &b) { b.entity({.name = "A"}).relationship({.name = "b", .destination = "A", .ordered = true}); },
         "only a to-many"},
        {"memberNewerThanModel",
         [](ModelBuilder &b) { b.entity({.name = "A"}).attribute({.name = "x", .sinceVersion = 3}); },
         "version out of range"},
        {"attributeBeforeEntity", [](ModelBuilder &b) { b.attribute({.name = "x"}); }, "before any entity"},
    };
    for (const BrokenModel &c : cases) {
        SCOPED_TRACE(c.name);
        // The 2 is why sinceVersion = 3 in memberNewerThanModel is out of range.
        ModelBuilder builder(QStringLiteral("Broken"), 1, 2);
        c.declare(builder);
        auto model = builder.build();
        ASSERT_FALSE(model.ok());
        EXPECT_TRUE(model.error().description.contains(QLatin1String(c.expectedFragment)))
            << qPrintable(model.error().description);
    }
}

TEST(EntityDescription, IntrospectionIncludesInheritedMembers)
{
    const Model &model = storeTestModel();
    const EntityDescription *comic = model.entity("Comic");
    const EntityDescription *book = model.entity("Book");
    ASSERT_TRUE(comic && book);
    EXPECT_EQ(comic->parent(), model.entity("Novel"));
    EXPECT_EQ(&comic->root(), book);
    EXPECT_TRUE(comic->isKindOf(*book));
    EXPECT_FALSE(book->isKindOf(*comic));
    // The lists are compared in order, so a new attribute in the test model must be added here at
    // its exact place.
    EXPECT_EQ(comic->attributeKeys(), QStringList({"title", "pages", "small", "price", "available", "published",
                                                   "cover", "tint", "genre", "artist"}));
    EXPECT_EQ(comic->relationshipKeys(), QStringList({"chapters", "tags", "summary", "note", "shelf"}));
    // Sub-entities share their parents' indexes.
    EXPECT_EQ(comic->attribute("price")->index, book->attribute("price")->index);
    // An inherited attribute names the entity that declares it, not the one it was asked of.
    EXPECT_EQ(comic->attribute("price")->entity, book);
    EXPECT_TRUE(model.entity("Publication")->isAbstract());
    EXPECT_EQ(model.entity("Nothing"), nullptr);
    // Compares pointers: the inverse is the very description that Chapter holds, not a copy or a
    // name.
    EXPECT_EQ(book->relationship("chapters")->inverse, model.entity("Chapter")->relationship("book"));
    EXPECT_TRUE(book->relationship("chapters")->ordered);
    EXPECT_FALSE(book->relationship("tags")->ordered);
}

TEST(EntityDescription, DictionaryValuesAreCheckedAndUnknownKeysIgnored)
{
    const EntityDescription *book = storeTestModel().entity("Book");
    struct Case
    {
        const char *name;
        QVariantMap dictionary;
        bool ok;
    };
    // Numbers pass only when they fit without loss: 12.0 is whole, but 40000 exceeds the 32767 of
    // 16 bits, 5e9 the 2147483647 of 32 bits, and 1e300 the roughly 3.4e38 of a float.
    // Dictionaries are stricter than setValueForKey, which takes infinity for price and an empty
    // QVariant for title; both are refused here.
    const Case cases[] = {
        {"converted", {{"title", "T"}, {"pages", 12.0}, {"price", 2}, {"available", 0}}, true},
        {"unknownKeyIgnored", {{"title", "T"}, {"colour", "red"}}, true},
        {"stringForNumber", {{"pages", "12"}}, false},
        {"fraction", {{"pages", 1.5}}, false},
        {"outOfRange16", {{"small", 40000}}, false},
        {"outOfRange32", {{"pages", 5e9}}, false},
        {"infinity", {{"price", qInf()}}, false},
        {"nan", {{"price", qQNaN()}}, false},
        {"tooLargeForFloat", {{"price", 1e300}}, false},
        {"boolFromTwo", {{"available", 2}}, false},
        {"noValue", {{"title", QVariant()}}, false},
        {"numberForString", {{"title", 3}}, false},
    };
    LogCapture log;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto values = book->attributeValuesFromDictionary(c.dictionary);
        EXPECT_EQ(values.ok(), c.ok);
        if (values.ok()) {
            EXPECT_FALSE(values->contains("colour"));
        }
    }
    // One case holds "colour", so one line is due: the key is skipped, but not silently.
    EXPECT_EQ(log.count("ignoring the key \"colour\""), 1);
    auto converted = book->attributeValuesFromDictionary({{"pages", 12.0}, {"price", 2}, {"available", 0}});
    ASSERT_TRUE(converted.ok());
    // The types are checked because QVariant compares numbers across types: a double 12.0 left
    // unconverted would still equal 12.
    EXPECT_EQ(converted->value("pages").metaType(), QMetaType::fromType<qint32>());
    EXPECT_EQ(converted->value("price").metaType(), QMetaType::fromType<float>());
    EXPECT_EQ(converted->value("available"), QVariant(false));
}
