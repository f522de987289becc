#pragma once

#include "quillon/quillon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon::test {

// A temporary folder, removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return _path; }
    std::string file(const std::string &name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Sets an environment variable (or unsets it for nullopt) and puts it back when it goes.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::optional<std::string> &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string _name;
    std::optional<std::string> _previous;
};

// Reads a whole text file; empty when it cannot be read.
std::string readTextFile(const std::string &path);

// A handle block made the way the application makes it: two QLN_Create calls into a
// zero-filled buffer. Empty when a call fails; status receives the failing code.
std::vector<uint8_t> createBlock(const std::string &folder, const std::string &model,
                                 QLN_Status *status = nullptr, uint32_t customMedia = 0);

inline DEF_QLN_HANDLE *handleOf(std::vector<uint8_t> &block)
{
    return reinterpret_cast<DEF_QLN_HANDLE *>(block.data());
}

// Appends a custom-media section (word 6) of the given records to a block.
struct CustomMedium
{
    uint16_t id;
    std::string name;
    std::string localizedName;
    std::string language;
    uint16_t base;
    uint16_t alternative;
    uint32_t kind;
};
void appendCustomMedia(std::vector<uint8_t> &block, const std::vector<CustomMedium> &media);

// Replaces the model-database section of a block with other bytes.
void replaceModelDatabase(std::vector<uint8_t> &block, const std::vector<uint8_t> &bytes);

inline DEF_QLN_MEDIAID mediaId(uint16_t type, uint16_t number)
{
    DEF_QLN_MEDIAID id{};
    id.cpcaType = type;
    id.cpcaTypeEx = number;
    return id;
}

// Media of the standard model folder's media database.
inline const DEF_QLN_MEDIAID kPlain = mediaId(1, 0x0101);
inline const DEF_QLN_MEDIAID kPhoto = mediaId(2, 0x0202);
inline const DEF_QLN_MEDIAID kProof = mediaId(4, 0x0404);
inline const DEF_QLN_MEDIAID kCanvasA = mediaId(5, 0x0505);
inline const DEF_QLN_MEDIAID kCanvasB = mediaId(5, 0x0506);
inline const DEF_QLN_MEDIAID kUser = mediaId(9, 0x0909);

} // namespace quillon::test
