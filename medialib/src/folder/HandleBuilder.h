#pragma once

#include "ModelFolder.h"

#include "quillon/quillon.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// Reads one model's files and lays them out as a handle block: the 28-byte header of section
// sizes, then media database 1 and 2 (media data), the model database (the file as it is), the
// two CPCA tables (sized for the visible media, left zero for QLN_Init) and the custom-media
// table (when read). Everything is read into memory first, so the block is written in one piece and only
// when it fits the caller's buffer.
class HandleBuilder
{
public:
    // Reads the files. QLN_OK or the code of the failing step; for 121 to 125 errorText() names
    // the file(s) concerned.
    QLN_Status build(const std::string &model, const std::string &folder);

    // Reads the user's custom media of the model into the custom-media section; writeLogs also
    // writes the media logs (the call that fills the block). Its failures leave the block
    // without what could not be read, and change no answer.
    void readCustomMedia(bool writeLogs);

    const ModelFiles &files() const { return _files; }
    const std::vector<uint8_t> &mediaData(int database) const { return _mediaData[database - 1]; }
    const std::vector<uint8_t> &modelDatabase() const { return _modelDatabase; }
    const std::string &errorText() const { return _errorText; }

    // Size of the whole block.
    uint64_t size() const;
    // Writes the block; the destination holds size() bytes.
    void write(uint8_t *block) const;

private:
    QLN_Status readMediaDatabase(int database);
    std::array<uint64_t, 6> sectionSizes() const;

    ModelFiles _files;
    std::string _folder;
    std::vector<uint8_t> _mediaData[2];
    uint64_t _cpcaTableSize[2] = {0, 0};
    std::vector<uint8_t> _modelDatabase;
    std::vector<uint8_t> _customMedia;
    std::string _errorText;
};

} // namespace quillon
