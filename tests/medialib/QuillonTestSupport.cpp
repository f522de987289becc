/*
 * Sets up what the library tests run on and cleans up after them: temporary folders, environment
 * variables and handle blocks. Folder and environment objects undo their work in the destructor,
 * so they must outlive the calls that depend on them. A block is a head of seven 32-bit words
 * followed by sections whose sizes those words record. The helpers that edit a block change the
 * bytes and the matching size word together, and may move its storage, so earlier handles become
 * invalid.
 */
#include "QuillonTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillon::test {

TempFolder::TempFolder()
{
    // mkdtemp writes the final name over the X characters, so it needs a string of its own that
    // can be changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    _path = pattern;
}

TempFolder::~TempFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

ScopedEnvironment::ScopedEnvironment(const char *name, const std::optional<std::string> &value) : _name(name)
{
    // Copied at once, because the setenv below may invalidate the pointer. A variable that was not
    // set stays nullopt, distinct from one set to an empty text.
    if (const char *previous = std::getenv(name))
        _previous = previous;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (_previous)
        setenv(_name.c_str(), _previous->c_str(), 1);
    else
        unsetenv(_name.c_str());
}

std::string readTextFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> createBlock(const std::string &folder, const std::string &model, QLN_Status *status,
                                 uint32_t customMedia)
{
    uint32_t size = 0;
    QLN_Status result = QLN_Create(model.c_str(), folder.c_str(), nullptr, &size, customMedia, nullptr, nullptr);
    std::vector<uint8_t> block;
    if (result == QLN_OK) {
        block.assign(size, 0);
        result = QLN_Create(model.c_str(), folder.c_str(), handleOf(block), &size, customMedia, nullptr, nullptr);
    }
    if (status)
        *status = result;
    if (result != QLN_OK)
        block.clear();
    return block;
}

namespace {

uint32_t word(const std::vector<uint8_t> &block, int index)
{
    uint32_t v;
    std::memcpy(&v, block.data() + 4 * index, 4);
    return v;
}

void setWord(std::vector<uint8_t> &block, int index, uint32_t v)
{
    std::memcpy(block.data() + 4 * index, &v, 4);
}

} // namespace

void appendCustomMedia(std::vector<uint8_t> &block, const std::vector<CustomMedium> &media)
{
    for (const CustomMedium &m : media) {
        uint8_t record[QLN_CUSTOM_MEDIA_RECORD] = {};
        std::memcpy(record, &m.id, 2);
        // The limits keep each text inside its field: the name ends before 67, the localized name
        // before 132 and the language before 136.
        std::memcpy(record + 2, m.name.c_str(), std::min<size_t>(m.name.size(), 65));
        std::memcpy(record + 67, m.localizedName.c_str(), std::min<size_t>(m.localizedName.size(), 64));
        std::memcpy(record + 132, m.language.c_str(), std::min<size_t>(m.language.size(), 3));
        std::memcpy(record + 136, &m.base, 2);
        std::memcpy(record + 138, &m.alternative, 2);
        std::memcpy(record + 140, &m.kind, 4);
        block.insert(block.end(), record, record + sizeof record);
    }
    // Adds to the size already there, so repeated calls add up. The records go at the very end,
    // where this section has to be.
    setWord(block, 6, word(block, 6) + static_cast<uint32_t>(media.size() * QLN_CUSTOM_MEDIA_RECORD));
}

void replaceModelDatabase(std::vector<uint8_t> &block, const std::vector<uint8_t> &bytes)
{
    // 28 bytes of head, then the sections sized by words 1 and 2, come before the model database.
    const size_t start = 28 + word(block, 1) + word(block, 2);
    const size_t oldSize = word(block, 3);
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(start),
                block.begin() + static_cast<std::ptrdiff_t>(start + oldSize));
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin(), bytes.end());
    setWord(block, 3, static_cast<uint32_t>(bytes.size()));
}

} // namespace quillon::test
