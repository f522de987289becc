// Packing results pinned bit for bit. The packers and the page trials are
// rewritten for speed now and then; a faster version must place every item
// exactly where the previous one did. Each case packs a seeded item set and
// folds the outcome (pages, item order, exact rectangles, turned flags,
// occupancies) into a 64-bit digest compared with the one recorded here.
// A mismatch names the case; to see what moved, print the outcome of the
// case before and after the change.

#include "PackingTestSupport.h"

#include "layout/kinds/MVXPackLayout.h"
#include "layout/packing/MVXPackTrials.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <string>

using namespace packing_test;

namespace {

constexpr double kInch = 72.0;
const QSizeF kA4(595.2756, 841.8898);

// FNV-1a over 64-bit words.
class Digest
{
public:
    void add(quint64 word)
    {
        for (int byte = 0; byte < 8; ++byte) {
            _value ^= (word >> (8 * byte)) & 0xFF;
            _value *= 0x100000001b3ull;
        }
    }
    void add(double value) { add(std::bit_cast<quint64>(value)); }
    void add(const MVXBinItem &item)
    {
        add(item.imageInstance());
        add(item.rect().x());
        add(item.rect().y());
        add(item.rect().width());
        add(item.rect().height());
        add(quint64(item.flipped()));
    }
    quint64 value() const { return _value; }

private:
    quint64 _value = 0xcbf29ce484222325ull;
};

enum class Mix {
    Template,  // the five print sizes of a pack template, one per image, repeated
    Photos,    // seeded draw from a few photo sizes, half of them landscape
    Distinct,  // seeded sizes that are all different
    Oversized, // photos with every tenth item too large for the page
    Single,    // one print size throughout: every code's trial ties with the first's
    TemplateBroken, // the template's sizes repeated, now and then one out of turn
    Template25,     // a long template: 25 print sizes, one per image, repeated
    Template100,    // a longer one: 100 print sizes
};

// `count` print sizes of a long template, in quarter inches from 2×2.5 to 7×9
// inches, all different, as the pack benchmark makes them.
QSizeF longTemplateSize(int count, int index)
{
    const int k = index % count;
    return QSizeF((2 + 0.25 * ((k * 8) % 21)) * kInch, (2.5 + 0.25 * ((k * 13) % 27)) * kInch);
}

QList<MVXBinItem> itemsOf(Mix mix, int count, unsigned seed)
{
    const QSizeF templateSizes[] = {{4 * kInch, 6 * kInch}, {6 * kInch, 4 * kInch}, {5 * kInch, 7 * kInch},
                                    {3.5 * kInch, 5 * kInch}, {2 * kInch, 3 * kInch}};
    const QSizeF photoSizes[] = {{288, 432}, {216, 288}, {252, 360}, {144, 216}, {180, 252}, {100.5, 133.25}};
    std::mt19937 rng(seed);
    QList<MVXBinItem> items;
    for (int i = 0; i < count; ++i) {
        QSizeF size;
        switch (mix) {
        case Mix::Template:
            size = templateSizes[i % 5];
            break;
        case Mix::TemplateBroken:
            size = templateSizes[(i % 97 == 13 || i % 211 == 7) ? (i / 7) % 5 : i % 5];
            break;
        case Mix::Single:
            size = QSizeF(192, 319);
            break;
        case Mix::Template25:
            size = longTemplateSize(25, i);
            break;
        case Mix::Template100:
            size = longTemplateSize(100, i);
            break;
        case Mix::Photos:
        case Mix::Oversized:
            size = photoSizes[rng() % std::size(photoSizes)];
            if (rng() % 2)
                size.transpose();
            if (mix == Mix::Oversized && i % 10 == 9)
                size = QSizeF(900, 300);
            break;
        case Mix::Distinct: {
            // One draw per statement: the order in which a call's arguments are
            // evaluated is the compiler's choice, and the recorded digests must not
            // depend on it. The height is drawn first, as the digests were recorded.
            const double height = 40 + double(rng() % 2400) / 8;
            size = QSizeF(40 + i + double(rng() % 2000) / 8, height);
            break;
        }
        }
        MVXBinItem item(QRectF(QPointF(0, 0), size));
        item.setImageInstance(quint64(i));
        items.append(item);
    }
    return items;
}

enum class Codes { Sheet, Roll };

struct LayOutCase
{
    const char *name;
    QSizeF page;
    MVXEdgeInsets margins;
    float padding;
    bool mayBeFlipped;
    Codes codes;
    Mix mix;
    int count;
    unsigned seed;
    qsizetype pages;
    quint64 digest;
};

// The pack layout packs with the sheet or roll codes and never turns items;
// the nested layouts always use the three shelf codes and may turn them.
const LayOutCase kLayOutCases[] = {
    {"a4Template20", kA4, {}, 0, false, Codes::Sheet, Mix::Template, 20, 1, 6, 0x49a7d4f76ed1d296},
    {"a4Template100", kA4, {}, 5, false, Codes::Sheet, Mix::Template, 100, 1, 30, 0xc96dba6e4799e875},
    {"a4Template160", kA4, {}, 0, false, Codes::Sheet, Mix::Template, 160, 1, 48, 0xb37a426ab9c959f5},
    {"a4Photos1", kA4, {}, 5, false, Codes::Sheet, Mix::Photos, 90, 1, 13, 0x25e5fb31ee81a7c3},
    {"a4Photos2", kA4, {}, 5, false, Codes::Sheet, Mix::Photos, 120, 2, 19, 0xe046d8442b2e53ee},
    {"letterMargins", {612, 792}, {10, 12, 14, 16}, 7.5f, false, Codes::Sheet, Mix::Photos, 80, 3, 14, 0x3737102d47424ef7},
    {"a3Photos", {841.8898, 1190.5512}, {}, 3, false, Codes::Sheet, Mix::Photos, 120, 4, 8, 0xf2ea81a913c6e436},
    {"a4Distinct", kA4, {}, 4, false, Codes::Sheet, Mix::Distinct, 60, 5, 5, 0x0e8563985ec277e7},
    {"a4Oversized", kA4, {}, 5, false, Codes::Sheet, Mix::Oversized, 50, 6, 10, 0x04443a08557d8856},
    {"a4TemplateTurning", kA4, {}, 5, true, Codes::Sheet, Mix::Template, 60, 1, 16, 0x01a09e9f4efb6827},
    {"rollTemplate", {595.2756, kInfinity}, {}, 5, false, Codes::Roll, Mix::Template, 300, 1, 1, 0x923bec9a5cb1bf8c},
    {"rollPhotos", {1728, kInfinity}, {8, 8, 8, 8}, 6, false, Codes::Roll, Mix::Photos, 300, 7, 1, 0xb61e1a2e42b06c74},
    {"nestedA4Photos", kA4, {}, 5, true, Codes::Roll, Mix::Photos, 150, 8, 25, 0x3dd4bd1d2e46080b},
    {"nestedA4Distinct", kA4, {6, 6, 6, 6}, 2, true, Codes::Roll, Mix::Distinct, 80, 9, 9, 0x9b944a817322e832},
    {"nestedRollPhotos", {1728, kInfinity}, {}, 6, true, Codes::Roll, Mix::Photos, 300, 10, 1, 0xe7e91e7348cc8db6},
    // Ties go to the first code of the list, whether a trial was walked or known.
    {"letterSingleTurning25", {612, 792}, {}, 5, true, Codes::Sheet, Mix::Single, 25, 1, 5, 0x97fdb39630d9e16e},
    // Long lists, recorded before the trials shared pages between states and
    // between codes and forgot the states behind the layout.
    {"a4Template1000", kA4, {}, 0, false, Codes::Sheet, Mix::Template, 1000, 1, 300, 0xae41f8b7cf1e2ac1},
    {"a4TemplateTurning600", kA4, {}, 5, true, Codes::Sheet, Mix::Template, 600, 1, 159, 0x55f6c3ba179d158d},
    {"letterPhotos600", {612, 792}, {10, 12, 14, 16}, 7.5f, false, Codes::Sheet, Mix::Photos, 600, 12, 94, 0x2ccd1636eb7ace35},
    {"a4Oversized400", kA4, {}, 5, false, Codes::Sheet, Mix::Oversized, 400, 14, 90, 0x27fabb87efc1ff31},
    {"nestedA4Photos800", kA4, {}, 5, true, Codes::Roll, Mix::Photos, 800, 15, 132, 0xcb8ee3d212e32f04},
    // Lists that repeat themselves throughout or in stretches, recorded before
    // the trials skipped the rounds of a list that repeats itself.
    {"a4Template3000", kA4, {}, 0, false, Codes::Sheet, Mix::Template, 3000, 1, 900, 0x4dea029bb747cdbd},
    {"a4TemplateBroken1500", kA4, {}, 5, false, Codes::Sheet, Mix::TemplateBroken, 1500, 1, 452, 0x6969d6d14a6a379c},
    {"a4TemplateBrokenTurning900", kA4, {}, 5, true, Codes::Sheet, Mix::TemplateBroken, 900, 1, 240, 0xe939cf31c68fe18f},
    {"nestedA4TemplateBroken900", kA4, {}, 5, true, Codes::Roll, Mix::TemplateBroken, 900, 1, 331, 0xcb73a300b308662f},
    // Long templates, recorded before the trials and the shelves were made
    // fast for them.
    {"a4Template25x3000", kA4, {}, 0, false, Codes::Sheet, Mix::Template25, 3000, 1, 1004, 0x6129d3151869d799},
    {"a4Template100x3000", kA4, {}, 0, false, Codes::Sheet, Mix::Template100, 3000, 1, 973, 0xfa43c1f850a433ea},
    {"letterTemplate25x1000", {612, 792}, {10, 12, 14, 16}, 7.5f, false, Codes::Sheet, Mix::Template25, 1000, 1, 408, 0x6b9e3b13758d502b},
    {"a3Template100x1000", {841.8898, 1190.5512}, {}, 5, false, Codes::Sheet, Mix::Template100, 1000, 1, 150, 0x178daba45743e4e3},
    {"rollTemplate25x3000", {595.2756, kInfinity}, {}, 5, false, Codes::Roll, Mix::Template25, 3000, 1, 1, 0xfa2b7c78f83d6e9f},
    {"rollTemplate100x3000", {1728, kInfinity}, {8, 8, 8, 8}, 6, false, Codes::Roll, Mix::Template100, 3000, 1, 1, 0xbfb1eb5a82e3aafa},
    {"nestedA4Template25x900", kA4, {}, 5, true, Codes::Roll, Mix::Template25, 900, 1, 387, 0xc07805e64e15a513},
    {"nestedRollTemplate100x2000", {1728, kInfinity}, {}, 6, true, Codes::Roll, Mix::Template100, 2000, 1, 1, 0x657cdf76453b0448},
};

} // namespace

TEST(PackingReference, LayOutPlacesEveryItemAsRecorded)
{
    for (const LayOutCase &c : kLayOutCases) {
        SCOPED_TRACE(c.name);
        const MVXPackTrials trials({c.margins, c.padding, c.padding}, c.mayBeFlipped);
        const QList<MVXPackAlgorithmCode> &codes =
            c.codes == Codes::Sheet ? MVXPackLayout::sheetAlgorithmCodes() : MVXPackLayout::rollAlgorithmCodes();
        const QList<QList<MVXBinItem>> pages = trials.layOut(codes, c.page, itemsOf(c.mix, c.count, c.seed));
        Digest digest;
        for (const QList<MVXBinItem> &page : pages) {
            digest.add(quint64(page.size()));
            for (const MVXBinItem &item : page)
                digest.add(item);
        }
        EXPECT_EQ(pages.size(), c.pages);
        EXPECT_EQ(digest.value(), c.digest);
    }
}

namespace {

struct PackerCase
{
    const char *name;
    QSizeF page;
    MVXEdgeInsets margins;
    QSizeF padding;
    Mix mix;
    int count;
    unsigned seed;
};

// Many items, so that the free lists grow long (a roll never fills).
const PackerCase kPackerCases[] = {
    {"a4Photos", kA4, {}, {5, 5}, Mix::Photos, 120, 11},
    {"letterMarginsDistinct", {612, 792}, {10, 12, 14, 16}, {7.5, 3}, Mix::Distinct, 80, 12},
    {"rollPhotos", {1728, kInfinity}, {}, {6, 6}, Mix::Photos, 250, 13},
    {"rollDistinct", {1000, kInfinity}, {4, 4, 4, 4}, {0, 0}, Mix::Distinct, 120, 14},
};

// Every code packs every case page after page, upright and turning; the
// outcome of all of them is folded into one digest per family and mode.
struct PackerDigest
{
    MVXPackAlgorithm::Family family;
    quint64 mode;
    quint64 digest;
};

const PackerDigest kPackerDigests[] = {
    {MVXPackAlgorithm::MaxRects, 1, 0x5dd07873fc03533f},
    {MVXPackAlgorithm::MaxRects, 2, 0x16f569f50c1a6c10},
    {MVXPackAlgorithm::Guillotine, 1, 0xaf9d4e0eb3de7078},
    {MVXPackAlgorithm::Guillotine, 2, 0x13d0523d19d5edee},
    {MVXPackAlgorithm::Shelf, 1, 0x9e565103ee8c1570},
    {MVXPackAlgorithm::Shelf, 2, 0xde6f5dcfd7e3a1fe},
};

} // namespace

// One test per family and mode, so that they run side by side.
class PackerReference : public testing::TestWithParam<PackerDigest>
{
};

TEST_P(PackerReference, EveryCodePacksAsRecorded)
{
    const PackerDigest &expected = GetParam();
    Digest digest;
    for (const MVXPackAlgorithmCode code : allCodes()) {
        if (MVXPackAlgorithm::familyOf(code) != expected.family
            || (MVXPackAlgorithm::isFirstItemMode(code) != (expected.mode == 2)))
            continue;
        const auto packer = MVXPackLayoutAlgorithm::packerForFamily(code);
        for (const PackerCase &c : kPackerCases) {
            for (const bool mayBeFlipped : {false, true}) {
                QList<MVXBinItem> items = itemsOf(c.mix, c.count, c.seed);
                PackOptions options;
                options.padding = c.padding;
                options.margins = c.margins;
                options.mayBeFlipped = mayBeFlipped;
                while (!items.isEmpty()) {
                    const QList<MVXBinItem> placed = pack(*packer, items, code, c.page, options).value();
                    digest.add(quint64(placed.size()));
                    digest.add(packer->occupancyRate());
                    for (const MVXBinItem &item : placed)
                        digest.add(item);
                    for (const QRectF &free : packer->freeRectangles()) {
                        digest.add(free.x());
                        digest.add(free.y());
                        digest.add(free.width());
                        digest.add(free.height());
                    }
                    if (placed.isEmpty())
                        break;
                }
                digest.add(quint64(items.size()));
            }
        }
    }
    EXPECT_EQ(digest.value(), expected.digest);
}

std::string familyAndMode(const testing::TestParamInfo<PackerDigest> &info)
{
    const char *family = info.param.family == MVXPackAlgorithm::MaxRects     ? "MaxRects"
                         : info.param.family == MVXPackAlgorithm::Guillotine ? "Guillotine"
                                                                              : "Shelf";
    return std::string(family) + "Mode" + std::to_string(info.param.mode);
}

INSTANTIATE_TEST_SUITE_P(FamiliesAndModes, PackerReference, testing::ValuesIn(kPackerDigests), familyAndMode);
