#pragma once

#include "quillon/quillon.h"

#include <cstdint>

namespace quillon {

class HandleBuilder;

// The versions of a model's databases as 0x0M0m numbers: the media databases' major and minor
// digits from their file headers (0xFFFFFFFF for an absent one), the model database's four
// version characters read as hexadecimal.
struct DatabaseVersions
{
    uint32_t model = 0xFFFFFFFF;
    uint32_t media[2] = {0xFFFFFFFF, 0xFFFFFFFF};

    // QLN_OK, or QLN_ERROR when the model database cannot be decoded (the media versions are
    // set all the same).
    static QLN_Status read(const HandleBuilder &builder, DatabaseVersions &versions);
};

} // namespace quillon
