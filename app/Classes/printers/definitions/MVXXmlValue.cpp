/*
 * Reads numbers and flags by scanning from the front and stopping at the first character that does
 * not fit, so bad input yields a fallback value and not an error. The decimal and boolean readers
 * start with afterSign(), which separates the sign from the digits. The hexadecimal readers take
 * no sign and share readHex(), whose count of used characters lets the list reader move on.
 */
#include "MVXXmlValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

QStringView skipBlanks(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, for which subtracting
// '0' would give wrong values.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexDigit(QChar c)
{
    if (isDigit(c))
        return c.unicode() - '0';
    const char16_t lower = c.toLower().unicode();
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

// Reads one hexadecimal number at the start of `text`; `used` is how many
// characters it took (0 when it did not read).
std::optional<quint32> readHex(QStringView text, qsizetype *used)
{
    qsizetype pos = 0;
    // The prefix is skipped only when a digit follows it. "0x1F" gives 31, while "0xg" reads as
    // the single digit 0 with one character used.
    if (text.size() >= 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')) && text.size() > 2 &&
        hexDigit(text.at(2)) >= 0)
        pos = 2;
    quint64 value = 0;
    const qsizetype first = pos;
    while (pos < text.size() && hexDigit(text.at(pos)) >= 0) {
        // Clamping at each step keeps the 64-bit sum from overflowing however many digits follow:
        // "1FFFFFFFF" gives 4294967295.
        value = std::min<quint64>(value * 16 + quint64(hexDigit(text.at(pos))), std::numeric_limits<quint32>::max());
        ++pos;
    }
    *used = pos;
    if (pos == first)
        return std::nullopt;
    return quint32(value);
}

} // namespace

// Blanks after the sign are not skipped and a second sign stays in the text, so "- 5" and "--5"
// both read as 0 in the numeric callers.
QStringView MVXXmlValue::afterSign(QStringView text, bool *negative)
{
    text = skipBlanks(text);
    *negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        *negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    return text;
}

float MVXXmlValue::number(QStringView text)
{
    bool negative = false;
    const QStringView rest = afterSign(text, &negative);
    // Only the characters a plain decimal number can have, so "inf", "nan"
    // and hexadecimal floats do not read.
    qsizetype end = 0;
    // A sign is accepted only straight after an exponent letter: "1.5e-3mm" is cut to "1.5e-3".
    while (end < rest.size() && (isDigit(rest.at(end)) || rest.at(end) == QLatin1Char('.') ||
                                 rest.at(end) == QLatin1Char('e') || rest.at(end) == QLatin1Char('E') ||
                                 ((rest.at(end) == QLatin1Char('+') || rest.at(end) == QLatin1Char('-')) &&
                                  end > 0 && (rest.at(end - 1) == QLatin1Char('e') ||
                                              rest.at(end - 1) == QLatin1Char('E')))))
        ++end;
    const QByteArray latin = rest.left(end).toLatin1();
    float value = 0.0f;
    // from_chars ignores the locale, so the decimal separator is a dot whatever the user's
    // language.
    const auto result = std::from_chars(latin.constData(), latin.constData() + latin.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0f;
    return negative ? -value : value;
}

qint32 MVXXmlValue::integer(QStringView text)
{
    bool negative = false;
    const QStringView rest = afterSign(text, &negative);
    qint64 value = 0;
    // The cap of 2^32 lies outside the 32-bit range on both sides, so long input cannot overflow
    // and the clamp below still sees it as too large: "-9999999999" becomes -2147483648.
    for (qsizetype pos = 0; pos < rest.size() && isDigit(rest.at(pos)); ++pos)
        value = std::min<qint64>(value * 10 + (rest.at(pos).unicode() - '0'), qint64(1) << 32);
    value = negative ? -value : value;
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

bool MVXXmlValue::boolean(QStringView text)
{
    bool negative = false;
    QStringView rest = afterSign(text, &negative);
    // Only the first character after the zeros decides, so "0.5" is false because that character
    // is the dot.
    while (!rest.isEmpty() && rest.front() == QLatin1Char('0'))
        rest = rest.mid(1);
    if (rest.isEmpty())
        return false;
    const QChar first = rest.front();
    return first == QLatin1Char('Y') || first == QLatin1Char('y') || first == QLatin1Char('T') ||
           first == QLatin1Char('t') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
}

std::optional<quint32> MVXXmlValue::hexadecimal(QStringView text)
{
    qsizetype used = 0;
    return readHex(skipBlanks(text), &used);
}

QList<quint32> MVXXmlValue::hexadecimalList(QStringView text)
{
    QList<quint32> values;
    QStringView rest = skipBlanks(text);
    while (!rest.isEmpty()) {
        qsizetype used = 0;
        const std::optional<quint32> value = readHex(rest, &used);
        // A successful read uses at least one character, so the loop always advances. Items end at
        // the first non-hexadecimal character: "0A0B" is one value, 2571, and "1Fzz 2" gives only
        // 31.
        if (!value)
            break;
        values.append(*value);
        rest = skipBlanks(rest.mid(used));
    }
    return values;
}
