/*
 * Judges address text in two steps: whether it can still grow into an address, and whether it
 * already is one. validate runs the first test to refuse text and the second to tell finished from
 * unfinished. Both read numbers through leadingNumber, whose cap keeps long input within range.
 */
#include "MVXipAddressFormatter.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int kMaxGroup = 255;
constexpr int kMaxPort = 65535;

// The number written by the leading digits of `text` (none: 0), capped one
// above `limit` so that long runs of digits cannot overflow.
int leadingNumber(QStringView text, int limit)
{
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        // With limit 255, "2560" goes 2, 25, 256 and stays at 256, which callers see as too large.
        value = std::min(value * 10 + c.digitValue(), limit + 1);
    }
    return value;
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

bool MVXipAddressFormatter::isPartialStringValid(const QString &text)
{
    static const QString allowed = QStringLiteral(".1234567890:");
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return allowed.contains(c); }))
        return false;
    // A trailing dot passes here, since "192." is a normal stage of typing.
    if (text.count(QLatin1Char('.')) > 3 || text.startsWith(QLatin1Char('.')) || text.contains(QLatin1String("..")))
        return false;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 2)
        return false;
    if (parts.size() == 2 && leadingNumber(parts.at(1), kMaxPort) > kMaxPort)
        return false;
    const QStringList groups = parts.first().split(QLatin1Char('.'));
    return std::all_of(groups.begin(), groups.end(),
                       [](const QString &group) { return leadingNumber(group, kMaxGroup) <= kMaxGroup; });
}

bool MVXipAddressFormatter::isCompleteAddress(const QString &text)
{
    if (!isPartialStringValid(text))
        return false;
    const QStringList parts = text.split(QLatin1Char(':'));
    const QStringList groups = parts.first().split(QLatin1Char('.'));
    // Rules out the empty groups that the partial check reads as 0, as in "192.168.1.".
    if (groups.size() != 4 || !std::all_of(groups.begin(), groups.end(), isDigits))
        return false;
    return parts.size() == 1 || (isDigits(parts.at(1)) && leadingNumber(parts.at(1), kMaxPort) >= 1);
}

QValidator::State MVXipAddressFormatter::validate(QString &input, int &) const
{
    if (!isPartialStringValid(input))
        return Invalid;
    return isCompleteAddress(input) ? Acceptable : Intermediate;
}
