// Property test over every layout kind: seeded random image sets on sheets
// and rolls, with and without printing margins and padding. After every
// rebuild no two cells overlap, every cell lies inside its page's printable
// area, neighbours keep the layout's padding, and every image has its cells.

#include "LayoutKindFixture.h"

#include "document/image/MVXImage.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXGridLayout.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/UserDefaults.h"

#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

// Rounding of stored single-precision frames, far below a device pixel.
constexpr double tolerance = 1e-3;

// Every layout run starts from this grid: it gives every image one cell on
// sheets and rolls alike, which the free and nested kinds then take over.
const QVariantMap startGrid = {{"kind", "grid"},      {"identifier", "start"},   {"cellWidth", 150},
                               {"cellHeight", 120},   {"horizontalPadding", 10}, {"verticalPadding", 10}};

// A nested layout that gives every cell a plain border of its own.
const QVariantMap bestCut = {{"kind", "bestcut"}};

struct Paper
{
    const char *name;
    QSizeF size;
};
const Paper papers[] = {{"A4 sheet", a4}, {"roll", {double(float(595.2756)), inf}}};

struct Spacing
{
    const char *name;
    MVXEdgeInsets margins;
    double padding;
};
const Spacing spacings[] = {
    {"no margins, no padding", {}, 0},
    {"margins and padding", {12, 9, 15, 9}, 7.5},
    {"even margins, a contact sheet's padding", {9, 9, 9, 9}, 5.6693},
};

// Seeds of the random image sets and templates; a failure names its seed.
const quint32 seeds[] = {1, 7, 42, 1234, 99991, 20261214};

// What one kind promises after a rebuild.
struct Kind
{
    const char *name;
    // The layout dictionary for the printable area and the run's padding.
    std::function<QVariantMap(QRandomGenerator &, const QSizeF &area, double padding)> values;
    bool onRoll = true;          // runs on roll paper at all
    bool arranges = true;        // places cells itself: no overlap, padding kept
    bool keepsPadding = true;    // its padding is the least gap between cells
    bool takesDrops = true;      // a drop of images is laid out with the rest
};

QVariantMap withPadding(QVariantMap values, double padding)
{
    values.insert("horizontalPadding", padding);
    values.insert("verticalPadding", padding);
    return values;
}

double between(QRandomGenerator &random, double low, double high)
{
    return low + random.generateDouble() * (high - low);
}

// Cell definitions for image indexes 0 … n-1 (no gaps), some indexes twice.
QVariantList packDefinitions(QRandomGenerator &random, const QSizeF &area)
{
    QVariantList definitions;
    const int indexes = 1 + int(random.bounded(3));
    for (int index = 0; index < indexes; ++index) {
        const int copies = 1 + int(random.bounded(2));
        for (int copy = 0; copy < copies; ++copy)
            definitions << slot(index, between(random, 40, area.width() / 2),
                                between(random, 40, std::min(area.height(), 800.0) / 3));
    }
    return definitions;
}

// Two to four slots in the quarters of the printable area, so they never overlap.
QVariantList customSlots(QRandomGenerator &random, const QSizeF &area)
{
    QVariantList result;
    const int count = 2 + int(random.bounded(3));
    const double w = area.width() / 2;
    const double h = area.height() / 2;
    for (int i = 0; i < count; ++i) {
        const int index = std::min(i, 1 + int(random.bounded(2)));
        result << slot(index, between(random, 30, w - 10), between(random, 30, h - 10), (i % 2) * w + 5,
                      (i / 2) * h + 5);
    }
    return result;
}

const Kind kinds[] = {
    {"grid rows by columns",
     [](QRandomGenerator &random, const QSizeF &, double padding) {
         return withPadding({{"kind", "grid"}, {"columns", 1 + int(random.bounded(5))}, {"rows", 1 + int(random.bounded(6))}},
                            padding);
     },
     false},
    {"grid of fixed cells",
     [](QRandomGenerator &random, const QSizeF &area, double padding) {
         return withPadding({{"kind", "grid"},
                             {"cellWidth", between(random, 40, area.width() / 2)},
                             {"cellHeight", between(random, 40, 300)}},
                            padding);
     },
     true, true, false},
    {"pack",
     [](QRandomGenerator &random, const QSizeF &area, double padding) {
         return withPadding({{"kind", "pack"}, {"cellDefinitions", packDefinitions(random, area)}}, padding);
     }},
    {"custom",
     [](QRandomGenerator &random, const QSizeF &area, double) {
         return QVariantMap{{"kind", "custom"}, {"cellDefinitions", customSlots(random, area)}};
     },
     false, true, false},
    {"free", [](QRandomGenerator &, const QSizeF &, double) { return QVariantMap{{"kind", "free"}}; }, true, false,
     false, false},
    {"free gallery wrap", [](QRandomGenerator &, const QSizeF &, double) { return QVariantMap{{"kind", "freeGW"}}; },
     true, false, false, false},
    {"best fit",
     [](QRandomGenerator &, const QSizeF &, double padding) { return withPadding({{"kind", "bestfit"}}, padding); }},
    {"best cut",
     [](QRandomGenerator &, const QSizeF &, double padding) { return withPadding({{"kind", "bestcut"}}, padding); }},
    {"best fit gallery wrap",
     [](QRandomGenerator &, const QSizeF &, double padding) { return withPadding({{"kind", "bestfitGW"}}, padding); }},
    {"best cut gallery wrap",
     [](QRandomGenerator &, const QSizeF &, double padding) { return withPadding({{"kind", "bestcutGW"}}, padding); }},
};

void PrintTo(const Kind &kind, std::ostream *out)
{
    *out << kind.name;
}

// How many cells the layout gives the image at `position`: the definitions
// of its index for pack and custom templates, one otherwise.
qsizetype expectedCells(const MVXLayout *layout, qsizetype position)
{
    const QVariantList definitions = layout->values().value("cellDefinitions").toList();
    if (definitions.isEmpty())
        return 1;
    QList<int> indexes;
    for (const QVariant &definition : definitions) {
        const int index = definition.toMap().value("imageIndex").toInt();
        if (!indexes.contains(index))
            indexes << index;
    }
    const int index = int(position % indexes.size());
    return std::count_if(definitions.cbegin(), definitions.cend(),
                         [&](const QVariant &d) { return d.toMap().value("imageIndex").toInt() == index; });
}

class LayoutInvariants : public ::testing::TestWithParam<Kind>
{
protected:
    LayoutInvariants()
    {
        qunsetenv("TARGET");
        platform::UserDefaults::useInMemoryStandard();
    }

    // The invariants of the layout now in use, after a rebuild.
    static void expectInvariants(ModelBuilder &builder, const Kind &kind)
    {
        MVXSection *section = builder.section();
        const MVXLayout *layout = section->layout();
        const QSizeF padding = layout->padding();
        for (MVXPage *page : section->pages()) {
            SCOPED_TRACE(QStringLiteral("page %1").arg(page->pageIndex()).toStdString());
            const QRectF printable = page->getConstrainingRect().adjusted(-tolerance, -tolerance, tolerance, tolerance);
            const QList<MVXCell *> cells = page->cells();
            QList<QRectF> outlines;
            for (MVXCell *cell : cells) {
                const QRectF outline = MVXRectTools::boundingRectForRectRotatedByDegrees(
                    cell->frameIncludingBorders(), double(cell->rotationValue()));
                EXPECT_TRUE(printable.contains(outline))
                    << "cell outside the printable area: " << outline.x() << ", " << outline.y() << ", "
                    << outline.right() << ", " << outline.bottom();
                outlines << outline;
            }
            if (!kind.arranges)
                continue;
            for (qsizetype i = 0; i < outlines.size(); ++i) {
                for (qsizetype j = i + 1; j < outlines.size(); ++j) {
                    const QRectF &a = outlines.at(i);
                    const QRectF &b = outlines.at(j);
                    const double gapX = std::max(b.left() - a.right(), a.left() - b.right());
                    const double gapY = std::max(b.top() - a.bottom(), a.top() - b.bottom());
                    EXPECT_TRUE(gapX >= -tolerance || gapY >= -tolerance)
                        << "cells " << i << " and " << j << " overlap by " << -gapX << " × " << -gapY;
                    if (kind.keepsPadding) {
                        EXPECT_TRUE(gapX >= padding.width() - tolerance || gapY >= padding.height() - tolerance)
                            << "cells " << i << " and " << j << " are " << gapX << " and " << gapY << " apart";
                    }
                }
            }
        }
        // A grid fills every page but the last.
        if (const auto *grid = dynamic_cast<const MVXGridLayout *>(layout)) {
            const QList<MVXPage *> pages = section->pages();
            for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
                SCOPED_TRACE(QStringLiteral("page %1").arg(i).toStdString());
                EXPECT_EQ(pages.at(i)->cells().size(),
                          grid->cellsPerPageDimensions(pages.at(i)->getConstrainingRect().size(), nullptr));
            }
        }
        const QList<MVXImage *> images = section->images();
        for (qsizetype i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("image %1").arg(i).toStdString());
            qsizetype cells = 0;
            for (const MVXImageContent *content : images.at(i)->imageContents())
                cells += content->cell() && content->cell()->page() ? 1 : 0;
            EXPECT_EQ(cells, expectedCells(layout, i));
        }
    }

    static void useLayout(ModelBuilder &builder, QVariantMap values)
    {
        if (!values.contains("identifier"))
            values.insert("identifier", values.value("kind"));
        platform::Result<MVXLayout *> made =
            MVXLayout::insertInManagedObjectContextWithValues(&builder.context(), values);
        ASSERT_TRUE(made);
        builder.inStep([&] { builder.section()->setLayout(*made); });
    }
};

TEST_P(LayoutInvariants, HoldAfterEveryRebuild)
{
    const Kind &kind = GetParam();
    // Pixel sizes of the random images: landscape, portrait, square, panorama.
    const QSize pixelSizes[] = {{300, 200}, {200, 300}, {250, 250}, {900, 200}, {160, 640}, {1200, 800}};
    for (const Paper &paper : papers) {
        if (std::isinf(paper.size.height()) && !kind.onRoll)
            continue;
        for (const Spacing &spacing : spacings) {
            for (const quint32 seed : seeds) {
                SCOPED_TRACE(QStringLiteral("%1, %2, seed %3").arg(paper.name, spacing.name).arg(seed).toStdString());
                QRandomGenerator random(seed);
                ModelBuilder builder;
                builder.setPrintingMargins(spacing.margins);
                builder.setPageSize(paper.size);
                const int count = 1 + int(random.bounded(16));
                for (int i = 0; i < count; ++i)
                    builder.addImage(pixelSizes[random.bounded(int(std::size(pixelSizes)))]);
                const QSizeF area(paper.size.width() - spacing.margins.left - spacing.margins.right,
                                  paper.size.height() - spacing.margins.top - spacing.margins.bottom);
                const QVariantMap values = kind.values(random, area, spacing.padding);

                // Layouts tried one after the other, and back again: switching
                // must leave nothing of the previous layouts behind (borders
                // of their own, sizes, cells).
                for (const QVariantMap &before : {startGrid, bestCut, startGrid})
                    useLayout(builder, before);
                useLayout(builder, values);
                expectInvariants(builder, kind);
                useLayout(builder, startGrid);
                useLayout(builder, values);
                expectInvariants(builder, kind);
                builder.document()->updatePagesAndCells();
                expectInvariants(builder, kind);
                if (kind.takesDrops) {
                    SCOPED_TRACE("after a drop");
                    const QList<MVXImportedImage> dropped = {
                        MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile({400, 300}))),
                        MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile({300, 500})))};
                    builder.document()->addImagesToPageAtImageIndexMousePosition(dropped, builder.page(0), ~quint64(0),
                                                                                 {100, 100});
                    expectInvariants(builder, kind);
                }
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, LayoutInvariants, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(' ');
                             return name.toStdString();
                         });

} // namespace
