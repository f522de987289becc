/*
 * Answers for a paper source straight from its definition dictionary on each call, keeping no
 * derived values. Single-precision centimetres first go back to their written decimal and are
 * converted only then. The margins in millimetres, inches, points and dots all start from the four
 * numbers marginDecimalCentimeters() picks, so they agree on the entry used. The page limits go
 * through tenthMillimetres() instead and read the default entry alone.
 */
#include "MVXPaperSourceEpson.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/definitions/MVXXmlValue.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kPointsPerCentimetre = 72.0 / 2.54;
// Products that are whole in decimal may land a hair below in binary.
constexpr double kDecimalSlack = 1e-9;

// A definition number at the decimal it was written as: the shortest text
// that reads back as the same single-precision value.
double decimal(const QVariant &value)
{
    // The narrowing to float matters: 0.3 kept as the double 0.30000001192 would print all those
    // digits, while as a float it prints "0.3". A missing value reads as 0.
    const float number = value.toFloat();
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    double parsed = 0.0;
    // to_chars() writes no terminating zero, so the end it returned bounds the parse.
    std::from_chars(text, result.ptr, parsed);
    return parsed;
}

MVXMargins marginsOf(const QVariantMap &margins)
{
    return {decimal(margins.value(QStringLiteral("top"))), decimal(margins.value(QStringLiteral("left"))),
            decimal(margins.value(QStringLiteral("bottom"))), decimal(margins.value(QStringLiteral("right")))};
}

// Decimal products (0.3 cm is 3 mm) without binary noise.
double product(double value, double factor)
{
    // Snaps to the nearest multiple of 1e-9, so 1.1 * 10, which lands just above 11 in binary,
    // comes out as 11.
    return std::round(value * factor / kDecimalSlack) * kDecimalSlack;
}

MVXMargins scaled(const MVXMargins &margins, double factor)
{
    return {product(margins.top, factor), product(margins.left, factor), product(margins.bottom, factor),
            product(margins.right, factor)};
}

// Millimetres at 0.1 mm: a limit of 32.9 cm is 329 mm, not a float's 329.00001.
double tenthMillimetres(const QVariant &centimetres)
{
    // Centimetres times 100 are tenths of a millimetre: 8.89 gives 889, then 88.9. Rounding here
    // keeps noise from pushing the callers' floor or ceil a whole millimetre too far.
    return std::round(decimal(centimetres) * 100.0) / 10.0;
}

} // namespace

MVXPaperSourceEpson::MVXPaperSourceEpson(const QVariantMap &dictionary) : _dictionary(dictionary) {}

QString MVXPaperSourceEpson::name() const
{
    return _dictionary.value(QStringLiteral("name")).toString();
}

QString MVXPaperSourceEpson::descriptiveName() const
{
    const QString text = _dictionary.value(QStringLiteral("descriptive-name")).toString();
    return text.isEmpty() ? text : QCoreApplication::translate("Printing", text.toUtf8().constData());
}

QString MVXPaperSourceEpson::type() const
{
    return _dictionary.value(QStringLiteral("type")).toString();
}

bool MVXPaperSourceEpson::allowsBorderless() const
{
    // The key alone decides, whatever the entry holds.
    return _dictionary.contains(QStringLiteral("borderless"));
}

bool MVXPaperSourceEpson::hasCutter() const
{
    const QVariant cutter = _dictionary.value(QStringLiteral("cutter"));
    // Only a missing key falls back to the type, so a roll unit can be declared without a cutter.
    return cutter.isValid() ? MVXXmlValue::boolean(cutter.toString()) : isRollBased();
}

QVariantMap MVXPaperSourceEpson::entry(bool borderless) const
{
    // A missing entry becomes an empty map, from which the callers read zeros and empty lists.
    return _dictionary.value(borderless ? QStringLiteral("borderless") : QStringLiteral("default")).toMap();
}

quint64 MVXPaperSourceEpson::paperSourceID(bool borderless) const
{
    // A negative id is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned number.
    return quint64(std::max(0, entry(borderless).value(QStringLiteral("paper-source-id")).toInt()));
}

QSizeF MVXPaperSourceEpson::minimumPageSizeMM() const
{
    const QVariantMap defaults = entry(false);
    // Rounding down here and up in the maximum only ever widens the range: 88.9 mm becomes 88 as a
    // minimum and 89 as a maximum.
    return QSizeF(std::floor(tenthMillimetres(defaults.value("allowed-width").toMap().value("min"))),
                  std::floor(tenthMillimetres(defaults.value("allowed-length").toMap().value("min"))));
}

QSizeF MVXPaperSourceEpson::maximumPageSizeMM() const
{
    const QVariantMap defaults = entry(false);
    // A missing "max" reads as 0, not as unbounded, and allowsPageSize() then refuses every page
    // of positive size.
    return QSizeF(std::ceil(tenthMillimetres(defaults.value("allowed-width").toMap().value("max"))),
                  std::ceil(tenthMillimetres(defaults.value("allowed-length").toMap().value("max"))));
}

QList<std::shared_ptr<MVXPageSize>> MVXPaperSourceEpson::allowedRollWidths(bool) const
{
    QList<std::shared_ptr<MVXPageSize>> widths;
    // Centimetres become millimetres: 43.2 gives 432. Without a borderless entry the list stays
    // empty.
    for (const QVariant &width : entry(true).value(QStringLiteral("allowed-distinct-widths")).toList())
        widths.append(MVXPageSize::initWithRollWidthCustom(decimal(width) * 10.0, false));
    return widths;
}

MVXMargins MVXPaperSourceEpson::marginDecimalCentimeters(bool borderless) const
{
    if (borderless) {
        // The first extension named "largest" ends the search; if it carries no margins the result
        // is zeros, not the default entry's.
        for (const QVariant &extension : entry(true).value(QStringLiteral("extensions")).toList()) {
            const QVariantMap map = extension.toMap();
            if (map.value(QStringLiteral("name")).toString() == u"largest")
                return marginsOf(map.value(QStringLiteral("margins")).toMap());
        }
    }
    return marginsOf(entry(false).value(QStringLiteral("margins")).toMap());
}

MVXMargins MVXPaperSourceEpson::marginExtentsDecimalCentimeters(bool borderless) const
{
    // Unlike the margins, the extents have no fallback: without a borderless entry they are all 0.
    return marginsOf(entry(borderless).value(QStringLiteral("margins-extents")).toMap());
}

MVXMargins MVXPaperSourceEpson::marginMillimeters(bool borderless) const
{
    return scaled(marginDecimalCentimeters(borderless), 10.0);
}

MVXMargins MVXPaperSourceEpson::marginInches(bool borderless) const
{
    return scaled(marginDecimalCentimeters(borderless), 1.0 / kCentimetresPerInch);
}

MVXMargins MVXPaperSourceEpson::marginPoints(bool borderless) const
{
    // For example, a margin of 0.3 cm is 8.503937008 points.
    return scaled(marginDecimalCentimeters(borderless), kPointsPerCentimetre);
}

MVXMargins MVXPaperSourceEpson::marginExtentsPoints(bool borderless) const
{
    return scaled(marginExtentsDecimalCentimeters(borderless), kPointsPerCentimetre);
}

MVXDotMargins MVXPaperSourceEpson::marginDots(const QSize &resolution, bool borderless) const
{
    const MVXMargins cm = marginDecimalCentimeters(borderless);
    const auto dots = [](double centimetres, int dpi) {
        // The slack is added before rounding down: 0.254 cm at 360 dpi is 36 dots, and a quotient
        // a hair below that would otherwise lose a dot.
        return qint64(std::floor(centimetres * dpi / kCentimetresPerInch + kDecimalSlack));
    };
    // Top and bottom run along the vertical resolution, left and right along the horizontal one;
    // the two can differ.
    return {dots(cm.top, resolution.height()), dots(cm.left, resolution.width()), dots(cm.bottom, resolution.height()),
            dots(cm.right, resolution.width())};
}
