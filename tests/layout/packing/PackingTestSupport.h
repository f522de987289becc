#pragma once

#include "layout/packing/MVXPackLayoutAlgorithm.h"

#include <limits>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

// Shorthands for the packing suites. Rectangles are compared as plain arrays
// of doubles: exact, and printed in full when a test fails (QRectF's own ==
// compares fuzzily).
namespace packing_test {

// The height of roll paper.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Box = std::array<double, 4>;

inline Box box(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

inline std::vector<Box> boxes(const std::vector<QRectF> &rects)
{
    std::vector<Box> out;
    for (const QRectF &r : rects)
        out.push_back(box(r));
    return out;
}

inline std::vector<Box> boxes(const QList<MVXBinItem> &items)
{
    std::vector<Box> out;
    for (const MVXBinItem &item : items)
        out.push_back(box(item.rect()));
    return out;
}

// Items of these sizes at the origin; imageInstance numbers them from 0.
inline QList<MVXBinItem> itemsOfSizes(std::initializer_list<QSizeF> sizes)
{
    QList<MVXBinItem> items;
    for (const QSizeF &size : sizes) {
        MVXBinItem item(QRectF(QPointF(0, 0), size));
        item.setImageInstance(quint64(items.size()));
        items.append(item);
    }
    return items;
}

inline std::vector<quint64> instancesOf(const QList<MVXBinItem> &items)
{
    std::vector<quint64> out;
    for (const MVXBinItem &item : items)
        out.push_back(item.imageInstance());
    return out;
}

struct PackOptions
{
    QSizeF padding{0, 0}; // QSizeF() would be (-1, -1)
    bool mayBeFlipped = false;
    MVXEdgeInsets margins;
};

inline std::optional<QList<MVXBinItem>> pack(MVXPackLayoutAlgorithm &packer, QList<MVXBinItem> &items,
                                             MVXPackAlgorithmCode code, const QSizeF &page,
                                             const PackOptions &options = {})
{
    MVXPackLayoutAlgorithm::LayoutSpacing layout;
    layout.margins = options.margins;
    layout.horizontalPaddingValue = float(options.padding.width());
    layout.verticalPaddingValue = float(options.padding.height());
    return packer.processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(items, code, page, layout,
                                                                           options.mayBeFlipped);
}

// Every code the packers know: each family with each heuristic it accepts,
// every split rule for Guillotine, both modes.
inline std::vector<MVXPackAlgorithmCode> allCodes()
{
    using namespace MVXPackAlgorithm;
    const quint64 heuristics[] = {BestShortSide, BestLongSide, BestAreaFit, BottomLeft,
                                  ContactPoint, ShelfBestHeightFit, ShelfBestWidthFit};
    std::vector<MVXPackAlgorithmCode> codes;
    for (const quint64 mode : {1, 2}) {
        for (const quint64 heuristic : heuristics) {
            codes.push_back(makeCode(MaxRects, mode, heuristic));
            for (const quint64 rule : {1, 2, 4, 8, 16, 32})
                codes.push_back(makeCode(Guillotine, mode, heuristic, rule));
        }
        for (const quint64 heuristic : {BestAreaFit, ShelfBestHeightFit, ShelfBestWidthFit})
            codes.push_back(makeCode(Shelf, mode, heuristic));
    }
    return codes;
}

} // namespace packing_test
