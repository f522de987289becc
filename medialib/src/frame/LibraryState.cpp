/*
 * Hands every caller a reference to the same function-local atomic.
 */
#include "LibraryState.h"

namespace quillon {

std::atomic<uint32_t> &optimizeMode()
{
    static std::atomic<uint32_t> mode{0};
    return mode;
}

} // namespace quillon
