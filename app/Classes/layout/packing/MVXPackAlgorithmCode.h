#pragma once

#include <QByteArray>
#include <QtGlobal>

// Chooses how a bin is packed. Four fields of one 64-bit value:
//
//   bits 40-47  family: which packer (MaxRects, Guillotine, Shelf)
//   bits 32-39  mode: 2 lets only the first remaining item compete for each
//               placement; any other value (the layouts use 1) lets every
//               remaining item compete
//   bits 16-31  placement heuristic (one of MVXPackAlgorithm::Heuristic)
//   bits  0-15  split rule of the Guillotine packer (MVXGuillotineSplitRule),
//               0 in codes of the other families
//
// Example: 0x20100040008 is Guillotine, every item competes, best area fit,
// split rule 8.
using MVXPackAlgorithmCode = quint64;

namespace MVXPackAlgorithm {

enum Family : quint64 {
    MaxRects = 1,
    Guillotine = 2,
    Shelf = 4,
};

// The heuristic field is compared as a whole value, never bit by bit.
enum Heuristic : quint64 {
    BestShortSide = 0x10000,
    BestLongSide = 0x20000,
    BestAreaFit = 0x40000, // the shelf packer's best area fit in family 4
    BottomLeft = 0x80000,
    ContactPoint = 0x100000,
    ShelfBestHeightFit = 0x200000,
    ShelfBestWidthFit = 0x400000,
};

constexpr quint64 familyOf(MVXPackAlgorithmCode code) { return (code >> 40) & 0xFF; }
constexpr bool isFirstItemMode(MVXPackAlgorithmCode code) { return (code & 0xFF00000000) == 0x200000000; }
constexpr quint64 heuristicOf(MVXPackAlgorithmCode code) { return code & 0xFFFF0000; }
constexpr quint64 splitRuleOf(MVXPackAlgorithmCode code) { return code & 0xFFFF; }

// Whether the heuristic field holds one of the seven rules.
constexpr bool isKnownHeuristic(MVXPackAlgorithmCode code)
{
    switch (heuristicOf(code)) {
    case BestShortSide:
    case BestLongSide:
    case BestAreaFit:
    case BottomLeft:
    case ContactPoint:
    case ShelfBestHeightFit:
    case ShelfBestWidthFit:
        return true;
    default:
        return false;
    }
}

constexpr MVXPackAlgorithmCode makeCode(quint64 family, quint64 mode, quint64 heuristic, quint64 splitRule = 0)
{
    return (family << 40) | (mode << 32) | heuristic | splitRule;
}

// The text logged for a code that names no packer, heuristic or split rule:
// "Unexpected algorithm type 0x…" with the whole code in lowercase hexadecimal.
inline QByteArray unexpectedAlgorithmMessage(MVXPackAlgorithmCode code)
{
    return QByteArrayLiteral("Unexpected algorithm type 0x") + QByteArray::number(code, 16);
}

} // namespace MVXPackAlgorithm

// How the Guillotine packer cuts the L-shaped rest of a free rectangle after
// placing an item in its top left corner: a horizontal cut gives the piece
// below the item the full width, a vertical cut gives the piece to its right
// the full height.
enum class MVXGuillotineSplitRule : quint64 {
    ShorterLeftoverAxis = 1, // horizontal when leftover width <= leftover height
    LongerLeftoverAxis = 2,  // horizontal when leftover width > leftover height
    MinimizeArea = 4,        // horizontal when the leftover below the item is the larger one
    MaximizeArea = 8,        // horizontal otherwise
    ShorterAxis = 16,        // horizontal when the free rectangle is no wider than high
    LongerAxis = 32,         // horizontal when it is wider than high
};

constexpr bool isGuillotineSplitRule(quint64 rule)
{
    return rule == 1 || rule == 2 || rule == 4 || rule == 8 || rule == 16 || rule == 32;
}
