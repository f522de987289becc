#pragma once

#include "modeldb/QLNDBReader.h"

#include "quillon/quillon.h"

#include <memory>

namespace quillon {

// A reader over a block's model-database section for the duration of one query; nullptr when
// the section is absent or does not decode.
std::unique_ptr<QLNDBReader> getQLNDBReader(const DEF_QLN_HANDLE *handle);

} // namespace quillon
