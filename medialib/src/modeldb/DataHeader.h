#pragma once

#include "DataAbstract.h"

#include <string>

namespace quillon {

// The 64-byte header of a model database. Of its signature, database version and two further
// texts only the version is used.
class DataHeader final : public DataAbstract
{
public:
    static constexpr uint64_t kSize = 64;

    DataHeader() = default;
    uint64_t DecodeBinary(DecodeSource &source, uint64_t offset) override;

    const std::string &GetDBVersion() const { return _version; }

private:
    std::string _version;
};

} // namespace quillon
