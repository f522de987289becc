/*
 * Checks border settings in their two forms: the plain value MVXCellBorderSettings and the stored
 * entity MVXBorderSettings. The value is tested alone first, then entities are filled, read as a
 * value and written back into a second entity. The border type decides which widths count, and the
 * entity keeps its numbers in single precision, which explains the float sums and wider
 * tolerances. The last test reads defaults through an entity that belongs to no context.
 */
#include "DocumentTest.h"

#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXCellBorderSettings.h"

#include <gtest/gtest.h>

using namespace store;

namespace {

// The numbers are given in the order top, left, bottom, right, the same as in the braces of
// MVXEdgeInsets.
void expectInsets(const MVXEdgeInsets &insets, double top, double left, double bottom, double right)
{
    EXPECT_DOUBLE_EQ(insets.top, top);
    EXPECT_DOUBLE_EQ(insets.left, left);
    EXPECT_DOUBLE_EQ(insets.bottom, bottom);
    EXPECT_DOUBLE_EQ(insets.right, right);
}

} // namespace

TEST(CellBorderSettings, DefaultsAndDerivedValues)
{
    MVXCellBorderSettings value;
    EXPECT_EQ(value.borderType(), 0);
    EXPECT_EQ(value.borderColor(), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_TRUE(value.useSameWidths());
    EXPECT_TRUE(value.sameBorderWidths());
    EXPECT_FALSE(value.isGalleryWrap());
    expectInsets(value.borders(), 0, 0, 0, 0);

    value.initDefaultGalleryWrap();
    EXPECT_EQ(value.borderType(), 3);
    EXPECT_TRUE(value.isGalleryWrap());
    EXPECT_NEAR(value.borders().left, 85.03, 1e-9);
    // A gallery wrap is as wide as its frame and backside together: 56.69 + 28.34 = 85.03 on each
    // side.
    expectInsets(value.borders(), 56.69 + 28.34, 56.69 + 28.34, 56.69 + 28.34, 56.69 + 28.34);
    value.initDefault();
    // Going back to the defaults must also clear the wrap's type and widths, or the value would
    // differ from a new one.
    EXPECT_EQ(value, MVXCellBorderSettings());

    struct Widths
    {
        MVXEdgeInsets widths;
        bool same;
    };
    // Equal opposite sides are not enough: 2, 3, 2, 3 counts as different. The last two rows
    // change only the right or only the left side, so a comparison that skips a side fails.
    for (const Widths &w : {Widths{{2, 3, 2, 3}, false}, Widths{{4, 4, 4, 4}, true}, Widths{{4, 4, 4, 5}, false},
                            Widths{{4, 5, 4, 4}, false}}) {
        value.setBorderType(1);
        value.setBorderWidths(w.widths);
        EXPECT_EQ(value.sameBorderWidths(), w.same);
        expectInsets(value.borders(), w.widths.top, w.widths.left, w.widths.bottom, w.widths.right);
    }
}

TEST_F(DocumentTest, BorderEntityConversionTable)
{
    // What an entity answers as borders, and what its value reads back, by type.
    struct Row
    {
        const char *name;
        qint16 type;
        MVXEdgeInsets stored;
        float frame, back, overlap;
        MVXEdgeInsets borders;
        bool galleryWrap;
    };
    // Added in float, as the entity's fields are; a sum of doubles would miss the strict
    // comparison below.
    const float wrap = 56.69f + 28.34f;
    // Each row stores widths that its type should ignore or use. Type 0 answers zeros despite the
    // stored 7s, type 1 answers the stored sides and ignores frame and back, and types 2 and 3
    // answer 3-independent sums of frame and back, whatever is stored per side.
    const Row rows[] = {
        {"none", 0, {7, 7, 7, 7}, 3, 4, 0, {0, 0, 0, 0}, false},
        {"sides", 1, {5, 10, 5, 10}, 3, 4, 9, {5, 10, 5, 10}, false},
        {"wrap2", 2, {1, 2, 3, 4}, 56.69f, 28.34f, 0, {wrap, wrap, wrap, wrap}, true},
        {"wrap3", 3, {0, 0, 0, 0}, 56.69f, 28.34f, 2, {wrap, wrap, wrap, wrap}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *entity = MVXBorderSettings::insertInManagedObjectContext(&context);
        entity->setBorderTypeValue(row.type);
        entity->setBorders(row.stored);
        entity->setFrameWidthValue(row.frame);
        entity->setBackWidthValue(row.back);
        entity->setOverlapValue(row.overlap);
        entity->setColor(QColor(Qt::green));
        EXPECT_EQ(entity->isGalleryWrap(), row.galleryWrap);
        expectInsets(entity->borders(), row.borders.top, row.borders.left, row.borders.bottom, row.borders.right);
        // The overlap adds nothing to these widths, even where it is 9 or 2.
        expectInsets(entity->bordersWithOverlap(), row.borders.top, row.borders.left, row.borders.bottom,
                     row.borders.right);
        const MVXCellBorderSettings value = entity->borderSettings();
        EXPECT_EQ(value.borderType(), row.type);
        EXPECT_EQ(value.borderColor(), QColor(Qt::green));
        EXPECT_DOUBLE_EQ(value.borderOverlap(), row.overlap);
        EXPECT_DOUBLE_EQ(value.borderFrame(), row.frame);
        EXPECT_DOUBLE_EQ(value.borderBackside(), row.back);
        // The value receives the widths that apply, not the stored ones: the "none" row reads 0
        // here, not 7.
        expectInsets(value.borderWidths(), row.borders.top, row.borders.left, row.borders.bottom, row.borders.right);
        // Written back, the widths read are what is stored per side.
        auto *copy = MVXBorderSettings::insertInManagedObjectContext(&context);
        copy->setToBorderSettings(value);
        EXPECT_EQ(copy->topValue(), float(row.borders.top));
        EXPECT_EQ(copy->rightValue(), float(row.borders.right));
        // Reading the copy again gives an equal value, so nothing is lost on a second pass.
        EXPECT_EQ(copy->borderSettings(), value);
    }
}

TEST_F(DocumentTest, SetBordersStoresInSinglePrecisionInItsOrder)
{
    auto *entity = MVXBorderSettings::insertInManagedObjectContext(&context);
    QStringList order;
    std::vector<Observation> observations;
    for (const char *key : {"top", "left", "bottom", "right"})
        observations.push_back(observe(entity, key, {}, [&order, key](const Change &) { order << key; }));
    entity->setBorders({1.1, 2.2, 3.3, 4.4});
    // Right is written before bottom, unlike the order of the arguments. Observers hear the writes
    // one by one, so this order is visible to them.
    EXPECT_EQ(order, QStringList({"top", "left", "right", "bottom"}));
    EXPECT_EQ(entity->leftValue(), 2.2f);
}

TEST_F(DocumentTest, DefaultBordersAreReadWithoutStoringAnything)
{
    MVXCellBorderSettings wrap;
    wrap.initDefaultGalleryWrap();
    std::unique_ptr<MVXBorderSettings> detached = MVXBorderSettings::makeDetached(wrap);
    EXPECT_EQ(detached->managedObjectContext(), nullptr);
    EXPECT_EQ(detached->borderSettings().borderType(), 3);
    // The tolerance is wider than for the plain value above, because the detached entity holds
    // floats.
    EXPECT_NEAR(detached->borders().top, 85.03, 1e-4);
    // The detached entity must leave no trace: nothing to fetch, no unsaved change and no undo
    // step.
    EXPECT_TRUE(context.fetchObjects("BorderSettings").isEmpty());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_FALSE(undo.canUndo());
}
