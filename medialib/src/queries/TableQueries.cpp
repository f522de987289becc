// The exported table queries: per-medium tables (colour-space conversion, output gamma,
// resolution conversion, error diffusion, index data), the input gamma of the model and the
// bi-level enlargement tables. Each reads the medium's table file from its media database files
// and takes the named table out of it into the caller's buffer.
#include "quillon/quillon.h"

#include "MediumContext.h"
#include "TableName.h"
#include "common/ExportGuard.h"
#include "frame/HandleBlock.h"
#include "frame/LibraryState.h"
#include "hbc2/TableExtractor.h"
#include "vazo3/MediaDatabase.h"

#include <functional>
#include <vector>

using namespace quillon;
using vazo3::MediaDatabase;

namespace {

constexpr uint16_t kEconomyModeCapability = 528;
constexpr uint32_t kTableOptimizeMode = 1;
// Takes the place of the caller's print mode in the table key when an optimize mode is asked for.
constexpr uint16_t kOptimizePrintMode = 4;

// QLN_TableCommon refuses kinds outside 2 to 6 before it gets here, so the default case stands for
// kind 6 only.
MediaDatabase::Table tableOfKind(uint16_t kind)
{
    switch (kind) {
    case 2: return MediaDatabase::Table::CSC2;
    case 3: return MediaDatabase::Table::OutputGamma;
    case 4: return MediaDatabase::Table::ResolutionConv;
    case 5: return MediaDatabase::Table::ED;
    default: return MediaDatabase::Table::IndexData;
    }
}

// Reads a table file (read is called without a buffer for its size, then with one) and takes the
// named table out of it into the caller's buffer by the two-call rule: without a buffer the
// table's size; with one of at least that capacity the table; a smaller one gives 106 and the
// size. Every failure to read or decode is QLN_ERROR.
QLN_Status deliver(const std::function<uint32_t(uint8_t *, uint32_t)> &read, const std::string &name, void *buffer,
                   uint32_t *length)
{
    // A size of 0 is how read signals that there is no such table file.
    const uint32_t fileSize = read(nullptr, 0);
    if (fileSize == 0)
        return QLN_ERROR;
    std::vector<uint8_t> file(fileSize);
    // The second read must return exactly the announced size. A different count would leave the
    // buffer partly filled or the file cut short, so it is treated as a failure.
    if (read(file.data(), fileSize) != fileSize)
        return QLN_ERROR;
    uint32_t size = 0;
    // The table's size is found before the caller's buffer is looked at, so the size question and
    // the too-small answer need no extraction.
    if (hbc2::TableExtractor::measure(file, name.c_str(), size) != 0)
        return QLN_ERROR;
    if (!buffer) {
        *length = size;
        return QLN_OK;
    }
    if (*length < size) {
        *length = size;
        return QLN_ERR_BUFFER_TOO_SMALL;
    }
    // The span covers the caller's whole capacity, which may exceed the table. extract receives
    // size again, and that value is what *length reports.
    const std::span<uint8_t> out(static_cast<uint8_t *>(buffer), *length);
    if (hbc2::TableExtractor::extract(file, name.c_str(), out, size) != 0)
        return QLN_ERROR;
    *length = size;
    return QLN_OK;
}

// Puts a medium back to the library-wide optimize mode when a table query in an optimize mode
// ends, on every path.
class OptimizeModeRestorer
{
public:
    // Only a reference to the database is kept, so the restorer must not outlive it.
    OptimizeModeRestorer(const MediaDatabase &database, uint16_t medium) : _database(database), _medium(medium) {}
    // The library-wide mode is loaded when the query ends, not when it starts, so a change made in
    // between is the one applied.
    ~OptimizeModeRestorer() { _database.filterOptimizeMode(_medium, optimizeMode().load()); }
    // A copy would run the destructor again for the same medium, so copying is ruled out.
    OptimizeModeRestorer(const OptimizeModeRestorer &) = delete;
    OptimizeModeRestorer &operator=(const OptimizeModeRestorer &) = delete;

private:
    const MediaDatabase &_database;
    uint16_t _medium;
};

// The lowest bit of 1, 2, 4 (and 8) that is set in bits, or 0.
uint16_t lowestOf(uint16_t bits, std::initializer_list<uint16_t> candidates)
{
    // The first match wins, so the result is the lowest bit only because callers list the
    // candidates in ascending order. For bits 6 and candidates 1, 2, 4 the test fails on 1 and
    // returns 2.
    for (uint16_t candidate : candidates) {
        if (bits & candidate)
            return candidate;
    }
    return 0;
}

} // namespace

extern "C" {

QLN_Status GetSupportedEcomode(const DEF_QLN_HANDLE *handle, uint16_t *economyMode)
{
    return guardStatus([&] {
        if (!handle || !economyMode)
            return QLN_ERR_NULL_ARGUMENT;
        uint32_t size = 0;
        QLN_Status status = QLN_DeviceCapabilities(handle, kEconomyModeCapability, nullptr, &size);
        if (status != QLN_OK)
            return status;
        // The value has to fit the 16-bit output. A 4-byte capability is refused here, before the
        // second call.
        if (size > sizeof *economyMode)
            return QLN_ERROR;
        // Starts at 0, which stands if the second call succeeds without copying a value.
        uint16_t value = 0;
        size = sizeof value;
        status = QLN_DeviceCapabilities(handle, kEconomyModeCapability, &value, &size);
        if (status == QLN_OK)
            *economyMode = value;
        return status;
    });
}

QLN_Status QLN_TableCommon(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode, uint16_t family,
                           const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer, uint32_t *length,
                           uint16_t kind, uint16_t cscSelector)
{
    return guardStatus([&] {
        if (!handle || !id || !quality || !length)
            return QLN_ERR_NULL_ARGUMENT;
        const bool csc = kind == TableName::kCscKind;
        // Black keeping exists only for the standard family in database 1. For another database
        // the request goes on, and forMode leaves the family's own name in place.
        if (csc && database == 1 && TableName::keepsBlack(mode) && family != TableName::kStandardFamily)
            return QLN_ERR_OUT_OF_RANGE;
        uint16_t economyMode = 0;
        // The economy mode is fetched for every table mode, not just mode 2, so a model that
        // cannot answer capability 528 fails here whatever was asked.
        if (GetSupportedEcomode(handle, &economyMode) != QLN_OK)
            return QLN_ERROR;
        const auto base = TableName::baseName(kind, family);
        // baseName returns a name for any kind other than 2, even an invalid one, so the kind
        // needs its own test. The test of base also guards the dereference below. The selector
        // counts for kind 2 only; the other wrappers pass 0.
        if (!TableName::validKind(kind) || !base || (csc && cscSelector != 1) || !TableName::validMode(mode))
            return QLN_ERR_OUT_OF_RANGE;
        const std::string name = TableName::forMode(*base, kind, family, mode, economyMode);

        return withMedium(handle, database, *id, [&](const MediumContext &medium) {
            VAZO3_QUALITY key{quality->printMode, quality->resolution, 1};
            // Declared outside the if so that it lives until deliver has returned. Inside it, the
            // medium would be put back before its table was read.
            std::optional<OptimizeModeRestorer> restorer;
            if (TableName::optimizes(mode)) {
                // Set up before the filter is changed, so the early return below restores the
                // medium too.
                restorer.emplace(medium.database(), medium.number());
                // A medium without optimize mode 1 has no table for these modes.
                if (!medium.database().filterOptimizeMode(medium.number(), kTableOptimizeMode))
                    return QLN_ERR_NO_DATA;
                // The caller's resolution stays in the key. Mode 5 with kind 2 and family 131, for
                // example, looks up "x_kkeep" under print mode 4.
                key.printMode = kOptimizePrintMode;
            }
            const auto read = [&](uint8_t *out, uint32_t capacity) {
                return medium.database().table(medium.number(), tableOfKind(kind), &key, out, capacity);
            };
            return deliver(read, name, buffer, length);
        });
    });
}

QLN_Status QLN_TableIndexData(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode, const DEF_QLN_MEDIAID *id,
                              const QLN_QUALITY *quality, void *buffer, uint32_t *length)
{
    // The family is passed as 0 because baseName looks at it only for kind 2. The same holds for
    // the other wrappers that pass 0.
    return QLN_TableCommon(handle, database, mode, 0, id, quality, buffer, length, QLN_TABLE_INDEX_DATA, 0);
}

QLN_Status QLN_TableED(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode, const DEF_QLN_MEDIAID *id,
                       const QLN_QUALITY *quality, void *buffer, uint32_t *length)
{
    return QLN_TableCommon(handle, database, mode, 0, id, quality, buffer, length, QLN_TABLE_ERROR_DIFFUSION, 0);
}

QLN_Status QLN_TableResConv(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode, const DEF_QLN_MEDIAID *id,
                            const QLN_QUALITY *quality, void *buffer, uint32_t *length)
{
    return QLN_TableCommon(handle, database, mode, 0, id, quality, buffer, length, QLN_TABLE_RESOLUTION_CONVERSION, 0);
}

QLN_Status QLN_TableOutputGamma(DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mode, const DEF_QLN_MEDIAID *id,
                                const QLN_QUALITY *quality, void *buffer, uint32_t *length)
{
    return QLN_TableCommon(handle, database, mode, 0, id, quality, buffer, length, QLN_TABLE_OUTPUT_GAMMA, 0);
}

QLN_Status QLN_TableCSC(DEF_QLN_HANDLE *handle, uint16_t mode, uint16_t cscSelector, uint16_t family,
                        const DEF_QLN_MEDIAID *id, const QLN_QUALITY *quality, void *buffer, uint32_t *length)
{
    // Conversion tables are asked of database 1 only, so the black-keeping rule for families
    // always applies here.
    return QLN_TableCommon(handle, 1, mode, family, id, quality, buffer, length, QLN_TABLE_CSC, cscSelector);
}

QLN_Status QLN_TableInputGamma(const DEF_QLN_HANDLE *handle, uint16_t depth, void *buffer, uint32_t *length)
{
    return guardStatus([&] {
        if (!handle || !length)
            return QLN_ERR_NULL_ARGUMENT;
        if (depth > 1)
            return QLN_ERR_OUT_OF_RANGE;
        const auto data = HandleBlock(handle).mediaDatabase(1);
        if (!data)
            return QLN_ERROR;
        const MediaDatabase database(*data);
        // The input gamma is read without a medium number or quality key, so no medium has to be
        // looked up.
        const auto read = [&](uint8_t *out, uint32_t capacity) { return database.inputGamma(out, capacity); };
        return deliver(read, depth == 0 ? "x_08" : "x_10", buffer, length);
    });
}

QLN_Status QLN_TableBiLevelEnlarge(const DEF_QLN_HANDLE *handle, const DEF_QLN_MEDIAID *id, uint16_t selector,
                                   void *buffer, uint32_t *length)
{
    return guardStatus([&] {
        if (!handle || !length || !id)
            return QLN_ERR_NULL_ARGUMENT;
        static const char *const names[] = {"x_4x4", "x_2x2", "x_4x2"};
        // Checked before the database is opened, and needed because selector indexes names further
        // down.
        if (selector > 2)
            return QLN_ERR_OUT_OF_RANGE;
        // Tested separately so that a second database that cannot be opened is answered with 105.
        if (!MediaLookup::open(handle, 2))
            return QLN_ERR_NO_DATA;
        return withMedium(handle, 2, *id, [&](const MediumContext &medium) {
            uint16_t printModes = 0;
            if (QLN_SupportedPrintQuality(handle, 2, id, &printModes) != QLN_OK)
                return QLN_ERROR;
            // The caller gives no quality, so one is chosen from what the medium supports. Print
            // modes 6 give 2, and if that mode offers resolutions 12, the key becomes 2, 4, 1.
            const uint16_t printMode = lowestOf(printModes, {1, 2, 4});
            if (printMode == 0)
                return QLN_ERR_OUT_OF_RANGE;
            // Resolutions are asked for the print mode just chosen, so the pair in the key is one
            // the medium supports.
            uint16_t resolutions = 0;
            if (QLN_SupportedResolution(handle, 2, id, printMode, &resolutions) != QLN_OK)
                return QLN_ERROR;
            const uint16_t resolution = lowestOf(resolutions, {1, 2, 4, 8});
            if (resolution == 0)
                return QLN_ERR_OUT_OF_RANGE;
            const VAZO3_QUALITY key{printMode, resolution, 1};
            const auto read = [&](uint8_t *out, uint32_t capacity) {
                return medium.database().table(medium.number(), MediaDatabase::Table::CSC1, &key, out, capacity);
            };
            return deliver(read, names[selector], buffer, length);
        });
    });
}

} // extern "C"
