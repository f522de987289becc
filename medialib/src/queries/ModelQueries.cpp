// The exported model-database queries: capabilities, trays, page sizes, user sizes, margins and
// roll widths. Each decodes the block's model database for the call.
#include "quillon/quillon.h"

#include "MediumContext.h"
#include "common/ExportGuard.h"
#include "frame/HandleBlock.h"
#include "frame/ModelReader.h"

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

using namespace quillon;

namespace {

constexpr uint16_t kMachineIdCapability = 64;
// In bytes. A wider capability value could not be returned through the 16-bit ID.
constexpr uint32_t kMaxMachineIdSize = 2;
constexpr uint16_t kImageProcGroupOffset = 28;

// Capability 517 must offer the paper-source bit. QLN_OK, 105, or the capability's code.
QLN_Status checkPaperSource(const DEF_QLN_HANDLE *handle, uint16_t paperSource)
{
    uint32_t sources = 0;
    const QLN_Status status = readCapability(handle, kPaperSourceCapability, sources);
    if (status != QLN_OK)
        return status;
    // All requested bits have to be offered, not just one. Asking for 3 when the model offers 1
    // gives 3 & 1 = 1, which is not 3, so the answer is 105. A paperSource of 0 passes, since 0 &
    // sources is 0.
    return (paperSource & sources) == paperSource ? QLN_OK : QLN_ERR_NO_DATA;
}

// The answer of a reader getter that has run: 0 when it failed, 105 when the data is missing.
QLN_Status found(bool ok, bool present)
{
    // Failure is tested first, so the present flag counts only when the getter succeeded.
    return !ok ? QLN_ERROR : present ? QLN_OK : QLN_ERR_NO_DATA;
}

// Runs one reader getter, with the given arguments and its found flag, on the block's model
// database: QLN_OK, 105 when the data is missing, 0 when the database or the getter fails.
template<typename Getter, typename... Arguments>
QLN_Status readModel(const DEF_QLN_HANDLE *handle, Getter getter, Arguments &&...arguments)
{
    const auto reader = getQLNDBReader(handle);
    if (!reader)
        return QLN_ERROR;
    bool present = false;
    // The found flag is appended after the forwarded arguments, so a getter fits here only if its
    // last parameter is that bool reference. Results reach the caller through the forwarded
    // references and arrays.
    const bool ok = ((*reader).*getter)(std::forward<Arguments>(arguments)..., present);
    return found(ok, present);
}

// A list of 16-bit values as the two-call roll-width and size-ID queries hand it out.
QLN_Status copyWords(const std::vector<uint16_t> &words, uint16_t *list, uint32_t *size)
{
    // Sizes are in bytes, so 3 words report 6. The product is formed in 64 bits so that doubling
    // the count cannot wrap before the comparison.
    const uint64_t bytes = 2 * uint64_t(words.size());
    // The incoming *size is read only when there is a list. Without one the call is a size
    // question and ends in QLN_OK with the byte count.
    if (list && *size < bytes) {
        *size = static_cast<uint32_t>(bytes);
        return QLN_ERR_BUFFER_TOO_SMALL;
    }
    // An empty vector may hand out a null data pointer, so memcpy is skipped for it.
    if (list && !words.empty())
        std::memcpy(list, words.data(), bytes);
    *size = static_cast<uint32_t>(bytes);
    return QLN_OK;
}

using RollWidthGetter = bool (QLNDBReader::*)(uint32_t &, uint16_t *, bool &) const;

// Shared body of the two roll-width queries, which differ only in the getter. It checks the
// pointers itself, so the exported functions pass theirs on untested.
QLN_Status rollWidths(const DEF_QLN_HANDLE *handle, uint16_t *list, uint32_t *size, RollWidthGetter getter)
{
    return guardStatus([&] {
        if (!handle || !size)
            return QLN_ERR_NULL_ARGUMENT;
        const auto reader = getQLNDBReader(handle);
        if (!reader)
            return QLN_ERROR;
        uint32_t count = 0;
        bool present = false;
        // Without a buffer the getter yields the number of widths, which sizes the vector that the
        // second call fills. The caller's buffer is not involved until copyWords has compared its
        // size.
        const bool ok = ((*reader).*getter)(count, nullptr, present);
        const QLN_Status status = found(ok, present);
        if (status != QLN_OK)
            return status;
        std::vector<uint16_t> words(count);
        ((*reader).*getter)(count, words.data(), present);
        return copyWords(words, list, size);
    });
}

using MarginGetter = bool (QLNDBReader::*)(uint16_t, uint16_t[4], bool &) const;

QLN_Status margins(const DEF_QLN_HANDLE *handle, uint16_t paperSource, uint16_t out[4], MarginGetter getter)
{
    // An unoffered source ends the query before the margin table is consulted. The null checks are
    // left to the callers, since out is written here without a test.
    QLN_Status status = checkPaperSource(handle, paperSource);
    if (status != QLN_OK)
        return status;
    uint16_t values[4];
    status = readModel(handle, getter, paperSource, values);
    // The getter fills a local array and out is written only on success, so the caller's margins
    // stay as they were on every error.
    if (status == QLN_OK)
        std::memcpy(out, values, sizeof values);
    return status;
}

} // namespace

extern "C" {

QLN_Status QLN_DeviceCapabilities(const DEF_QLN_HANDLE *handle, uint16_t capability, void *value,
                                  uint32_t *size)
{
    return guardStatus([&] {
        if (!handle || !size)
            return QLN_ERR_NULL_ARGUMENT;
        uint32_t valueSize = 0;
        uint8_t bytes[4] = {};
        // The getter reports the value's size together with its bytes, so one call serves both the
        // size question and the copy.
        const QLN_Status status = readModel(handle, &QLNDBReader::GetType0Data, capability, valueSize, bytes);
        if (status != QLN_OK)
            return status;
        // Only 2-byte and 4-byte values are copied out. For any other size, or without a value
        // pointer, the call reports the size and succeeds without touching value.
        const bool copies = value && (valueSize == 2 || valueSize == 4);
        // For a 4-byte value and an incoming *size of 2, *size becomes 4 and nothing is copied, so
        // the caller can retry with the right capacity.
        if (copies && *size < valueSize) {
            *size = valueSize;
            return QLN_ERR_BUFFER_TOO_SMALL;
        }
        if (copies)
            std::memcpy(value, bytes, valueSize);
        *size = valueSize;
        return QLN_OK;
    });
}

QLN_Status QLN_OutputMachineID(const DEF_QLN_HANDLE *handle, uint16_t *id)
{
    return guardStatus([&] {
        if (!handle || !id)
            return QLN_ERR_NULL_ARGUMENT;
        uint32_t size = 0;
        // A null value pointer asks for the size alone. It is checked before the value is read,
        // because the 32-bit result is narrowed to 16 bits at the end.
        QLN_Status status = QLN_DeviceCapabilities(handle, kMachineIdCapability, nullptr, &size);
        if (status != QLN_OK)
            return status;
        if (size > kMaxMachineIdSize)
            return QLN_ERROR;
        uint32_t value = 0;
        status = readCapability(handle, kMachineIdCapability, value);
        if (status != QLN_OK)
            return status;
        // A stored 0 counts as no ID and is answered like missing data, leaving *id unchanged.
        if (value == 0)
            return QLN_ERR_NO_DATA;
        *id = static_cast<uint16_t>(value);
        return QLN_OK;
    });
}

QLN_Status QLN_CPCATrayID(const DEF_QLN_HANDLE *handle, uint16_t paperSource, uint16_t *trayID)
{
    return guardStatus([&] {
        if (!handle || !trayID)
            return QLN_ERR_NULL_ARGUMENT;
        // This runs before the single-bit test, so a combination with an unoffered bit gives 105,
        // not the range error.
        QLN_Status status = checkPaperSource(handle, paperSource);
        if (status != QLN_OK)
            return status;
        // A tray ID belongs to one source. A value of 3 has two bits set and is refused, while 0
        // has none and goes on to the getter.
        if (std::popcount(paperSource) > 1)
            return QLN_ERR_OUT_OF_RANGE;
        uint16_t tray = 0;
        status = readModel(handle, &QLNDBReader::GetCPACTrayID, paperSource, tray);
        if (status == QLN_OK)
            *trayID = tray;
        return status;
    });
}

QLN_Status QLN_MediaSize(const DEF_QLN_HANDLE *handle, uint16_t sizeID, uint32_t record[4])
{
    return guardStatus([&] {
        if (!handle || !record)
            return QLN_ERR_NULL_ARGUMENT;
        // The reader is used directly instead of through readModel, because an unknown size has
        // its own status here, QLN_ERR_NO_PAGE_SIZE, in place of 105.
        const auto reader = getQLNDBReader(handle);
        if (!reader)
            return QLN_ERROR;
        // Zeroed because the record is copied out even when the size is not present.
        uint32_t values[4] = {};
        bool present = false;
        if (!reader->GetMediaSize(sizeID, values, present))
            return QLN_ERROR;
        std::memcpy(record, values, sizeof values);
        return present ? QLN_OK : QLN_ERR_NO_PAGE_SIZE;
    });
}

QLN_Status QLN_MediaSizeDefault(const DEF_QLN_HANDLE *handle, uint16_t *sizeID, uint32_t record[4])
{
    return guardStatus([&] {
        if (!handle || !sizeID || !record)
            return QLN_ERR_NULL_ARGUMENT;
        const auto reader = getQLNDBReader(handle);
        if (!reader)
            return QLN_ERROR;
        uint16_t id = 0;
        uint32_t values[4] = {};
        bool present = false;
        // The order matters: id is valid for GetMediaSize only once the default has been found,
        // and present is reused for the second lookup. A missing default and a default without a
        // size record both end in QLN_ERROR, before either output is written.
        if (!reader->GetDefaultSize(id, present) || !present || !reader->GetMediaSize(id, values, present)
            || !present)
            return QLN_ERROR;
        *sizeID = id;
        std::memcpy(record, values, sizeof values);
        return QLN_OK;
    });
}

QLN_Status QLN_MediaSizeID(const DEF_QLN_HANDLE *handle, uint16_t *list, uint32_t *size)
{
    return guardStatus([&] {
        if (!handle || !size)
            return QLN_ERR_NULL_ARGUMENT;
        const auto reader = getQLNDBReader(handle);
        uint32_t words = 0;
        // This getter has no found flag, so failure is the only negative answer. *size is cleared
        // then, so that a caller who looks only at the size sees an empty list.
        if (!reader || !reader->GetMediaSizeID(words, nullptr)) {
            *size = 0;
            return QLN_ERROR;
        }
        std::vector<uint16_t> ids(words);
        // The first call gave the number of IDs, and this one fills the vector of that length.
        // copyWords then converts the count to bytes.
        reader->GetMediaSizeID(words, ids.data());
        return copyWords(ids, list, size);
    });
}

QLN_Status QLN_MediaSizeUser(const DEF_QLN_HANDLE *handle, uint16_t paperSource, uint32_t minSize[2],
                             uint32_t maxSize[2])
{
    return guardStatus([&] {
        if (!handle || !minSize || !maxSize)
            return QLN_ERR_NULL_ARGUMENT;
        QLN_Status status = checkPaperSource(handle, paperSource);
        if (status != QLN_OK)
            return status;
        uint32_t limits[4];
        status = readModel(handle, &QLNDBReader::GetMediaSizeUser, paperSource, limits);
        // The getter returns four limits in one array: the first two are the minimum pair, the
        // last two the maximum pair. Neither output is touched on failure.
        if (status == QLN_OK) {
            minSize[0] = limits[0];
            minSize[1] = limits[1];
            maxSize[0] = limits[2];
            maxSize[1] = limits[3];
        }
        return status;
    });
}

QLN_Status QLN_Size_Margin(const DEF_QLN_HANDLE *handle, uint16_t paperSource, uint16_t out[4])
{
    return guardStatus([&] {
        if (!handle || !out)
            return QLN_ERR_NULL_ARGUMENT;
        return margins(handle, paperSource, out, &QLNDBReader::GetSizeMargin);
    });
}

QLN_Status QLN_Size_MarginBorderless(const DEF_QLN_HANDLE *handle, uint16_t paperSource, uint16_t out[4])
{
    return guardStatus([&] {
        if (!handle || !out)
            return QLN_ERR_NULL_ARGUMENT;
        // Only roll sources print borderless.
        if (paperSource != 512 && paperSource != 1024 && paperSource != 2048)
            return QLN_ERR_NO_DATA;
        // The test above compares whole values, so a combination such as 512 + 1024 = 1536 has
        // already been refused, even if the model offers both sources.
        return margins(handle, paperSource, out, &QLNDBReader::GetSizeMarginBorderless);
    });
}

QLN_Status QLN_Size_SupportedRollWidth(const DEF_QLN_HANDLE *handle, uint16_t *list, uint32_t *size)
{
    return rollWidths(handle, list, size, &QLNDBReader::GetSupportedRollWidth);
}

QLN_Status QLN_Size_SupportedRollWidthBorderless(const DEF_QLN_HANDLE *handle, uint16_t *list, uint32_t *size)
{
    return rollWidths(handle, list, size, &QLNDBReader::GetSupportedRollWidthBorderless);
}

QLN_Status QLN_ImageProcGroupID(const DEF_QLN_HANDLE *handle, uint16_t *id)
{
    return guardStatus([&] {
        if (!handle || !id)
            return QLN_ERR_NULL_ARGUMENT;
        const HandleBlock block(handle);
        // Database 2 is consulted only when database 1 is absent. A database 1 that is too short,
        // or that holds 0, does not lead to the second one.
        auto data = block.mediaDatabase(1);
        if (!data)
            data = block.mediaDatabase(2);
        // The two bytes at offset 28 must lie inside the data before u16 reads them.
        if (!data || !data->view().has(kImageProcGroupOffset, 2))
            return QLN_ERROR;
        const uint16_t group = data->view().u16(kImageProcGroupOffset);
        // A group of 0 means that none is recorded, and *id keeps its old value.
        if (group == 0)
            return QLN_ERR_NO_DATA;
        *id = group;
        return QLN_OK;
    });
}

} // extern "C"
