#pragma once

#include <array>
#include <cstdint>

// Offsets and sizes of the vazo3 media database files and of the media data built from them.
// All numbers in both are little-endian.
namespace quillon::vazo3 {

inline constexpr uint64_t kFileHeaderSize = 32;
inline constexpr uint64_t kControlHeaderSize = 224;
inline constexpr int kControlEntries = 28;
inline constexpr int kLastDataBlock = 27;
inline constexpr uint64_t kDataPartStart = kFileHeaderSize + kControlHeaderSize; // 256

// A MED file's preamble: version byte, version text and the offset B of its main clip block.
inline constexpr uint64_t kMedVersionByte = 12;
inline constexpr uint64_t kMedVersionText = 39;
inline constexpr uint64_t kMedBlockOffset = 65;

// A user block: medium number (16-bit), length of the rest (32-bit), control header, data part.
inline constexpr uint64_t kUserBlockPrefix = 6;
inline constexpr uint64_t kUserBlockHeader = kUserBlockPrefix + kControlHeaderSize; // 230

inline constexpr int kMediaBlock = 2;
inline constexpr int kImageprocFlagBlock = 13;
inline constexpr int kInputGammaBlock = 14;
inline constexpr int kInputIccBlock = 15;
inline constexpr int kOutputIccBlock = 16;
inline constexpr int kLanguageBlock = 19;
inline constexpr uint64_t kImageprocFlagBlockSize = 12;
inline constexpr uint64_t kLanguageBlockSize = 44;
inline constexpr int kLanguages = 20;

// Blocks that the media data keeps after the media block, and those of each user block.
inline constexpr std::array<int, 6> kKeptBlocks = {17, 18, 13, 15, 16, 19};
inline constexpr std::array<int, 7> kKeptUserBlocks = {1, 17, 18, 13, 15, 16, 19};

// Medium record: 46-byte head, then the body.
inline constexpr uint64_t kHeadSize = 46;
inline constexpr uint64_t kStringsOffset = 46;
inline constexpr uint64_t kStringSize = 64;
inline constexpr uint64_t kStringsEnd = kStringsOffset + kLanguages * kStringSize; // 1326
inline constexpr uint64_t kOptimizeBlocksOffset = 1342;
inline constexpr uint64_t kOptimizeBlockSize = 2138;
inline constexpr uint64_t kPrintModeBlocksOffset = 68;
inline constexpr uint64_t kPrintModeBlockSize = 690;
inline constexpr uint64_t kResolutionBitsOffset = 4;
inline constexpr uint64_t kResolutionSlotSize = 60;
inline constexpr uint64_t kHalftoneRecordsOffset = 306;
inline constexpr uint64_t kHalftoneRecordSize = 96;

// Head members.
inline constexpr uint16_t kMemberNumber = 0;
inline constexpr uint16_t kMemberHide = 2;
inline constexpr uint16_t kMemberCpcaType = 3;
inline constexpr uint16_t kMemberMediaNumber = 4;
inline constexpr uint16_t kMemberHint = 6;
inline constexpr uint16_t kMemberHiddenByHint = 10;
inline constexpr uint16_t kMemberDefaultPaperSource = 14;
inline constexpr uint16_t kMemberPaperSource = 16;
inline constexpr uint16_t kMemberDefaultFinisher = 18;
inline constexpr uint16_t kMemberFinisher = 20;
inline constexpr uint16_t kMemberDefaultGamma = 22;
inline constexpr uint16_t kMemberPhotoGray = 24;
inline constexpr uint16_t kMemberInkSystem = 26;
inline constexpr uint16_t kMemberBaseMedium = 30;
inline constexpr uint16_t kMemberOptimizeCount = 32;
inline constexpr uint16_t kMemberOptimizeModes = 34;
inline constexpr uint16_t kMemberDefaultOptimizeModes = 38;
inline constexpr uint16_t kMemberCurrentOptimizeMode = 42;
inline constexpr uint16_t kMemberString = 46;

inline constexpr uint8_t kHiddenByInkSystem = 1;
inline constexpr uint8_t kHiddenByHint = 2;
inline constexpr uint8_t kHiddenByOptimizeMode = 4;
inline constexpr uint32_t kUserMediumHint = 8;

// Optimize-block members.
inline constexpr uint16_t kOptimizeIdentifier = 4;
inline constexpr uint16_t kOptimizeHint = 8;
inline constexpr uint16_t kOptimizePrintModes = 12;
inline constexpr uint16_t kOptimizeDefParams = 14;

// ICC profile-list entries: two 32-bit values and the file name.
inline constexpr uint64_t kIccEntrySize31 = 73;
inline constexpr uint64_t kIccEntrySize30 = 21;
inline constexpr uint64_t kIccNameSize31 = 65;
inline constexpr uint64_t kIccNameSize30 = 13;

// Index of a print mode (1, 2, 4) or a resolution (1, 2, 4, 8) among its kind, or -1.
inline constexpr int printModeIndex(uint16_t mode)
{
    return mode == 1 ? 0 : mode == 2 ? 1 : mode == 4 ? 2 : -1;
}
inline constexpr int resolutionIndex(uint16_t resolution)
{
    return resolution == 1 ? 0 : resolution == 2 ? 1 : resolution == 4 ? 2 : resolution == 8 ? 3 : -1;
}

} // namespace quillon::vazo3
