/*
 * Builds CBOR values and writes them as bytes. The static functions set a type tag and fill the
 * one field that belongs to it; the others keep their defaults, so the memberwise comparison in
 * the header sees equal values as equal. encode() chooses the output form by that tag, lets
 * writeHead() put type and length in front, and calls itself for children.
 */
#include "CborValue.h"

namespace {

enum Major : std::uint8_t { Unsigned = 0, Negative = 1, ByteString = 2, TextString = 3, ArrayItem = 4, MapItem = 5 };

// Picks the shortest form that holds the argument, most significant byte first. With major 0, 23
// is the single byte 17, while 500 gives 19 01 F4: the loop shifts by 8, then by 0.
void writeHead(CborValue::Bytes &out, std::uint8_t major, std::uint64_t argument)
{
    const std::uint8_t type = static_cast<std::uint8_t>(major << 5);
    int width = 0;
    if (argument < 24) {
        out.push_back(static_cast<std::uint8_t>(type | argument));
        return;
    }
    if (argument <= 0xFF) {
        out.push_back(type | 24);
        width = 1;
    } else if (argument <= 0xFFFF) {
        out.push_back(type | 25);
        width = 2;
    } else if (argument <= 0xFFFFFFFFu) {
        out.push_back(type | 26);
        width = 4;
    } else {
        out.push_back(type | 27);
        width = 8;
    }
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(argument >> shift));
}

} // namespace

CborValue CborValue::boolean(bool value)
{
    CborValue v;
    v._type = Type::Bool;
    v._bool = value;
    return v;
}

CborValue CborValue::integer(std::int64_t value)
{
    CborValue v;
    v._type = Type::Integer;
    v._integer = value;
    return v;
}

CborValue CborValue::bytes(const std::uint8_t *data, std::size_t size)
{
    return bytes(size == 0 ? Bytes{} : Bytes(data, data + size));
}

CborValue CborValue::bytes(Bytes value)
{
    CborValue v;
    v._type = Type::Bytes;
    v._bytes = std::move(value);
    return v;
}

// Text shares _bytes with byte strings, so only the type tells the two apart. The characters are
// not checked to be UTF-8.
CborValue CborValue::text(std::string value)
{
    CborValue v;
    v._type = Type::Text;
    v._bytes.assign(value.begin(), value.end());
    return v;
}

CborValue CborValue::array(Array value)
{
    CborValue v;
    v._type = Type::Array;
    v._array = std::move(value);
    return v;
}

CborValue CborValue::map(Map value)
{
    CborValue v;
    v._type = Type::Map;
    v._map = std::move(value);
    return v;
}

// A linear search that returns the first match. The pointer refers into this map, so a later
// insert() may leave it dangling.
const CborValue *CborValue::find(std::string_view key) const
{
    for (const auto &[name, value] : _map) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

// Doesn't look for an existing key: inserting one twice keeps both entries, and encode() writes
// both.
CborValue &CborValue::insert(std::string key, CborValue value)
{
    _map.emplace_back(std::move(key), std::move(value));
    return *this;
}

CborValue &CborValue::append(CborValue value)
{
    _array.push_back(std::move(value));
    return *this;
}

void CborValue::encode(Bytes &out) const
{
    switch (_type) {
    case Type::Null:
        out.push_back(0xF6);
        break;
    case Type::Bool:
        out.push_back(_bool ? 0xF5 : 0xF4);
        break;
    case Type::Integer:
        // A negative value v is written as -1 - v, which is the same as flipping its bits: -1
        // becomes 0 and -500 becomes 499. Unlike negating v, this also works for the int64
        // minimum.
        if (_integer >= 0)
            writeHead(out, Unsigned, static_cast<std::uint64_t>(_integer));
        else
            writeHead(out, Negative, ~static_cast<std::uint64_t>(_integer));
        break;
    case Type::Bytes:
    case Type::Text:
        writeHead(out, _type == Type::Bytes ? ByteString : TextString, _bytes.size());
        out.insert(out.end(), _bytes.begin(), _bytes.end());
        break;
    case Type::Array:
        writeHead(out, ArrayItem, _array.size());
        for (const CborValue &element : _array)
            element.encode(out);
        break;
    case Type::Map:
        writeHead(out, MapItem, _map.size());
        for (const auto &[key, value] : _map) {
            writeHead(out, TextString, key.size());
            out.insert(out.end(), key.begin(), key.end());
            value.encode(out);
        }
        break;
    }
}

CborValue::Bytes CborValue::encoded() const
{
    Bytes out;
    encode(out);
    return out;
}
