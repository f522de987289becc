#pragma once

#include "DataAbstract.h"

#include <vector>

namespace quillon {

// One item of an item list: an ID and its data, copied out of the file.
class DataItem final : public DataAbstract
{
public:
    explicit DataItem(uint16_t id) : _id(id) {}

    // Items are filled by their list; decoding one on its own reads nothing.
    uint64_t DecodeBinary(DecodeSource &, uint64_t) override { return 0; }

    uint16_t id() const { return _id; }
    uint16_t size() const { return static_cast<uint16_t>(_data.size()); }
    const std::vector<uint8_t> &GetData() const { return _data; }
    void SetData(const uint8_t *data, uint16_t size) { _data.assign(data, data + size); }

private:
    uint16_t _id;
    std::vector<uint8_t> _data;
};

} // namespace quillon
