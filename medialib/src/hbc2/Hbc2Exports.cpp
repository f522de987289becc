// The exported table decoder.
#include "quillon/quillon.h"

#include "TableExtractor.h"
#include "common/ExportGuard.h"
#include "hbc2/Hbc2Status.h"

using namespace quillon;

extern "C" {

// Works in two calls: with a null output->data it only stores the needed size in output->length,
// and with a buffer it takes that length as the capacity and replaces it by the size written. A
// failed status leaves the length alone.
int32_t hbc2_log(const hbc2t_buffer *file, hbc2t_buffer *output, const char *name)
{
    return guardValue<int32_t>(hbc2::kFailed, [&] {
        if (!file || !file->data || file->length == 0 || !output || !name)
            return hbc2::kFailed;
        const std::span<const uint8_t> bytes(file->data, file->length);
        uint32_t size = 0;
        const int32_t status = output->data
            ? hbc2::TableExtractor::extract(bytes, name, std::span<uint8_t>(output->data, output->length), size)
            : hbc2::TableExtractor::measure(bytes, name, size);
        if (status == hbc2::kOk)
            output->length = size;
        return status;
    });
}

} // extern "C"
