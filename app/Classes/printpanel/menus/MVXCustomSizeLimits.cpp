/*
 * Checks a typed width or height against the limits and words the refusal. Each check tests the
 * lower limit first, so a missing value or NaN gets the minimum message, and then the upper one; a
 * value equal to a limit passes. Page messages name width and height together, whichever field was
 * refused, while a roll width gets a message about the width alone.
 */
#include "MVXCustomSizeLimits.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

QString message(const char *text)
{
    return QCoreApplication::translate("MVXCustomSizeLimits", text);
}

} // namespace

std::optional<QString> MVXCustomSizeLimits::widthError(std::optional<double> value, bool roll,
                                                       const QString &unitLabel) const
{
    // NaN needs its own test: it compares false with both limits and would otherwise pass as
    // valid.
    if (!value || std::isnan(*value) || *value < minWidth) {
        if (roll)
            return message("The minimum roll width for this paper source is %1 %2.")
                .arg(formattedSizeComponent(minWidth), unitLabel);
        return minimumPageSizeMessage(unitLabel);
    }
    if (*value > maxWidth) {
        if (roll)
            return message("The maximum roll width for this paper source is %1 %2.")
                .arg(formattedSizeComponent(maxWidth), unitLabel);
        return maximumPageSizeMessage(unitLabel);
    }
    return std::nullopt;
}

std::optional<QString> MVXCustomSizeLimits::heightError(std::optional<double> value, const QString &unitLabel) const
{
    if (!value || std::isnan(*value) || *value < minHeight)
        return minimumPageSizeMessage(unitLabel);
    if (*value > maxHeight)
        return maximumPageSizeMessage(unitLabel);
    return std::nullopt;
}

QString MVXCustomSizeLimits::minimumPageSizeMessage(const QString &unitLabel) const
{
    return message("The minimum page size for this paper source is %1 x %2 %3.")
        .arg(formattedSizeComponent(minWidth), formattedSizeComponent(minHeight), unitLabel);
}

QString MVXCustomSizeLimits::maximumPageSizeMessage(const QString &unitLabel) const
{
    return message("The maximum page size for this paper source is %1 x %2 %3.")
        .arg(formattedSizeComponent(maxWidth), formattedSizeComponent(maxHeight), unitLabel);
}

QString MVXCustomSizeLimits::formattedSizeComponent(double value)
{
    // Rounding first lets the whole-number test see what will be shown: 8.268 becomes 8.3 and
    // keeps one digit, 9.96 becomes 10 and loses its fraction.
    const double tenths = std::round(value * 10.0) / 10.0;
    return QLocale().toString(tenths, 'f', tenths == std::trunc(tenths) ? 0 : 1);
}
