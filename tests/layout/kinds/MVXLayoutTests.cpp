/*
 * Builds layout objects from dictionaries of values, then reads them back, copies them to another
 * context and checks which dictionaries are refused. Each test inserts through
 * MVXLayout::insertInManagedObjectContextWithValues, mostly by way of make(), into a context that
 * belongs to the fixture. The kind string picks the entity and with it the class. From there
 * values() and fingerprint() serve as the measure of whether a copy or a second insert is the same
 * template. Refused dictionaries are followed by fetches that must find nothing, so those tests
 * need a context in which nothing else was made.
 */
#include "MOGenerated/MVXDocumentModel.h"
#include "layout/kinds/MVXBestFitLayout.h"
#include "layout/kinds/MVXCellDefinition.h"
#include "layout/kinds/MVXFreeLayout.h"
#include "layout/kinds/MVXGridLayout.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/ArgumentError.h"
#include "platform/store/ManagedObjectContext.h"

#include "LogCapture.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The dictionary key that selects the class. It stays distinct from Row::kind in the tables below,
// which holds a value for this key.
const QString kind = QStringLiteral("kind");

// One entry for a cellDefinitions array. The sizes go in as numbers, since a width given as text
// is refused.
QVariantMap cellDefinition(int imageIndex, double width, double height)
{
    return {{"imageIndex", imageIndex}, {"width", width}, {"height", height}};
}

// Layouts as the catalogue holds them: in a context of the document model
// without undo and without a file.
class LayoutKinds : public ::testing::Test
{
protected:
    // Unwraps the result of an insert into the fixture's context. A failed insert is recorded with
    // its error text and gives null, but the test goes on, so a caller that dereferences the
    // result at once must pass valid values. Malformed values are therefore inserted directly,
    // without this helper.
    MVXLayout *make(const QVariantMap &values)
    {
        platform::Result<MVXLayout *> layout = MVXLayout::insertInManagedObjectContextWithValues(&context, values);
        EXPECT_TRUE(layout) << qPrintable(layout ? QString() : layout.error().toString());
        return layout ? *layout : nullptr;
    }

    // GoogleTest makes a new fixture object for each TEST_F, so this context starts empty every
    // time. MalformedTemplatesInsertNothing counts on that.
    store::ManagedObjectContext context{gen::documentModel()};
};

// Goes from the kind string to the entity, to the object, and back to kind(). The last step is not
// always the same string: bestfit and bestcut have entities of their own yet answer free, while
// their GW counterparts answer with their own kind.
TEST_F(LayoutKinds, KindTableMakesEachKindAsItsOwnClass)
{
    struct Row
    {
        const char *kind;
        const char *entity;
        const char *answers; // what kind() says
        // What the four class questions must answer; each row sets exactly one of them.
        bool isFree, isGrid, isPack, isCustom;
    };
    const Row rows[] = {
        {"grid", "GridLayout", "grid", false, true, false, false},
        {"pack", "PackLayout", "pack", false, false, true, false},
        {"free", "FreeLayout", "free", true, false, false, false},
        {"bestfit", "BestFitLayout", "free", true, false, false, false},
        {"bestcut", "BestCutLayout", "free", true, false, false, false},
        {"freeGW", "FreeGalleryWrapLayout", "freeGW", true, false, false, false},
        {"bestfitGW", "BestFitGalleryWrapLayout", "bestfitGW", true, false, false, false},
        {"bestcutGW", "BestCutGalleryWrapLayout", "bestcutGW", true, false, false, false},
        {"custom", "CustomLayout", "custom", false, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        // Compared as pointers, so the lookup has to return the entity that the document model
        // itself holds, not a description like it.
        ASSERT_EQ(MVXLayout::classForKind(row.kind), gen::documentModel().entity(row.entity));
        MVXLayout *layout = make({{kind, row.kind}});
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->entity().name(), row.entity);
        EXPECT_EQ(layout->kind(), row.answers);
        EXPECT_EQ(layout->localizedKind(), row.answers);
        EXPECT_EQ(layout->isFreeLayout(), row.isFree);
        EXPECT_EQ(layout->isGridLayout(), row.isGrid);
        EXPECT_EQ(layout->isPackLayout(), row.isPack);
        EXPECT_EQ(layout->isCustomLayout(), row.isCustom);
        EXPECT_EQ(layout->layoutDescription(), "");
        EXPECT_TRUE(layout->updatesCellRectsOrPages());
    }
    // "Grid" differs from a valid kind only in its first letter, so the lookup is case-sensitive.
    // A name it does not know gives null, never a default kind.
    for (const QString &notAKind : {QStringLiteral("nested"), QStringLiteral("Grid"), QString(""), QString()}) {
        SCOPED_TRACE(qPrintable(notAKind));
        EXPECT_EQ(MVXLayout::classForKind(notAKind), nullptr);
    }
}

// This answer does not follow from isFreeLayout(): bestfit and the other nested kinds are free
// layouts and still need the update, so the two questions must not be merged.
TEST_F(LayoutKinds, OnlyTheFreeLayoutsLetMarginChangesPass)
{
    // Free and free gallery-wrap cells are placed by hand; the nested kinds
    // pack into the printable area and follow it.
    const QVariantList ignoring = {"free", "freeGW"};
    for (const char *k : {"grid", "pack", "free", "bestfit", "bestcut", "freeGW", "bestfitGW", "bestcutGW", "custom"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(make({{kind, k}})->needsUpdateWhenMarginsChange(), !ignoring.contains(k));
    }
}

// Writing a bestfit layout out loses its class. values() gives free as the kind, so inserting that
// dictionary makes a FreeLayout, with the name intact. To keep the class, copy with
// copyToManagedObjectContext().
TEST_F(LayoutKinds, BestFitTravelsAsFree)
{
    MVXLayout *bestFit = make({{kind, "bestfit"}, {"name", "Nest"}, {"identifier", "nest"}});
    ASSERT_TRUE(dynamic_cast<MVXBestFitLayout *>(bestFit));
    const QVariantMap values = bestFit->values();
    EXPECT_EQ(values.value(kind), "free");
    MVXLayout *again = make(values);
    EXPECT_EQ(again->entity().name(), "FreeLayout");
    EXPECT_EQ(again->name(), "Nest");
}

TEST_F(LayoutKinds, ValuesHoldEveryAttributeAndCellDefinitionsOnlyWhenThereAreSome)
{
    // Only two attributes are set here, yet the keys must match the entity's whole list, so unset
    // attributes are written out too.
    MVXLayout *grid = make({{kind, "grid"}, {"columns", 3}, {"cellWidth", 200.0}});
    const QVariantMap gridValues = grid->values();
    EXPECT_FALSE(gridValues.contains("cellDefinitions"));
    QStringList keys = grid->entity().attributeKeys();
    keys << kind;
    // Both lists are sorted so that only membership counts, whatever order the entity lists its
    // attributes in.
    keys.sort();
    QStringList valueKeys = gridValues.keys();
    valueKeys.sort();
    EXPECT_EQ(valueKeys, keys);
    EXPECT_EQ(gridValues.value("columns").toInt(), 3);
    EXPECT_EQ(gridValues.value("cellWidth").toDouble(), 200.0);

    MVXLayout *pack = make({{kind, "pack"},
                            {"cellDefinitions", QVariantList{cellDefinition(0, 100, 150), cellDefinition(1, 50, 70)}}});
    ASSERT_EQ(pack->cellDefinitions().size(), 2);
    const QVariantList definitions = pack->values().value("cellDefinitions").toList();
    ASSERT_EQ(definitions.size(), 2);
    QList<double> widths;
    for (const QVariant &definition : definitions)
        widths << definition.toMap().value("width").toDouble();
    // The test does not count on the order in which definitions come back: widths 100 and 50 go
    // in, and the sorted 50 and 100 are compared.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, QList<double>({50.0, 100.0}));
}

// Covers the two ways into another context, a direct copy and a second insert from values(). For a
// grid both must end in the same fingerprint.
TEST_F(LayoutKinds, CopiesInAnotherContextKeepClassValuesAndFingerprint)
{
    const QVariantMap values = {{kind, "grid"},         {"name", "Six"},          {"identifier", "six"},
                                {"columns", 3},          {"rows", 2},              {"horizontalPadding", 10.0},
                                {"verticalPadding", 10}, {"usedForPageWidth", 595}, {"metadataFormat", "%f"}};
    MVXLayout *source = make(values);
    store::ManagedObjectContext document(gen::documentModel());

    MVXLayout *copy = source->copyToManagedObjectContext(&document);
    ASSERT_TRUE(dynamic_cast<MVXGridLayout *>(copy));
    EXPECT_EQ(copy->managedObjectContext(), &document);
    EXPECT_EQ(copy->fingerprint(), source->fingerprint());
    EXPECT_EQ(copy->values(), source->values());

    platform::Result<MVXLayout *> remade = MVXLayout::insertInManagedObjectContextWithValues(&document, source->values());
    ASSERT_TRUE(remade);
    EXPECT_EQ((*remade)->fingerprint(), source->fingerprint());

    // A bestfit layout would turn into a FreeLayout on the way through values(), so the entity
    // name shows that the copy does not take that path. Both definitions use image index 0 and
    // still have to arrive as two objects.
    MVXLayout *bestFit = make({{kind, "bestfit"},
                               {"cellDefinitions", QVariantList{cellDefinition(0, 80, 90), cellDefinition(0, 40, 45)}}});
    MVXLayout *bestFitCopy = bestFit->copyToManagedObjectContext(&document);
    EXPECT_EQ(bestFitCopy->entity().name(), "BestFitLayout");
    ASSERT_EQ(bestFitCopy->cellDefinitions().size(), 2);
    for (const MVXCellDefinition *definition : bestFitCopy->cellDefinitions())
        EXPECT_EQ(definition->managedObjectContext(), &document);
    // The source keeps its own definitions.
    EXPECT_EQ(bestFit->cellDefinitions().size(), 2);
}

TEST_F(LayoutKinds, GridFingerprintJoinsTheStoredValuesInNameOrder)
{
    // Attributes left out still take their place in the fingerprint. The unset margins and
    // usedForPageWidth appear as 0, and the empty metadataFormat leaves only its hyphens, hence
    // the two in a row between 1 and Fixed.
    MVXLayout *grid = make({{kind, "grid"},
                            {"cellHeight", 300},
                            {"cellWidth", 200.5},
                            {"columns", 0},
                            {"horizontalPadding", 10},
                            {"identifier", "fixed"},
                            {"layoutDescription", "Fixed cells"},
                            {"marginTop", 1},
                            {"name", "Fixed"},
                            {"rows", 0},
                            {"usedForPageHeight", 841.8898},
                            {"verticalPadding", 12.5}});
    // cellHeight, cellWidth, columns, horizontalPadding, identifier,
    // layoutDescription, marginBottom, marginLeft, marginRight, marginTop,
    // metadataFormat, name, rows, usedForPageHeight, usedForPageWidth, verticalPadding
    EXPECT_EQ(grid->fingerprint(), "300-200.5-0-10-fixed-Fixed cells-0-0-0-1--Fixed-0-841.8898-0-12.5");

    // Two templates with the same values are the same template.
    EXPECT_EQ(make(grid->values())->fingerprint(), grid->fingerprint());
    // Has to come last: once deleted, the object gives a null fingerprint and can no longer be
    // compared with another.
    context.deleteObject(grid);
    EXPECT_TRUE(grid->fingerprint().isNull());
}

TEST_F(LayoutKinds, MarginsAndPaddingAreStoredButTheLayoutAddsNoMargins)
{
    MVXLayout *grid = make({{kind, "grid"}});
    // The insets run top, left, bottom, right, so 10 is stored as marginTop and 20 as marginLeft.
    grid->setMargins({10, 20, 30, 40});
    EXPECT_EQ(grid->margins(), MVXEdgeInsets{});
    EXPECT_EQ(grid->marginTopValue(), 10.0f);
    EXPECT_EQ(grid->marginLeftValue(), 20.0f);
    EXPECT_EQ(grid->marginBottomValue(), 30.0f);
    EXPECT_EQ(grid->marginRightValue(), 40.0f);
    EXPECT_EQ(grid->values().value("marginRight").toFloat(), 40.0f);

    // The width becomes the horizontal and the height the vertical padding. Both numbers are exact
    // in binary, so the float attributes compare equal without a tolerance.
    grid->setPadding(QSizeF(4.5, 6.25));
    EXPECT_EQ(grid->padding(), QSizeF(4.5, 6.25));
    EXPECT_EQ(grid->horizontalPaddingValue(), 4.5f);
    EXPECT_EQ(grid->verticalPaddingValue(), 6.25f);
}

TEST_F(LayoutKinds, MalformedTemplatesInsertNothing)
{
    struct Row
    {
        const char *name;
        QVariantMap values;
        MVXLayout::ErrorCode error;
    };
    // Values are not converted to fit: text for columns, a number for the name and 2.5 rows are
    // all refused. In the last row the first definition is valid and the second is not, so the
    // fetches also show that neither the layout nor the earlier definition stays behind.
    const Row rows[] = {
        {"noKind", {{"name", "Nameless"}}, MVXLayout::UnknownKind},
        {"kindNotText", {{kind, 3}}, MVXLayout::UnknownKind},
        {"nestedHasNoKind", {{kind, "nested"}}, MVXLayout::UnknownKind},
        {"columnsAsText", {{kind, "grid"}, {"columns", "three"}}, MVXLayout::BadValues},
        {"fractionalRows", {{kind, "grid"}, {"rows", 2.5}}, MVXLayout::BadValues},
        {"infiniteWidth", {{kind, "grid"}, {"cellWidth", std::numeric_limits<double>::infinity()}}, MVXLayout::BadValues},
        {"nameAsNumber", {{kind, "free"}, {"name", 7}}, MVXLayout::BadValues},
        {"definitionsNotArray", {{kind, "pack"}, {"cellDefinitions", "all"}}, MVXLayout::BadValues},
        {"definitionNotDictionary", {{kind, "pack"}, {"cellDefinitions", QVariantList{5}}}, MVXLayout::BadValues},
        {"definitionWidthAsText",
         {{kind, "pack"}, {"cellDefinitions", QVariantList{cellDefinition(0, 10, 10), QVariantMap{{"width", "wide"}}}}},
         MVXLayout::BadValues},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        platform::Result<MVXLayout *> layout = MVXLayout::insertInManagedObjectContextWithValues(&context, row.values);
        ASSERT_FALSE(layout);
        EXPECT_EQ(layout.error().domain, MVXLayoutErrorDomain);
        EXPECT_EQ(layout.error().code, int(row.error));
        EXPECT_TRUE(context.fetch<MVXLayout>().isEmpty());
        EXPECT_TRUE(context.fetch<MVXCellDefinition>().isEmpty());
    }
}

// An unknown key, unlike a value of the wrong type, does not fail the insert. It is logged once
// and the other values are applied.
TEST_F(LayoutKinds, KeysNamingNoAttributeAreIgnored)
{
    LogCapture log;
    MVXLayout *grid = make({{kind, "grid"}, {"colour", "red"}, {"rows", 2}});
    ASSERT_TRUE(grid);
    EXPECT_EQ(dynamic_cast<MVXGridLayout *>(grid)->rowsValue(), 2);
    EXPECT_EQ(log.count("colour"), 1);
}

// A null context throws, whereas malformed values come back as an error in the Result. The
// dictionary is valid, so the context alone is the cause.
TEST_F(LayoutKinds, MissingContextIsAnArgumentError)
{
    try {
        (void)MVXLayout::insertInManagedObjectContextWithValues(nullptr, {{kind, "grid"}});
        FAIL() << "no exception";
    } catch (const platform::ArgumentError &error) {
        EXPECT_EQ(error.reason(), "Can't initialize a layout without a managed object context (moc nil)");
    }
}

} // namespace
