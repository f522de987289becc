#include "SettingsFileCheck.h"

#include <QString>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A byte of the file of 0x80 or more, which QSettings decodes as UTF-8 and
// its own writer never leaves in a serialised value (it writes such bytes as
// "\x…" escapes). A serialised value read through one is refused; looking
// for where a value starts, such bytes are passed over.
constexpr int undecodedByte = -1;

// One character as QSettings' INI reader gives it to a value, with the
// offset in the file it came from.
struct DecodedChar
{
    int value;
    qsizetype offset;
};

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The whole file decoded as though it were one value: QSettings' escapes
// ("\n", "\x4f", octal "\117", a backslash before a line break continuing the
// line, before anything else dropping that character), quotes dropped, every
// other character as it stands. A value QSettings reads is then a stretch of
// this text, except that QSettings stops at its end.
std::vector<DecodedChar> decodeAsValue(const QByteArray &ini)
{
    static constexpr char simpleEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
        {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'}, {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
    std::vector<DecodedChar> decoded;
    decoded.reserve(ini.size());
    const qsizetype size = ini.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype start = i;
        const char c = ini.at(i++);
        if (c == '"')
            continue;
        if (static_cast<unsigned char>(c) >= 0x80) {
            decoded.push_back({undecodedByte, start});
            continue;
        }
        if (c != '\\') {
            decoded.push_back({c, start});
            continue;
        }
        if (i == size)
            break;
        const char escaped = ini.at(i++);
        const auto simple = std::find_if(std::begin(simpleEscapes), std::end(simpleEscapes),
            [escaped](const char(&pair)[2]) { return pair[0] == escaped; });
        if (simple != std::end(simpleEscapes)) {
            decoded.push_back({(*simple)[1], start});
        } else if (escaped == 'x') {
            if (i == size || !isHexDigit(ini.at(i)))
                continue;
            char16_t value = 0;
            while (i < size && isHexDigit(ini.at(i)))
                value = char16_t((value << 4) + hexValue(ini.at(i++)));
            decoded.push_back({value, start});
        } else if (escaped >= '0' && escaped <= '7') {
            char16_t value = char16_t(escaped - '0');
            while (i < size && ini.at(i) >= '0' && ini.at(i) <= '7')
                value = char16_t((value << 3) + (ini.at(i++) - '0'));
            decoded.push_back({value, start});
        } else if ((escaped == '\n' || escaped == '\r') && i < size) {
            const char next = ini.at(i);
            if ((next == '\n' || next == '\r') && next != escaped)
                ++i;
        }
    }
    return decoded;
}

// Reads a serialised QVariant (QDataStream version 4.0, as QSettings writes
// it) from decoded text without making anything of it, and tells whether it
// is one the application stores, complete within the text.
class SerialisedValueCheck
{
public:
    SerialisedValueCheck(const std::vector<DecodedChar> &text, std::size_t from) : _text(text), _at(from) {}

    bool variantFits(int depth)
    {
        if (depth > maxSettingsValueDepth)
            return false;
        const std::optional<quint32> type = number();
        if (!type)
            return false;
        // Type numbers as version 4.0 of the stream has them.
        switch (*type) {
        case 0: // none: a string stands in its place
        case 10: // string
            return stringFits();
        case 1: // bool
            return skip(1);
        case 2: // int
        case 3: // unsigned int
        case 135: // float (templates store lengths in single precision)
            return skip(4);
        case 4: // 64-bit int
        case 5: // unsigned 64-bit int
        case 6: // double
            return skip(8);
        case 8: // map of strings to values
            return elementsFit([this, depth] { return stringFits() && variantFits(depth + 1); });
        case 9: // list of values
            return elementsFit([this, depth] { return variantFits(depth + 1); });
        case 11: // list of strings
            return elementsFit([this] { return stringFits(); });
        case 12: // bytes
            return stringFits();
        default:
            return false;
        }
    }

private:
    // A count, then as many elements: each takes four bytes at least, so a
    // count beyond what follows fails before its elements are walked.
    template<typename ElementFits>
    bool elementsFit(ElementFits elementFits)
    {
        const std::optional<quint32> count = number();
        if (!count || *count > (_text.size() - _at) / 4)
            return false;
        for (quint32 n = 0; n < *count; ++n) {
            if (!elementFits())
                return false;
        }
        return true;
    }

    // A string or byte array: its length in bytes (all ones for none), then
    // the bytes.
    bool stringFits()
    {
        const std::optional<quint32> length = number();
        return length && (*length == 0xffffffffu || skip(*length));
    }

    std::optional<quint32> number()
    {
        quint32 value = 0;
        for (int n = 0; n < 4; ++n) {
            const std::optional<quint8> next = byte();
            if (!next)
                return std::nullopt;
            value = (value << 8) | *next;
        }
        return value;
    }

    bool skip(quint64 count)
    {
        if (count > _text.size() - _at)
            return false;
        for (quint64 n = 0; n < count; ++n) {
            if (!byte())
                return false;
        }
        return true;
    }

    // QSettings hands the value's characters to the stream as Latin-1.
    std::optional<quint8> byte()
    {
        if (_at >= _text.size() || _text[_at].value == undecodedByte)
            return std::nullopt;
        const int value = _text[_at++].value;
        return quint8(value > 0xff ? '?' : value);
    }

    const std::vector<DecodedChar> &_text;
    std::size_t _at;
};

// Where the decoded text matching `prefix` at `at` ends, or nothing. Bytes
// QSettings decodes as UTF-8 are passed over: a byte-order mark may come to
// nothing there.
std::optional<std::size_t> afterPrefix(const std::vector<DecodedChar> &text, std::size_t at, QLatin1StringView prefix)
{
    for (const char expected : prefix) {
        while (at < text.size() && text[at].value == undecodedByte)
            ++at;
        if (at == text.size() || text[at].value != expected)
            return std::nullopt;
        ++at;
    }
    return at;
}

// Whether a value may begin at `at`: after "=" (or "," in a list of values)
// and the spaces QSettings passes over there (or bytes that may come to
// nothing).
bool mayStartValue(const std::vector<DecodedChar> &text, std::size_t at)
{
    while (at > 0 && (text[at - 1].value == ' ' || text[at - 1].value == '\t' || text[at - 1].value == undecodedByte))
        --at;
    return at > 0 && (text[at - 1].value == '=' || text[at - 1].value == ',');
}

Error damaged(const QByteArray &ini, qsizetype offset, const char *what)
{
    const qsizetype line = ini.first(offset).count('\n') + 1;
    return Error{QStringLiteral("folvio.settings"), 1,
        QStringLiteral("line %1 holds %2").arg(line).arg(QLatin1StringView(what))};
}

} // namespace

Result<void> checkSettingsFile(const QByteArray &ini)
{
    static constexpr QLatin1StringView variantPrefix("@Variant(");
    static constexpr QLatin1StringView datePrefix("@DateTime(");
    const std::vector<DecodedChar> text = decodeAsValue(ini);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at].value != '@' || !mayStartValue(text, at))
            continue;
        if (afterPrefix(text, at, datePrefix))
            return damaged(ini, text[at].offset, "a stored date, which Folvio never writes");
        const std::optional<std::size_t> payload = afterPrefix(text, at, variantPrefix);
        if (payload && !SerialisedValueCheck(text, *payload).variantFits(0))
            return damaged(ini, text[at].offset, "a stored value that is damaged or of a kind Folvio never writes");
    }
    return ResultOk();
}

} // namespace platform
