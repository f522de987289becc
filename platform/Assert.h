#pragma once

#include "Log.h"

// A broken internal precondition is logged and the caller takes the safe exit
// given as `action` (return, continue, ...) instead of crashing. Input from
// outside is never checked with these: it gets a proper error.
//
//   FOLVIO_ASSERT(page != nullptr, return);
//   FOLVIO_CHECK(index < count, "index out of range", return {});
#define FOLVIO_ASSERT(cond, action)                                                         \
    if (Q_LIKELY(cond)) {                                                                   \
    } else {                                                                                \
        qCCritical(lcFolvio, "Invalid parameter not satisfying: %s (%s:%d)", #cond, __FILE__, \
                   __LINE__);                                                               \
        action;                                                                             \
    }                                                                                       \
    do {                                                                                    \
    } while (0)

#define FOLVIO_CHECK(cond, description, action)                                    \
    if (Q_LIKELY(cond)) {                                                          \
    } else {                                                                       \
        qCCritical(lcFolvio, "%s (%s:%d)", description, __FILE__, __LINE__);       \
        action;                                                                    \
    }                                                                              \
    do {                                                                           \
    } while (0)
