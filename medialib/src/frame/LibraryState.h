#pragma once

#include <atomic>
#include <cstdint>

namespace quillon {

// The one value the library keeps between calls: the optimize-mode mask last given to
// QLN_FilterOptimizeMode, which the table queries restore after a query in an optimize mode.
// Shared by every block and thread; 0 when the library is loaded.
std::atomic<uint32_t> &optimizeMode();

} // namespace quillon
