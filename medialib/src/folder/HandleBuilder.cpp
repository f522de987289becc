/*
 * Loads the databases of one model into memory and packs them into a single contiguous block.
 * build has to succeed first, since the other steps work on the bytes it stored. readCustomMedia
 * is optional and changes the block's size, so it belongs before size and write. Both of those
 * take their figures from sectionSizes, which keeps the reported size and the written layout in
 * step.
 */
#include "HandleBuilder.h"

#include "CustomMediaStep.h"
#include "DatabaseVersions.h"
#include "common/Bytes.h"
#include "common/File.h"
#include "common/Limits.h"
#include "frame/CpcaTable.h"
#include "frame/HandleBlock.h"
#include "vazo3/MediaDataBuilder.h"
#include "vazo3/MediaDatabase.h"

#include <cstring>

namespace quillon {

QLN_Status HandleBuilder::build(const std::string &model, const std::string &folder)
{
    _folder = folder;
    const ModelFolder modelFolder(folder);
    if (!modelFolder.fitsLimits() || model.size() > ModelFolder::kMaxModelName)
        return QLN_ERR_OUT_OF_RANGE;
    QLN_Status status = modelFolder.findModel(model, _files);
    // Both candidates are named because findModel tries the per-model file first. When that file
    // exists but is broken, infoPath is the same file and the text names it twice.
    if (status == QLN_ERR_NO_INFO_FILE || status == QLN_ERR_INFO_READ || status == QLN_ERR_INFO_FORMAT) {
        _errorText = modelFolder.perModelInfoPath(model) + " or " + _files.infoPath;
        return status;
    }
    if (status != QLN_OK)
        return status;
    // Checked before loading, so that a missing file is reported by its path and no database is
    // read in vain.
    status = ModelFolder::checkFiles(_files, _errorText);
    if (status != QLN_OK)
        return status;
    for (int database : {1, 2}) {
        status = readMediaDatabase(database);
        if (status != QLN_OK)
            return status;
    }
    auto modelDatabase = File::readWhole(_files.modelDatabase, limits::kModelDatabaseBytes);
    if (!modelDatabase)
        return QLN_ERROR;
    _modelDatabase = std::move(*modelDatabase);
    return QLN_OK;
}

QLN_Status HandleBuilder::readMediaDatabase(int database)
{
    const std::string &path = _files.mediaDatabase[database - 1];
    if (path.empty())
        return QLN_OK;
    auto data = vazo3::MediaDataBuilder::build(path, vazo3::MediaDataBuilder::medPathFor(path));
    if (!data) {
        _errorText = path;
        return QLN_ERR_NO_MEDIA_DATA;
    }
    _mediaData[database - 1] = std::move(*data);
    std::vector<uint8_t> &bytes = _mediaData[database - 1];
    _cpcaTableSize[database - 1] =
        CpcaTable::sizeFor(vazo3::MediaDatabase(vazo3::MediaData(bytes.data(), bytes.size())));
    return QLN_OK;
}

void HandleBuilder::readCustomMedia(bool writeLogs)
{
    DatabaseVersions versions;
    const QLN_Status status = DatabaseVersions::read(*this, versions);
    // Holds a reference and pointers into this builder, so it must not outlive the call.
    const CustomMediaStep::Model model{_files, _folder, {&_mediaData[0], &_mediaData[1]},
                                       {versions.media[0], versions.media[1]}};
    CustomMediaStep::getCMedInfData(model, status, writeLogs, _customMedia);
}

// The order is the block's layout: write stores the sizes in this order and relies on entries 3
// and 4 being the CPCA tables.
std::array<uint64_t, 6> HandleBuilder::sectionSizes() const
{
    return {_mediaData[0].size(), _mediaData[1].size(), _modelDatabase.size(),
            _cpcaTableSize[0],    _cpcaTableSize[1],    _customMedia.size()};
}

uint64_t HandleBuilder::size() const
{
    uint64_t total = HandleBlock::kHeaderSize;
    for (uint64_t size : sectionSizes())
        total += size;
    return total;
}

void HandleBuilder::write(uint8_t *block) const
{
    const auto sizes = sectionSizes();
    // The first word is the header's own size and the six section sizes follow, the first at
    // offset 4 and the last at 24, which fills the 28 bytes.
    storeNative32(block, HandleBlock::kHeaderSize);
    for (size_t i = 0; i < sizes.size(); ++i)
        storeNative32(block + 4 * (i + 1), static_cast<uint32_t>(sizes[i]));
    uint8_t *p = block + HandleBlock::kHeaderSize;
    for (const auto *bytes : {&_mediaData[0], &_mediaData[1], &_modelDatabase}) {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes->empty())
            std::memcpy(p, bytes->data(), bytes->size());
        p += bytes->size();
    }
    std::memset(p, 0, sizes[3] + sizes[4]);
    p += sizes[3] + sizes[4];
    if (!_customMedia.empty())
        std::memcpy(p, _customMedia.data(), _customMedia.size());
}

} // namespace quillon
