#pragma once

#include "MediaData.h"
#include "MediumRecord.h"

#include "quillon/quillon.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillon::vazo3 {

// The medium hint of media the application must not list.
inline constexpr uint32_t kHiddenMediumHint = 16;

// The queries and filters over the media data of one media database.
//
// Media are named by list position (1 to the item count), visible index (1 to the number of
// visible media) or medium number: the first visible medium with that number. The filters write
// hide flags and head members into the media data in place.
class MediaDatabase
{
public:
    // The image-processing tables a medium names, and where its number for each comes from.
    enum class Table { PhotoGray, HS, ResolutionConv, ED, Dither, CSC1, CSC2, OutputGamma,
                       IndexData, HeadRank };
    enum class IccList { Input, Output };

    static constexpr uint32_t kNoLanguage = 0xFFFFFFFFu;

    explicit MediaDatabase(MediaData data) : _data(data) {}
    const MediaData &data() const { return _data; }

    // Positions.
    uint16_t visibleCount() const;
    std::optional<uint16_t> positionOfVisible(uint16_t visibleIndex) const;
    std::optional<uint16_t> find(uint16_t mediumNumber) const;

    // Head members by position (width from MediumRecord::headMemberWidth).
    std::optional<uint32_t> headMember(uint16_t position, uint16_t member) const;
    bool putHeadMember(uint16_t position, uint16_t member, uint32_t value) const;
    std::optional<MediumRecord> record(uint16_t position) const;

    // By medium number.
    std::optional<uint32_t> memberOf(uint16_t mediumNumber, uint16_t member) const;
    std::optional<MediumRecord> recordOf(uint16_t mediumNumber) const;
    bool cpcaID(uint16_t mediumNumber, DEF_QLN_MEDIAID &id) const;
    // Length of the name in a two-letter language, copied into out (64 bytes); kNoLanguage when
    // the database lacks the language.
    std::optional<uint32_t> mediumString(uint16_t mediumNumber, const char language[2],
                                         uint8_t out[64]) const;
    // The entry of a quality's ICC profile: first value; second value and name (65 bytes,
    // always terminated) as outs.
    std::optional<uint32_t> icc(uint16_t mediumNumber, const VAZO3_QUALITY &quality, IccList list,
                                uint32_t &value, char name[65]) const;
    std::optional<uint32_t> imageprocFlag() const;
    // A table of the medium (quality may be null for PhotoGray): its unpacked length, and with
    // an output of at least that capacity the table. 0 on any failure.
    uint32_t table(uint16_t mediumNumber, Table table, const VAZO3_QUALITY *quality, uint8_t *out,
                   uint32_t capacity) const;
    uint32_t inputGamma(uint8_t *out, uint32_t capacity) const;

    // Database-wide.
    uint16_t optimizeModes(uint32_t &modes) const;
    std::vector<uint32_t> inkSystems() const;
    uint16_t filterMediumHint(uint32_t mask, uint16_t mode) const;
    uint16_t filterInkSystem(uint32_t inkSystem, uint16_t mode) const;
    uint16_t filterOptimizeModes(uint32_t mask) const;
    bool filterOptimizeMode(uint16_t mediumNumber, uint32_t mask) const;

    static constexpr size_t kMaxInkSystems = 20;

private:
    struct ListBlock
    {
        uint64_t position;
        uint16_t count;
        uint32_t size;
    };

    std::vector<uint64_t> heads() const;
    std::optional<ListBlock> listBlock(uint16_t mediumNumber, uint32_t hint, int n) const;

    MediaData _data;
};

} // namespace quillon::vazo3
