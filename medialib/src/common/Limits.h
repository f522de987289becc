#pragma once

#include <cstdint>

// Caps on what a file from outside may make the library allocate. Real model databases are tens
// of kilobytes and media data a few megabytes; the caps leave ample room above that.
namespace quillon::limits {

inline constexpr uint64_t kModelDatabaseBytes = 16u << 20;
// Total item data a model-database decode may copy (keys of a keyed block may share lists).
inline constexpr uint64_t kModelDatabaseDecodedBytes = 64u << 20;
inline constexpr uint64_t kMediaDataBytes = 128u << 20;
inline constexpr uint64_t kMediumRecordBytes = 16u << 20;
inline constexpr uint64_t kTableBytes = 64u << 20;
// A custom-media information file holds a line per medium.
inline constexpr uint64_t kCustomMediaFileBytes = 4u << 20;

} // namespace quillon::limits
