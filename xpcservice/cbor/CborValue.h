#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One value of the small CBOR subset that the plug-in service protocol and the
// stand-in plug-in's trace use: null, booleans, 64-bit signed integers, byte and
// text strings, arrays, and maps with text keys (kept in insertion order, as
// written). Plain C++ without Qt, so the 32-bit service can use it; what it
// writes reads back with QCborValue and the other way round.
class CborValue
{
public:
    enum class Type { Null, Bool, Integer, Bytes, Text, Array, Map };
    using Bytes = std::vector<std::uint8_t>;
    using Array = std::vector<CborValue>;
    using Map = std::vector<std::pair<std::string, CborValue>>;

    CborValue() = default;
    static CborValue boolean(bool value);
    static CborValue integer(std::int64_t value);
    static CborValue bytes(const std::uint8_t *data, std::size_t size);
    static CborValue bytes(Bytes value);
    static CborValue text(std::string value);
    static CborValue array(Array value = {});
    static CborValue map(Map value = {});

    Type type() const { return _type; }
    bool isNull() const { return _type == Type::Null; }
    bool toBool() const { return _bool; }
    std::int64_t toInteger() const { return _integer; }
    // Bytes of a byte string, UTF-8 of a text string; empty for other types.
    const Bytes &toBytes() const { return _bytes; }
    std::string toText() const { return std::string(_bytes.begin(), _bytes.end()); }
    const Array &toArray() const { return _array; }
    const Map &toMap() const { return _map; }

    // Map entries: the value under `key`, or nullptr (also when this is no map).
    const CborValue *find(std::string_view key) const;
    // Adds an entry to a map (this must be a map); returns *this for chaining.
    CborValue &insert(std::string key, CborValue value);
    // Adds an element to an array (this must be an array).
    CborValue &append(CborValue value);

    // Appends the encoding (definite lengths, shortest heads) to `out`.
    void encode(Bytes &out) const;
    Bytes encoded() const;

    bool operator==(const CborValue &other) const = default;

private:
    Type _type = Type::Null;
    bool _bool = false;
    std::int64_t _integer = 0;
    Bytes _bytes;
    Array _array;
    Map _map;
};
