#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What a test-written vazo3 media database holds, block by block and medium by medium. The
// writers (MediumWriter, ClipWriter) turn these descriptions into file bytes.
namespace quillon::fixture {

// One of the four resolution slots (resolutions 1, 2, 4, 8) of a print mode.
struct ResolutionSlot
{
    std::array<uint16_t, 6> params{}; // members 8 to 18
    uint16_t hint = 0;                // 20
    uint16_t compression = 0;         // 22
    uint16_t resolutionConvTable = 0; // 24
    uint16_t edTable = 0;             // 26
    uint16_t ditherTable = 0;         // 28
    std::array<uint32_t, 7> hints{};  // 30 preproc, csc1, csc2, postproc, halftone, icc, mono
};

// The halftone record of a resolution.
struct HalftoneRecord
{
    uint16_t halftones = 0;        // 4
    uint16_t inputIcc = 0;         // 8
    uint16_t outputIcc = 0;        // 10
    uint16_t csc1Table = 0;        // 12
    uint16_t csc2Table = 0;        // 14
    uint16_t colours1 = 0;         // 16
    uint16_t colours2 = 0;         // 18
    uint16_t outputGammaTable = 0; // 20
    uint16_t indexTable = 0;       // 22
    uint16_t headRankTable = 0;    // 24
};

// The block of a print mode (1, 2, 4): its resolutions with their slots and halftone records.
struct PrintModeBlock
{
    uint16_t resolutions = 0;
    std::array<ResolutionSlot, 4> slots{};
    std::array<HalftoneRecord, 4> halftones{};
};

struct OptimizeBlock
{
    uint32_t identifier = 0;
    uint32_t hint = 0;
    uint16_t printModes = 0;
    std::array<uint16_t, 3> defaultParams{};
    std::array<uint16_t, 3> hsTables{}; // print modes 1, 2, 4
    std::array<PrintModeBlock, 3> modes{};
};

struct Medium
{
    uint16_t number = 0;
    uint8_t hide = 0;
    uint8_t cpcaType = 0;
    uint16_t mediaNumber = 0;
    uint32_t hint = 0;
    uint16_t defaultPaperSource = 0;
    uint16_t paperSources = 0;
    uint16_t defaultFinisher = 0;
    uint16_t finishers = 0;
    uint16_t defaultGamma = 0;
    uint16_t photoGrayTable = 0;
    uint32_t inkSystem = 0;
    uint16_t baseMedium = 0;
    uint32_t optimizeModes = 0;
    uint32_t defaultOptimizeModes = 0;
    uint32_t currentOptimizeMode = 0;
    // Names per language index of block 19, already in the language's code page.
    std::array<std::string, 20> strings;
    std::vector<OptimizeBlock> optimizeBlocks;
};

struct Table
{
    std::vector<uint8_t> data;
    bool packed = false;
};

struct IccEntry
{
    uint32_t first = 0;
    uint32_t second = 0;
    std::string name;
};

// The content of one clip block (main block or user block).
struct ClipContent
{
    std::vector<uint8_t> block1 = {'b', 'l', 'o', 'c', 'k', '1'};
    std::vector<Medium> media; // block 2; user blocks hold none
    uint32_t mediaLead = 0x44434241;
    std::map<int, std::vector<Table>> tables; // blocks 3 to 12 and 14
    std::optional<uint32_t> imageprocFlag;    // block 13
    std::vector<IccEntry> inputIcc;           // block 15
    std::vector<IccEntry> outputIcc;          // block 16
    std::vector<uint8_t> block17 = {'b', '1', '7', 0};
    std::vector<uint8_t> block18 = {'b', '1', '8', 0, 0, 0};
    std::array<std::string, 20> languages; // block 19; empty codes are written as zeros
    // Control entry 28 describes no block; a non-zero size shows a reader that adds it.
    uint32_t entry28Size = 0x1000;
};

struct FileHeader
{
    std::string format = "3.1";
    char major = '3';
    char minor = '1';
    uint16_t groupId = 0;
};

struct UserBlock
{
    uint16_t number = 0;
    ClipContent content;
};

// The part of a MED file before its clip block.
struct MedPreamble
{
    char versionByte = '3';
    std::string versionText = "2.00";
    uint32_t blockOffset = 128;
};

} // namespace quillon::fixture
