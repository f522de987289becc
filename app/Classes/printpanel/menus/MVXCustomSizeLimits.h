#pragma once

#include <QString>

#include <optional>

// The limits of a paper source for sizes the user types, in the user's unit
// (inches or centimetres), and the checks of the two custom fields with the
// message that tells the user why a value is refused. Any thread.
struct MVXCustomSizeLimits
{
    double minWidth = 0;
    double maxWidth = 0;
    double minHeight = 0;
    double maxHeight = 0;

    // Why the width `value` may not be stored (a missing value counts as too
    // small); nullopt when it may. `unitLabel` is "in" or "cm"; a roll
    // source speaks of roll widths.
    std::optional<QString> widthError(std::optional<double> value, bool roll, const QString &unitLabel) const;
    std::optional<QString> heightError(std::optional<double> value, const QString &unitLabel) const;

    // A limit as the messages show it: the user's locale, at most one
    // fraction digit ("8.9", "10", "1,500").
    static QString formattedSizeComponent(double value);

private:
    QString minimumPageSizeMessage(const QString &unitLabel) const;
    QString maximumPageSizeMessage(const QString &unitLabel) const;
};
