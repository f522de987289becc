/*
 * Decodes the model-database section into a new reader owned by the caller; a reader whose
 * decoding fails is destroyed here.
 */
#include "ModelReader.h"

#include "HandleBlock.h"

namespace quillon {

std::unique_ptr<QLNDBReader> getQLNDBReader(const DEF_QLN_HANDLE *handle)
{
    const auto section = HandleBlock(handle).section(QLN_SECTION_MODEL_DB);
    if (section.empty())
        return nullptr;
    auto reader = std::make_unique<QLNDBReader>();
    if (!reader->DecodeBinary(section))
        return nullptr;
    return reader;
}

} // namespace quillon
