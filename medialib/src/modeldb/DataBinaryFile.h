#pragma once

#include "DataAbstract.h"
#include "DataHeader.h"
#include "DataTypeAbstract.h"

#include <memory>
#include <vector>

namespace quillon {

// A decoded model database: the header and the blocks of its directory, in file order.
class DataBinaryFile final : public DataAbstract
{
public:
    DataBinaryFile() = default;
    uint64_t DecodeBinary(DecodeSource &source, uint64_t offset) override;

    const DataHeader &header() const { return _header; }
    // The first block of the type, or nullptr.
    const DataTypeAbstract *firstBlock(uint16_t type) const;

private:
    DataHeader _header;
    std::vector<std::unique_ptr<DataTypeAbstract>> _blocks;
};

} // namespace quillon
