// The exported model list, handle creation and database versions.
#include "quillon/quillon.h"

#include "DatabaseVersions.h"
#include "HandleBuilder.h"
#include "ModelFolder.h"
#include "common/Bytes.h"
#include "common/ExportGuard.h"

#include <cstdio>
#include <cstring>

using namespace quillon;

namespace {

// Copies an error text into the caller's buffer: at most capacity - 1 bytes and a terminator;
// nothing for a capacity of 0.
void reportErrorText(const std::string &text, char *buffer, uint32_t capacity, uint32_t *length)
{
    // The caller's buffer and length stay as they are; QLN_Create has already cleared them.
    if (text.empty())
        return;
    if (buffer && capacity > 0) {
        const size_t n = std::min<size_t>(text.size(), capacity - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    // Reports the full length with its terminator even when the copy was cut: a 20-byte text in an
    // 8-byte buffer copies 7 bytes and reports 21.
    if (length)
        *length = static_cast<uint32_t>(text.size() + 1);
}

} // namespace

extern "C" {

// The list is a 32-bit count, one 32-bit offset for each name, measured from the start of the
// list, and then the terminated names. A null list asks for the size only, so a caller can
// allocate and call again.
QLN_Status QLN_EnumModels(const char *folder, void *list, uint32_t *size)
{
    return guardStatus([&] {
        if (!folder || !size)
            return QLN_ERR_NULL_ARGUMENT;
        const uint32_t capacity = *size;
        *size = 0;
        const ModelFolder modelFolder(folder);
        if (!modelFolder.fitsLimits())
            return QLN_ERR_OUT_OF_RANGE;
        std::vector<std::string> names;
        const QLN_Status status = modelFolder.listModels(names);
        if (status != QLN_OK)
            return status;

        // The count takes 4 bytes, and a name takes 4 for its offset, 1 for its terminator and its
        // characters. Names of 3 and 5 characters need 4 + 8 + 10 = 22 bytes.
        uint64_t needed = 4;
        for (const std::string &name : names)
            needed += 5 + name.size();
        // Also keeps the 32-bit offset arithmetic below from wrapping.
        if (needed > UINT32_MAX)
            return QLN_ERR_OUT_OF_RANGE;
        *size = static_cast<uint32_t>(needed);
        if (list) {
            // The needed size is already stored, so a refused caller knows how much to allocate.
            if (capacity < needed)
                return QLN_ERR_BUFFER_TOO_SMALL;
            auto *bytes = static_cast<uint8_t *>(list);
            storeNative32(bytes, static_cast<uint32_t>(names.size()));
            // The first name follows the offset table: with two names it starts at 4 + 8 = 12, and
            // after a 3-character name the second starts at 16.
            uint32_t offset = 4 + 4 * static_cast<uint32_t>(names.size());
            for (size_t i = 0; i < names.size(); ++i) {
                storeNative32(bytes + 4 + 4 * i, offset);
                std::memcpy(bytes + offset, names[i].c_str(), names[i].size() + 1);
                offset += static_cast<uint32_t>(names[i].size() + 1);
                std::printf("QLN::model=%s\n", names[i].c_str());
            }
        }
        // An empty list is still a complete one, with a count of 0 and a size of 4.
        return names.empty() ? QLN_NO_MODELS : QLN_OK;
    });
}

QLN_Status QLN_Create(const char *model, const char *folder, DEF_QLN_HANDLE *handle, uint32_t *size,
                      uint32_t customMedia, char *errorPath, uint32_t *errorPathLength)
{
    // The error text is cleared before anything else can fail.
    uint32_t errorCapacity = 0;
    // The capacity is saved before the length is zeroed, since both share one variable. Without a
    // length pointer it stays 0 and errorPath is never written.
    if (errorPathLength) {
        errorCapacity = *errorPathLength;
        *errorPathLength = 0;
    }
    if (errorPath && errorCapacity > 0)
        std::memset(errorPath, 0, errorCapacity);

    return guardStatus([&] {
        if (!model || !folder || !size)
            return QLN_ERR_NULL_ARGUMENT;
        HandleBuilder builder;
        const QLN_Status status = builder.build(model, folder);
        if (status != QLN_OK) {
            reportErrorText(builder.errorText(), errorPath, errorCapacity, errorPathLength);
            return status;
        }
        // The custom media are read in both calls; their logs are written with the block.
        if (customMedia == 1)
            builder.readCustomMedia(handle != nullptr);
        // Taken after the custom media are read, because their section counts towards the block.
        const uint64_t needed = builder.size();
        if (needed > UINT32_MAX)
            return QLN_ERR_NO_MEMORY;
        if (handle) {
            if (*size < needed) {
                *size = static_cast<uint32_t>(needed);
                // Nothing of the block has been written at this point; the size tells the caller
                // what to provide.
                return QLN_ERR_BUFFER_TOO_SMALL;
            }
            builder.write(reinterpret_cast<uint8_t *>(handle));
        }
        *size = static_cast<uint32_t>(needed);
        return QLN_OK;
    });
}

QLN_Status QLN_GetDBVersion(const char *model, const char *folder, uint32_t *modelDBVersion,
                            uint32_t *mediaDB2Version, uint32_t *mediaDB1Version)
{
    return guardStatus([&] {
        if (!model || !folder || !modelDBVersion || !mediaDB2Version || !mediaDB1Version)
            return QLN_ERR_NULL_ARGUMENT;
        *modelDBVersion = *mediaDB2Version = *mediaDB1Version = 0xFFFFFFFF;
        HandleBuilder builder;
        // Loads the complete model, so a missing or unreadable database file fails this call
        // before a version is looked at.
        const QLN_Status status = builder.build(model, folder);
        if (status != QLN_OK)
            return status;
        DatabaseVersions versions;
        const QLN_Status read = DatabaseVersions::read(builder, versions);
        *mediaDB1Version = versions.media[0];
        *mediaDB2Version = versions.media[1];
        // Otherwise the model version keeps 0xFFFFFFFF, while the media versions above are
        // delivered along with the error.
        if (read == QLN_OK)
            *modelDBVersion = versions.model;
        return read;
    });
}

} // extern "C"
