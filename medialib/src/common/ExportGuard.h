#pragma once

#include "quillon/quillon.h"

#include <new>

namespace quillon {

// Runs the body of an exported function so that no exception crosses the C interface: running
// out of memory becomes QLN_ERR_NO_MEMORY, anything else a plain failure.
template<typename Body>
QLN_Status guardStatus(Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return QLN_ERR_NO_MEMORY;
    } catch (...) {
        return QLN_ERROR;
    }
}

// The same for the vazo3 functions, whose failure value is 0 (or another given value).
template<typename Result, typename Body>
Result guardValue(Result failure, Body &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace quillon
