#pragma once

#include "common/ByteView.h"

#include <cstdint>

namespace quillon {

// Thrown by the decoders when a structure does not fit the file or breaks the format; the
// reader's operations catch it and answer 0.
struct DecodeError
{
};

// The model-database file being decoded, with a budget on the item data copied out of it: the
// keys of a keyed block may all point at one large item list, and each key gets its own copy.
class DecodeSource
{
public:
    DecodeSource(ByteView file, uint64_t budget) : _file(file), _budget(budget) {}

    const ByteView &file() const { return _file; }
    // Throws unless [offset, offset + length) lies inside the file.
    void require(uint64_t offset, uint64_t length) const
    {
        if (!_file.has(offset, length))
            throw DecodeError{};
    }
    uint16_t u16(uint64_t offset) const
    {
        require(offset, 2);
        return _file.u16(offset);
    }
    uint32_t u32(uint64_t offset) const
    {
        require(offset, 4);
        return _file.u32(offset);
    }
    // Accounts for bytes about to be copied; throws when the budget is spent.
    void spend(uint64_t bytes)
    {
        if (bytes > _budget)
            throw DecodeError{};
        _budget -= bytes;
    }

private:
    ByteView _file;
    uint64_t _budget;
};

// Base of every decoded structure of a model database.
class DataAbstract
{
public:
    virtual ~DataAbstract() = default;
    DataAbstract(const DataAbstract &) = delete;
    DataAbstract &operator=(const DataAbstract &) = delete;

    // Decodes the structure that starts at offset of the file and returns the number of bytes it
    // consumed there. Throws DecodeError.
    virtual uint64_t DecodeBinary(DecodeSource &source, uint64_t offset) = 0;

protected:
    DataAbstract() = default;
};

} // namespace quillon
