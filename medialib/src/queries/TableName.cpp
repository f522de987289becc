/*
 * Builds table names in two steps: baseName chooses one from kind and family, and forMode adapts
 * it to the mode.
 */
#include "TableName.h"

namespace quillon {

std::optional<std::string> TableName::baseName(uint16_t kind, uint16_t family)
{
    if (kind != kCscKind)
        return std::string("x_std");
    switch (family) {
    case 128: return std::string("x_srgb_per");
    case 129: return std::string("x_srgb_sat");
    case 130: return std::string("x_srgb_col");
    case kStandardFamily: return std::string("x_std");
    default: return std::nullopt;
    }
}

std::string TableName::forMode(const std::string &base, uint16_t kind, uint16_t family, uint16_t mode,
                               uint16_t economyMode)
{
    // Mode 2 always ends here. A combination without an economy variant, such as kind 4, keeps its
    // base name.
    if (mode == 2) {
        if (economyMode == 2 && kind == kCscKind)
            return base + "_eco";
        if (economyMode == 1 && (kind == 3 || kind == 5 || kind == 6))
            return base + "_eprn";
        return base;
    }
    // The name replaces the base instead of extending it.
    if (keepsBlack(mode) && kind == kCscKind && family == kStandardFamily)
        return "x_kkeep";
    return base;
}

} // namespace quillon
