/*
 * Turns a byte buffer into a CborValue tree by recursive descent. decode() makes one Reader per
 * call and asks it for the item at depth 0; item() reads a head, then builds the value its major
 * type selects, calling itself for array elements, map keys and map values. The read offset and
 * the counts of values and memory live in the Reader, so the limits cover the whole tree and not
 * each level. The first failure stores a reason and returns false through every level, and
 * decode() hands that reason to the caller.
 */
#include "CborDecoder.h"

#include <limits>

namespace {

// Good for one item: after a failure the offset and the counts stay where they were, so the same
// Reader can't be used to retry.
class Reader
{
public:
    Reader(const std::uint8_t *data, std::size_t size, const CborDecoder::Limits &limits)
        : _data(data), _size(size), _limits(limits)
    {
    }

    bool atEnd() const { return _offset == _size; }
    std::size_t left() const { return _size - _offset; }
    const std::string &error() const { return _error; }

    bool item(CborValue &out, int depth)
    {
        // The outermost item has depth 0, so 17 nested levels pass and an 18th is refused. This
        // check is what bounds the recursion.
        if (depth > CborDecoder::maxDepth)
            return fail("nesting too deep");
        // Charged before the head is read, so map keys, nulls and empty containers count too.
        if (!take(sizeof(CborValue)))
            return false;
        std::uint8_t major = 0;
        std::uint64_t argument = 0;
        if (!head(major, argument))
            return false;
        switch (major) {
        case 0:
            if (argument > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return fail("integer out of range");
            out = CborValue::integer(static_cast<std::int64_t>(argument));
            return true;
        case 1:
            if (argument > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return fail("integer out of range");
            // The argument n stands for -1 - n: 0 gives -1, and the largest one accepted, 2^63 -
            // 1, gives the int64 minimum without overflow.
            out = CborValue::integer(-1 - static_cast<std::int64_t>(argument));
            return true;
        case 2:
        case 3: {
            // Compared in 64 bits before the casts below: where size_t has 32 bits, a length of
            // 2^32 + 1 would otherwise shrink to 1.
            if (argument > left())
                return fail("string longer than the data");
            if (!takeBytes(static_cast<std::size_t>(argument)))
                return false;
            const std::uint8_t *start = _data + _offset;
            _offset += static_cast<std::size_t>(argument);
            out = major == 2 ? CborValue::bytes(start, static_cast<std::size_t>(argument))
                             : CborValue::text(std::string(start, start + argument));
            return true;
        }
        case 4: {
            // Every element takes at least one byte.
            if (argument > left())
                return fail("array longer than the data");
            // take() keeps _values at or below the limit, so the subtraction can't wrap. With the
            // check above, this bounds the reserve() before any element is read.
            if (argument > _limits.values - _values)
                return fail("too many values");
            CborValue::Array elements;
            elements.reserve(static_cast<std::size_t>(argument));
            for (std::uint64_t i = 0; i < argument; ++i) {
                CborValue element;
                if (!item(element, depth + 1))
                    return false;
                elements.push_back(std::move(element));
            }
            out = CborValue::array(std::move(elements));
            return true;
        }
        case 5: {
            // An entry needs at least two bytes, one for its key and one for its value: with 5
            // bytes left, a count of 3 is refused because 3 > 2.
            if (argument > left() / 2)
                return fail("map longer than the data");
            if (argument > (_limits.values - _values) / 2)
                return fail("too many values");
            CborValue::Map entries;
            entries.reserve(static_cast<std::size_t>(argument));
            for (std::uint64_t i = 0; i < argument; ++i) {
                CborValue key;
                CborValue value;
                if (!item(key, depth + 1))
                    return false;
                if (key.type() != CborValue::Type::Text)
                    return fail("map key is not text");
                // The key is kept as a string of its own.
                if (!takeBytes(key.toBytes().size()))
                    return false;
                if (!item(value, depth + 1))
                    return false;
                // Duplicate keys are kept as they come; CborValue::find() then returns the first.
                entries.emplace_back(key.toText(), std::move(value));
            }
            out = CborValue::map(std::move(entries));
            return true;
        }
        case 6:
            return fail("tags are not accepted");
        default:
            return simple(argument, out);
        }
    }

private:
    bool fail(const char *reason)
    {
        _error = reason;
        return false;
    }

    // Counts one more value taking `bytes` of memory.
    bool take(std::size_t bytes)
    {
        if (_values >= _limits.values)
            return fail("too many values");
        ++_values;
        return takeBytes(bytes);
    }

    bool takeBytes(std::size_t bytes)
    {
        // Written as a subtraction because _decodedBytes + bytes could wrap; _decodedBytes never
        // exceeds the limit, so the difference can't.
        if (bytes > _limits.bytes - _decodedBytes)
            return fail("the decoded value would take too much memory");
        _decodedBytes += bytes;
        return true;
    }

    // Splits the first byte into 3 bits of major type and 5 bits of info, then reads the
    // big-endian argument that the info may call for. For 19 01 00 the major is 0, the info 25,
    // the width 2 and the argument 256.
    bool head(std::uint8_t &major, std::uint64_t &argument)
    {
        if (left() < 1)
            return fail("truncated");
        const std::uint8_t initial = _data[_offset++];
        major = initial >> 5;
        const std::uint8_t info = initial & 0x1F;
        _simpleInfo = info;
        if (info < 24) {
            argument = info;
            return true;
        }
        if (info > 27)
            return fail("indefinite or reserved length");
        const std::size_t width = std::size_t{1} << (info - 24);
        if (left() < width)
            return fail("truncated");
        argument = 0;
        for (std::size_t i = 0; i < width; ++i)
            argument = (argument << 8) | _data[_offset++];
        return true;
    }

    bool simple(std::uint64_t argument, CborValue &out)
    {
        // The argument alone is ambiguous: F4 and F8 14 both give 20, but only the first has its
        // info below 24 and is accepted as false.
        if (_simpleInfo >= 24)
            return fail("floats and extended simple values are not accepted");
        switch (argument) {
        case 20:
            out = CborValue::boolean(false);
            return true;
        case 21:
            out = CborValue::boolean(true);
            return true;
        case 22:
            out = CborValue();
            return true;
        default:
            return fail("unknown simple value");
        }
    }

    // Borrowed: the buffer must outlive the Reader, while strings are copied into the values.
    const std::uint8_t *_data;
    std::size_t _size;
    CborDecoder::Limits _limits;
    std::size_t _offset = 0;
    std::uint8_t _simpleInfo = 0;
    std::size_t _values = 0;
    std::size_t _decodedBytes = 0;
    std::string _error;
};

} // namespace

bool CborDecoder::decode(const std::uint8_t *data, std::size_t size, CborValue &out, std::string &error,
                         const Limits &limits)
{
    Reader reader(data, size, limits);
    if (!reader.item(out, 0)) {
        error = reader.error();
        return false;
    }
    // By now `out` already holds the decoded value, even though the call fails.
    if (!reader.atEnd()) {
        error = "bytes after the item";
        return false;
    }
    return true;
}

bool CborDecoder::decode(const std::uint8_t *data, std::size_t size, CborValue &out, std::string &error)
{
    return decode(data, size, out, error, Limits{});
}
