#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

// The name of a per-medium table inside its table file, and how a table mode asks for it.
//
// Kinds: 2 colour-space conversion, 3 output gamma, 4 resolution conversion, 5 error diffusion,
// 6 index data. Modes 1 to 5: 1 plain; 2 economy (the model's economy mode 2 appends "_eco" to a
// kind-2 name, economy mode 1 appends "_eprn" to a kind 3, 5 or 6 name); 3 black keeping (kind
// 2, family 131: "x_kkeep"); 4 optimize; 5 optimize and black keeping. The kind-2 name comes from
// the colour family: 128 "x_srgb_per", 129 "x_srgb_sat", 130 "x_srgb_col", 131 "x_std"; other
// kinds are "x_std".
class TableName
{
public:
    static constexpr uint16_t kCscKind = 2;
    static constexpr uint16_t kStandardFamily = 131;

    static bool validKind(uint16_t kind) { return kind >= 2 && kind <= 6; }
    static bool validMode(uint16_t mode) { return mode >= 1 && mode <= 5; }
    static bool optimizes(uint16_t mode) { return mode == 4 || mode == 5; }
    static bool keepsBlack(uint16_t mode) { return mode == 3 || mode == 5; }

    // The family's name for kind 2 (nothing for a family outside 128 to 131), "x_std" otherwise.
    static std::optional<std::string> baseName(uint16_t kind, uint16_t family);
    // The name a mode asks for, given the model's economy mode.
    static std::string forMode(const std::string &base, uint16_t kind, uint16_t family, uint16_t mode,
                               uint16_t economyMode);
};

} // namespace quillon
