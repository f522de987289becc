/*
 * Checks the document's entity model and the classes bound to it, first as pure description and
 * then on live objects. The first test reads entity, attribute and relationship descriptions and
 * needs no context. The others work in the context of the DocumentTest fixture: they insert an
 * object of each concrete entity, compare typed accessors with access by key, and move members
 * between owners to see that both sides of a relationship agree. An entity added to the model must
 * also be entered in the first table, because the table's length is compared with the model's.
 */
#include "DocumentTest.h"

#include "MOGenerated/MVXTextContent.h"
#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCutMark.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXGuideLine.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXBestCutGalleryWrapLayout.h"
#include "layout/kinds/MVXBestCutLayout.h"
#include "layout/kinds/MVXBestFitGalleryWrapLayout.h"
#include "layout/kinds/MVXBestFitLayout.h"
#include "layout/kinds/MVXCellDefinition.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/kinds/MVXFreeGalleryWrapLayout.h"
#include "layout/kinds/MVXFreeLayout.h"
#include "layout/kinds/MVXGridLayout.h"
#include "layout/kinds/MVXNestedLayout.h"
#include "layout/kinds/MVXPackLayout.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace store;

TEST(DocumentSchema, HasTheEntitiesWithTheirInheritance)
{
    const Model &model = gen::documentModel();
    struct Row
    {
        const char *entity;
        // Null for a root entity; otherwise the name of the direct parent, not of the topmost
        // ancestor.
        const char *parent;
        bool abstract;
    };
    // Layout and NestedLayout are the two abstract entities. The chains can be three steps deep
    // below Layout's direct children: BestCutGalleryWrapLayout goes to BestCutLayout, then
    // NestedLayout, then FreeLayout, then Layout.
    const Row rows[] = {
        {"Document", nullptr, false},    {"PrintInfo", nullptr, false},      {"Section", nullptr, false},
        {"Image", nullptr, false},       {"Page", nullptr, false},           {"CutMark", nullptr, false},
        {"GuideLine", nullptr, false},   {"Cell", nullptr, false},           {"ImageContent", nullptr, false},
        {"TextContent", nullptr, false}, {"BorderSettings", nullptr, false}, {"Layout", nullptr, true},
        {"GridLayout", "Layout", false}, {"PackLayout", "Layout", false},    {"FreeLayout", "Layout", false},
        {"NestedLayout", "FreeLayout", true},
        {"BestFitLayout", "NestedLayout", false},
        {"BestCutLayout", "NestedLayout", false},
        {"FreeGalleryWrapLayout", "FreeLayout", false},
        {"BestFitGalleryWrapLayout", "BestFitLayout", false},
        {"BestCutGalleryWrapLayout", "BestCutLayout", false},
        {"CustomLayout", "Layout", false},
        {"CellDefinition", nullptr, false},
    };
    // Equal counts together with the lookup of every row by name mean that the model holds these
    // entities and no others.
    EXPECT_EQ(model.entities().size(), std::size(rows));
    EXPECT_EQ(model.name(), "MVXDocument");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entity);
        const EntityDescription *e = model.entity(row.entity);
        // Fatal on purpose, since the lines below dereference the description.
        ASSERT_TRUE(e);
        // Descriptions are compared by address, so the parent has to be the very object the model
        // returns for that name, not an equal copy.
        EXPECT_EQ(e->parent(), row.parent ? model.entity(row.parent) : nullptr);
        EXPECT_EQ(e->isAbstract(), row.abstract);
    }
    // The keys include those inherited from Layout, in alphabetical order. This entity, four
    // levels below Layout, ends up with exactly these twelve.
    EXPECT_EQ(model.entity("BestCutGalleryWrapLayout")->attributeKeys(),
              QStringList({"horizontalPadding", "identifier", "layoutDescription", "marginBottom", "marginLeft",
                           "marginRight", "marginTop", "metadataFormat", "name", "usedForPageHeight",
                           "usedForPageWidth", "verticalPadding"}));
    // Inherited keys come first and the entity's own follow, each group sorted by itself. Skipping
    // the twelve keys listed above leaves only GridLayout's own; in one merged sort, cellHeight
    // would stand at the front instead.
    EXPECT_EQ(model.entity("GridLayout")->attributeKeys().mid(12),
              QStringList({"cellHeight", "cellWidth", "columns", "rows"}));
    // A few attributes whose storage type matters are pinned one by one: a change of type here
    // would alter how values are stored or narrowed.
    EXPECT_EQ(model.entity("Page")->attribute("preview")->type, AttributeType::BinaryData);
    EXPECT_TRUE(model.entity("Page")->attribute("preview")->lazy);
    EXPECT_EQ(model.entity("BorderSettings")->attribute("color")->type, AttributeType::Transformable);
    EXPECT_EQ(model.entity("PrintInfo")->attribute("blackPointFlags")->type, AttributeType::Integer16);
    EXPECT_EQ(model.entity("Cell")->attribute("z")->type, AttributeType::Integer32);
    // A border can hang on a cell or on a section and has no relationship back to either. That is
    // why these two are absent from the table of inverse pairs further down.
    EXPECT_EQ(model.entity("Cell")->relationship("border")->inverse, nullptr);
    EXPECT_EQ(model.entity("Section")->relationship("border")->inverse, nullptr);
}

// Every concrete entity is inserted through its own class, so a class tied to the wrong entity
// name shows up in its row. The abstract entities and a null context are tried at the end.
TEST_F(DocumentTest, ClassesInsertTheirOwnEntity)
{
    struct Row
    {
        // The context's object, held here through the common base class; the row only borrows it.
        ManagedObject *object;
        const char *entity;
    };
    const Row rows[] = {
        {MVXDocument::insertInManagedObjectContext(&context), "Document"},
        {MVXPrintInfo::insertInManagedObjectContext(&context), "PrintInfo"},
        {MVXSection::insertInManagedObjectContext(&context), "Section"},
        {MVXImage::insertInManagedObjectContext(&context), "Image"},
        {MVXPage::insertInManagedObjectContext(&context), "Page"},
        {MVXCutMark::insertInManagedObjectContext(&context), "CutMark"},
        {MVXGuideLine::insertInManagedObjectContext(&context), "GuideLine"},
        {MVXCell::insertInManagedObjectContext(&context), "Cell"},
        {MVXImageContent::insertInManagedObjectContext(&context), "ImageContent"},
        {gen::MVXTextContent::insertInManagedObjectContext(&context), "TextContent"},
        {MVXBorderSettings::insertInManagedObjectContext(&context), "BorderSettings"},
        {MVXGridLayout::insertInManagedObjectContext(&context), "GridLayout"},
        {MVXPackLayout::insertInManagedObjectContext(&context), "PackLayout"},
        {MVXFreeLayout::insertInManagedObjectContext(&context), "FreeLayout"},
        {MVXBestFitLayout::insertInManagedObjectContext(&context), "BestFitLayout"},
        {MVXBestCutLayout::insertInManagedObjectContext(&context), "BestCutLayout"},
        {MVXFreeGalleryWrapLayout::insertInManagedObjectContext(&context), "FreeGalleryWrapLayout"},
        {MVXBestFitGalleryWrapLayout::insertInManagedObjectContext(&context), "BestFitGalleryWrapLayout"},
        {MVXBestCutGalleryWrapLayout::insertInManagedObjectContext(&context), "BestCutGalleryWrapLayout"},
        {MVXCustomLayout::insertInManagedObjectContext(&context), "CustomLayout"},
        {MVXCellDefinition::insertInManagedObjectContext(&context), "CellDefinition"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entity);
        ASSERT_TRUE(row.object);
        EXPECT_EQ(row.object->entity().name(), row.entity);
    }
    // The object is of the entity's own class, down the whole chain.
    auto *wrap = MVXBestCutGalleryWrapLayout::insertInManagedObjectContext(&context);
    // Each cast succeeds only if the C++ inheritance follows the entity inheritance, including the
    // abstract NestedLayout in the middle.
    EXPECT_TRUE(dynamic_cast<MVXBestCutLayout *>(wrap));
    EXPECT_TRUE(dynamic_cast<MVXNestedLayout *>(wrap));
    EXPECT_TRUE(dynamic_cast<MVXFreeLayout *>(wrap));
    EXPECT_EQ(MVXBestCutGalleryWrapLayout::entityName(), "BestCutGalleryWrapLayout");
    // An abstract entity still has a name, even though it can't be inserted.
    EXPECT_EQ(MVXLayout::entityName(), "Layout");
    EXPECT_EQ(MVXCell::entityInManagedObjectContext(&context), gen::documentModel().entity("Cell"));

    LogCapture log;
    // All three calls return null, but for two reasons: Layout and NestedLayout are abstract,
    // while the last call lacks a context. The count of 1 below shows that only the missing
    // context logs the parameter message.
    EXPECT_EQ(MVXLayout::insertInManagedObjectContext(&context), nullptr);
    EXPECT_EQ(MVXNestedLayout::insertInManagedObjectContext(&context), nullptr);
    EXPECT_EQ(MVXCell::insertInManagedObjectContext(nullptr), nullptr);
    EXPECT_EQ(log.count("Invalid parameter not satisfying: moc_"), 1);
}

// Covers the different ways to reach one value: the optional accessor, the plain Value accessor,
// the primitive accessor and access by key. They share the stored value but differ in how they
// treat a missing value and in whether observers hear of a write.
TEST_F(DocumentTest, ScalarWrappersAndPrimitiveAccessors)
{
    MVXCell *cell = MVXCell::insertInManagedObjectContext(&context);
    // A missing number reads as 0 through zValue(), so only the optional from z() tells "not set"
    // from a real 0.
    cell->setZ(std::nullopt);
    EXPECT_EQ(cell->zValue(), 0);
    EXPECT_FALSE(cell->z().has_value());
    cell->setZValue(7);
    EXPECT_EQ(cell->z(), 7);
    // By key the value comes out as a 32-bit integer, in line with the attribute's declared type.
    EXPECT_EQ(cell->valueForKey("z"), QVariant::fromValue(qint32(7)));

    cell->setXValue(0.1f);
    EXPECT_EQ(cell->x(), 0.1f);
    ASSERT_TRUE(cell->setValueForKey("x", 0.1).ok()); // a double narrows to the nearest float
    EXPECT_EQ(cell->xValue(), 0.1f);
    // Widening 0.1f gives about 0.10000000149, not the double 0.1. This shows that the value
    // really passed through single precision.
    EXPECT_NE(double(cell->xValue()), 0.1);

    QStringList seen;
    // The observed key is the derived xValue, not the stored x, so a write to either one must
    // reach this observer.
    Observation o = observe(cell, "xValue", ObserveOption::New,
                            [&](const Change &c) { seen << QString::number(c.newValue.toFloat()); });
    cell->setX(1.0f);
    cell->setXValue(2.0f);
    // A primitive write stores the value without telling observers: x ends as 3, yet the list
    // stops at 2.
    cell->setPrimitiveXValue(3.0f);
    EXPECT_EQ(seen, QStringList({"1", "2"}));
    EXPECT_EQ(cell->primitiveXValue(), 3.0f);

    auto *image = MVXImage::insertInManagedObjectContext(&context);
    image->setImageBookmark(QByteArray("bookmark"));
    // A null string is stored as no value at all, so reading by key gives an invalid variant
    // rather than an empty string.
    image->setColorProfile(QString());
    EXPECT_FALSE(image->valueForKey("colorProfile").isValid());
    image->setIsHiddenValue(true);
    EXPECT_EQ(image->isHidden(), true);
    EXPECT_EQ(image->imageBookmark(), QByteArray("bookmark"));
    // The generated key constants must match the names in the model exactly, including the
    // lower-case m in cutmarks.
    EXPECT_EQ(gen::MVXCellAttributes::useGlobalBorder, "useGlobalBorder");
    EXPECT_EQ(gen::MVXPageRelationships::cutmarks, "cutmarks");
}

namespace {

// One inverse pair: the owner's side and the member's side, by name.
struct InversePair
{
    const char *owner;
    const char *ownerSide; // to-many, or to-one for one-to-one pairs
    const char *member;
    const char *memberSide; // to-one
};

} // namespace

// Takes each pair through set, move and remove, using descriptions and keys instead of typed
// accessors, so that one loop serves to-many and to-one sides alike.
TEST_F(DocumentTest, EveryInversePairStaysInStep)
{
    // Objects are inserted by these names, so each must be a concrete entity. GridLayout therefore
    // stands in for the abstract Layout, from which it inherits the section relationship.
    const InversePair pairs[] = {
        {"Document", "printInfo", "PrintInfo", "document"},
        {"Document", "sections", "Section", "document"},
        {"Section", "images", "Image", "section"},
        {"Section", "layout", "GridLayout", "section"},
        {"Section", "pages", "Page", "section"},
        {"Image", "imageContents", "ImageContent", "image"},
        {"Page", "cells", "Cell", "page"},
        {"Page", "cutmarks", "CutMark", "page"},
        {"Page", "guides", "GuideLine", "page"},
        {"Cell", "imageContent", "ImageContent", "cell"},
        {"Cell", "textContent", "TextContent", "cell"},
        {"CustomLayout", "cellDefinitions", "CellDefinition", "layout"},
    };
    for (const InversePair &p : pairs) {
        SCOPED_TRACE(std::string(p.owner) + "." + p.ownerSide);
        // Two owners are needed, because the move below must be seen to take the member away from
        // the first one.
        ManagedObject *first = context.insertNewObject(p.owner);
        ManagedObject *second = context.insertNewObject(p.owner);
        ManagedObject *member = context.insertNewObject(p.member);
        const RelationshipDescription *side = first->entity().relationship(p.ownerSide);
        ASSERT_TRUE(side);
        // The descriptions must name each other as inverses; without that the steps below would
        // have nothing to keep in step.
        ASSERT_EQ(side->inverse, member->entity().relationship(p.memberSide));
        // Reads the owner back from the member's side, by key; null when the member has none.
        auto ownerOf = [&](ManagedObject *m) { return objectFromVariant(m->valueForKey(p.memberSide)); };
        // Asks the owner's side: membership in the list for a to-many relationship, identity of
        // the single object for a to-one.
        auto holds = [&](ManagedObject *o, ManagedObject *m) {
            return side->toMany ? o->relatedObjects(side->index).contains(m) : o->relatedObject(side->index) == m;
        };
        // Set from the member's side.
        ASSERT_TRUE(member->setValueForKey(p.memberSide, QVariant::fromValue(first)).ok());
        EXPECT_TRUE(holds(first, member));
        // Add (or set) from the owner's side: the member moves between owners.
        if (side->toMany)
            second->addRelatedObject(side->index, member);
        else
            second->setRelatedObject(side->index, member);
        // The first owner was never touched directly. It loses the member only because the
        // member's to-one side can point to just one owner.
        EXPECT_FALSE(holds(first, member));
        EXPECT_TRUE(holds(second, member));
        EXPECT_EQ(ownerOf(member), second);
        // Remove from the owner's side.
        if (side->toMany)
            second->removeRelatedObject(side->index, member);
        else
            second->setRelatedObject(side->index, nullptr);
        EXPECT_FALSE(holds(second, member));
        EXPECT_EQ(ownerOf(member), nullptr);
    }
}

// The same upkeep of inverses, now through the typed accessors, the set proxies and an ordered
// to-many relationship.
TEST_F(DocumentTest, TypedRelationshipAccessors)
{
    auto *page = MVXPage::insertInManagedObjectContext(&context);
    auto *other = MVXPage::insertInManagedObjectContext(&context);
    auto *cell = MVXCell::insertInManagedObjectContext(&context);
    page->addCellsObject(cell);
    EXPECT_EQ(cell->page(), page);
    EXPECT_EQ(page->cells(), QList<MVXCell *>({cell}));
    // Adding through the proxy is a move as well: the cell leaves the first page without an
    // explicit removal.
    other->cellsSet().add(cell);
    EXPECT_TRUE(page->cells().isEmpty());
    EXPECT_EQ(cell->page(), other);
    other->removeCellsObject(cell);
    EXPECT_EQ(cell->page(), nullptr);

    auto *section = MVXSection::insertInManagedObjectContext(&context);
    auto *wrap = MVXBestCutGalleryWrapLayout::insertInManagedObjectContext(&context);
    wrap->setHorizontalPaddingValue(4.5f);
    // The section takes any kind of layout, here one four levels below Layout, and hands back the
    // same object.
    section->setLayout(wrap);
    EXPECT_EQ(wrap->section(), section);
    EXPECT_EQ(section->layout(), wrap);
    // Pages are ordered. Both go in at index 0, so the second insertion pushes the first back and
    // the result is other, page.
    section->pagesSet().insert(0, page);
    section->pagesSet().insert(0, other);
    EXPECT_EQ(section->pages(), QList<MVXPage *>({other, page}));
    // A to-one relationship that was never set reads as null.
    EXPECT_EQ(cell->textContent(), nullptr);
}
