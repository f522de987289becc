// libFuzzer entry: a vazo3 media database from outside. The input is a 32-bit little-endian
// length n, a CIP file of n bytes and a MED file of the rest; both are written to a private
// folder, assembled into media data, and every medium is queried, filtered and asked for its
// tables.
#include "vazo3/MediaDataBuilder.h"
#include "vazo3/MediaDatabase.h"
#include "vazo3/Vazo3Layout.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace quillon::vazo3;

namespace {

// Splits each input into a CIP and a MED file, writes both to a temporary folder, builds media
// data from them and runs the queries on the result. One folder serves the whole process and its
// two files are overwritten for each input, so inputs must run one after another. The folder is
// removed at normal exit, but stays behind after a crash or abort.
class Folder
{
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillon-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

void write(const std::string &path, const uint8_t *data, size_t size)
{
    // Mode "wb" empties an existing file, so nothing of a longer earlier input survives, even when
    // size is 0.
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void query(const MediaDatabase &db)
{
    uint8_t table[1 << 16];
    const VAZO3_QUALITY qualities[] = {{1, 1, 1}, {2, 2, 16}, {4, 4, 1}};
    // Visible indexes count from 1, and the count is read again on each pass because the filter at
    // the loop's end may hide media.
    for (uint16_t index = 1; index <= db.visibleCount(); ++index) {
        const auto position = db.positionOfVisible(index);
        const auto number = position ? db.headMember(*position, kMemberNumber) : std::nullopt;
        if (!number)
            continue;
        const auto medium = static_cast<uint16_t>(*number);
        DEF_QLN_MEDIAID id{};
        db.cpcaID(medium, id);
        uint8_t text[64];
        db.mediumString(medium, "EN", text);
        const auto record = db.recordOf(medium);
        for (const auto &q : qualities) {
            if (record) {
                record->resolutionMember(q.printMode, q.resolution, 8);
                record->halftoneMember(q.printMode, q.resolution, 16);
            }
            uint32_t value = 0;
            char name[65];
            db.icc(medium, q, MediaDatabase::IccList::Output, value, name);
            // A failed look-up gives length 0, which still passes the check below, so the filling
            // call is tried as well.
            const uint32_t length = db.table(medium, MediaDatabase::Table::CSC2, &q, nullptr, 0);
            if (length <= sizeof table)
                db.table(medium, MediaDatabase::Table::CSC2, &q, table, sizeof table);
        }
        db.filterOptimizeMode(medium, 1);
    }
    uint32_t modes = 0;
    db.optimizeModes(modes);
    db.inkSystems();
    db.imageprocFlag();
    db.inputGamma(table, sizeof table);
    db.filterMediumHint(16, 1);
    db.filterInkSystem(1, 2);
    db.filterOptimizeModes(4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Folder folder;
    if (size < 4)
        return 0;
    // The declared length is capped at the bytes present: in a 10-byte input, 05 01 00 00 declares
    // 261, so the CIP file gets 6 bytes and the MED file none. The cast keeps the top byte's shift
    // out of signed arithmetic.
    const size_t cipSize = std::min<size_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24, size - 4);
    // The file name has 12 characters, the length quillon.h requires for deriving a MED path.
    const std::string cip = folder.path + "/vzo1fuzz.cip";
    const std::string med = MediaDataBuilder::medPathFor(cip);
    write(cip, data + 4, cipSize);
    write(med, data + 4 + cipSize, size - 4 - cipSize);

    auto media = MediaDataBuilder::build(cip, med);
    if (media)
        query(MediaDatabase(MediaData(media->data(), media->size())));
    return 0;
}
