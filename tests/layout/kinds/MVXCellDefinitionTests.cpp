/*
 * Checks how a cell definition is made from a dictionary and turned back into one, how its
 * fingerprint follows its values, and what happens to bad input. There are three outcomes to keep
 * apart: an unusable value gives a failed result, an unknown key is only logged, and a null
 * context throws.
 */
#include "DocumentTest.h"

#include "layout/kinds/MVXCellDefinition.h"

#include "LogCapture.h"

#include "platform/ArgumentError.h"

#include <gtest/gtest.h>

using namespace store;

using CellDefinitionTest = DocumentTest;

namespace {

const QVariantMap definitionValues{{"contentMode", 0}, {"height", 100}, {"imageIndex", 2}, {"resolution", 300},
                       {"rotation", 0},    {"width", 150},  {"x", 10},         {"y", 20}};

} // namespace

TEST_F(CellDefinitionTest, FingerprintJoinsTheValuesInNameOrder)
{
    auto made = MVXCellDefinition::insertInManagedObjectContextWithValues(&context, definitionValues);
    ASSERT_TRUE(made.ok());
    MVXCellDefinition *definition = *made;
    // The values follow the sorted key names, so height (100) comes first after contentMode, well
    // before width (150).
    EXPECT_EQ(definition->fingerprint(), "0-100-2-300-0-150-10-20");
    EXPECT_EQ(definition->values().keys(), QStringList({"contentMode", "height", "imageIndex", "resolution",
                                                        "rotation", "width", "x", "y"}));
    EXPECT_EQ(definition->values().value("width"), QVariant::fromValue(150.0f));

    // What values() returns must be valid input again and lead to the same fingerprint.
    auto again = MVXCellDefinition::insertInManagedObjectContextWithValues(&context, definition->values());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)->fingerprint(), definition->fingerprint());

    // These start at 0 and 300, so writing 1 is a real change for both, and the fingerprint must
    // show it.
    for (const char *key : {"contentMode", "resolution"}) {
        QVariantMap changed = definitionValues;
        changed[key] = 1;
        EXPECT_NE((*MVXCellDefinition::insertInManagedObjectContextWithValues(&context, changed))->fingerprint(),
                  definition->fingerprint());
    }
    definition->setRotationValue(12.345678f);
    // The fingerprint keeps seven significant digits: 12.345678 becomes 12.34568.
    EXPECT_EQ(definition->fingerprint(), "0-100-2-300-12.34568-150-10-20");
    context.deleteObject(definition);
    // A deleted definition gives a null string rather than a string joined from zeros.
    EXPECT_TRUE(definition->fingerprint().isNull());
}

TEST_F(CellDefinitionTest, MissingKeysKeepTheDefaultsAndChangesAreTracked)
{
    auto made = MVXCellDefinition::insertInManagedObjectContextWithValues(&context, {{"x", 5.5}, {"y", 6}});
    ASSERT_TRUE(made.ok());
    // Absent numbers count as 0; 5.5 and 6 fill the last two places, x and y.
    EXPECT_EQ((*made)->fingerprint(), "0-0-0-0-0-0-5.5-6");
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ((*made)->layout(), nullptr);
}

TEST_F(CellDefinitionTest, BadTemplatesAreRefusedWithoutInsertingAnything)
{
    struct Case
    {
        const char *name;
        QVariantMap values;
    };
    // A key may be absent, but one that is present with an empty QVariant is refused. 1e12 is a
    // whole number, yet too large for a 32-bit integer.
    const Case cases[] = {
        {"text", {{"x", "ten"}}},
        {"infinite", {{"width", qInf()}}},
        {"nan", {{"height", qQNaN()}}},
        {"fractionalIndex", {{"imageIndex", 1.5}}},
        {"indexOutOfRange", {{"imageIndex", 1e12}}},
        {"list", {{"rotation", QVariantList{1, 2}}}},
        {"none", {{"y", QVariant()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto made = MVXCellDefinition::insertInManagedObjectContextWithValues(&context, c.values);
        EXPECT_FALSE(made.ok());
    }
    EXPECT_TRUE(context.fetchObjects("CellDefinition").isEmpty());

    LogCapture log;
    auto made = MVXCellDefinition::insertInManagedObjectContextWithValues(&context, {{"x", 1}, {"colour", "red"}});
    ASSERT_TRUE(made.ok());
    // The unknown key doesn't prevent the insertion; it is named in the log once.
    EXPECT_EQ(log.count("colour"), 1);

    try {
        (void)MVXCellDefinition::insertInManagedObjectContextWithValues(nullptr, definitionValues);
        // Reached only when the call returns normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const platform::ArgumentError &error) {
        EXPECT_EQ(error.reason(),
                  "Can't initialize a cell definition without a managed object context (moc nil)");
    }
}
