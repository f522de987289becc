// The exported frame: version, initialisation, section look-up, media-ID look-up and the
// custom-media table helpers.
#include "quillon/quillon.h"

#include "CpcaTable.h"
#include "CustomMediaTable.h"
#include "HandleBlock.h"
#include "MediaLookup.h"
#include "common/ExportGuard.h"

#include <algorithm>
#include <cstdlib>

using namespace quillon;

namespace {

// A missing section gives an empty span and so a table of count 0, which lets the helpers below
// return 0 without a check of their own.
CustomMediaTable customMedia(const DEF_QLN_HANDLE *handle)
{
    return CustomMediaTable(HandleBlock(handle).section(QLN_SECTION_CUSTOM_MEDIA));
}

// Hides the media with the hidden-medium hint and those of another ink system than the
// database's own, then fills the database's CPCA table.
QLN_Status prepare(const HandleBlock &block, uint16_t number)
{
    // An absent database counts as success, so a block with only one of the two can be
    // initialised.
    const auto data = block.mediaDatabase(number);
    if (!data)
        return QLN_OK;
    const vazo3::MediaDatabase database(*data);
    if (database.filterMediumHint(vazo3::kHiddenMediumHint, 1) < 1)
        return QLN_ERROR;
    // The ink system the media must fit is 1 when the database lists any non-zero one, else 0.
    // Each database is filtered by its own list.
    const std::vector<uint32_t> systems = database.inkSystems();
    // An empty list leaves the media unfiltered by ink system. A list of 0 and 3 filters for 1, a
    // list of only zeros filters for 0.
    if (!systems.empty()) {
        const bool anyNonZero = std::any_of(systems.begin(), systems.end(), [](uint32_t s) { return s != 0; });
        database.filterInkSystem(anyNonZero ? 1 : 0, 1);
    }
    // The table is filled after both filters because it holds entries only for the media still
    // visible.
    return CpcaTable(block.cpcaTable(number)).fill(database) ? QLN_OK : QLN_ERROR;
}

} // namespace

extern "C" {

uint16_t QLN_GetLibVersion(void)
{
    return QLN_LIB_VERSION;
}

QLN_Status QLN_Init(DEF_QLN_HANDLE *handle)
{
    return guardStatus([&] {
        if (!handle)
            return QLN_ERR_NULL_ARGUMENT;
        const HandleBlock block(handle);
        if (!block.mediaDatabase(1) && !block.mediaDatabase(2))
            return QLN_ERROR;
        // Database 1 goes first, and a failure there returns before database 2 is prepared.
        for (uint16_t number : {1, 2}) {
            const QLN_Status status = prepare(block, number);
            if (status != QLN_OK)
                return status;
        }
        return QLN_OK;
    });
}

QLN_Status QLN_Terminate(DEF_QLN_HANDLE *handle)
{
    return handle ? QLN_OK : QLN_ERR_NULL_ARGUMENT;
}

void *QLN_HeapAlloc(size_t size)
{
    // A size of 0 still asks for one byte, so a null result means that the allocation failed. The
    // memory comes back zeroed and must be released with QLN_HeapFree.
    return std::calloc(1, size ? size : 1);
}

void QLN_HeapFree(void *memory)
{
    std::free(memory);
}

void *getDB_2(const DEF_QLN_HANDLE *handle, uint16_t section)
{
    const auto bytes = HandleBlock(handle).section(section);
    return bytes.empty() ? nullptr : bytes.data();
}

void *getDB(const DEF_QLN_HANDLE *handle, uint16_t database)
{
    // The database number is passed on as the section identifier, so the two numberings must stay
    // equal for 1 and 2.
    return database == 1 || database == 2 ? getDB_2(handle, database) : nullptr;
}

// Returns 1 when the medium is found. On 0 the caller's mediumNumber is left as it was.
int getMediaID(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
               uint16_t *mediumNumber)
{
    if (!id || !mediumNumber)
        return 0;
    const auto lookup = MediaLookup::open(handle, database);
    const auto number = lookup ? lookup->mediumNumber(*id) : std::nullopt;
    if (!number)
        return 0;
    *mediumNumber = *number;
    return 1;
}

int getMediaIDEx(const DEF_QLN_HANDLE *handle, uint16_t database, uint16_t mediaNumber,
                 uint16_t *mediumNumber)
{
    if (!mediumNumber)
        return 0;
    const auto lookup = MediaLookup::open(handle, database);
    const auto number = lookup ? lookup->mediumNumberOf(mediaNumber) : std::nullopt;
    if (!number)
        return 0;
    *mediumNumber = *number;
    return 1;
}

uint32_t getCustomMediaCount(const DEF_QLN_HANDLE *handle)
{
    return customMedia(handle).count();
}

uint32_t getCustomMediaValidCount(const DEF_QLN_HANDLE *handle)
{
    return customMedia(handle).validCount();
}

// The index counts from 1 over valid records only; 0 is returned when there is no such record.
uint16_t getCustomMediaValidIDAtIndex(const DEF_QLN_HANDLE *handle, uint32_t index)
{
    const auto record = customMedia(handle).validRecord(index);
    return record ? record->id : 0;
}

uint16_t getCustomMediaBaseID(const DEF_QLN_HANDLE *handle, uint16_t customMediaID)
{
    return customMedia(handle).baseNumber(customMediaID).value_or(0);
}

// Here the index counts from 1 over all records, ignored ones included, so the same index can name
// a different record than in getCustomMediaValidIDAtIndex. With three records, index 3 reads
// record 2, and an ignored record gives 0.
uint16_t getCustomMediaBaseIDAtIndex(const DEF_QLN_HANDLE *handle, uint32_t index)
{
    const CustomMediaTable table = customMedia(handle);
    if (index < 1 || index > table.count())
        return 0;
    return table.record(index - 1).mediumNumber();
}

} // extern "C"
