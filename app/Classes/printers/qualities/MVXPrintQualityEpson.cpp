/*
 * Answers for a print quality from its media dictionary, reading it anew on each call; only the
 * capitalized name is worked out once, at construction. Numbers pass through unsignedValue(),
 * directly or by way of a nested map, so missing and negative entries both read as 0. The
 * finest-details check compares the doubled source resolution with the print resolution.
 */
#include "MVXPrintQualityEpson.h"

#include "printers/definitions/MVXXmlValue.h"

#include <QVariantList>

namespace {

QString capitalized(const QString &text)
{
    // Lowering everything first lets "HIGH SPEED" become "High Speed".
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            // Cleared by any character that is not a space, so a hyphen starts no new word:
            // "super-fine" becomes "Super-fine".
            wordStart = false;
        }
    }
    return result;
}

// Numbers of media XML are 32-bit integers; a negative one means nothing
// here and reads as 0 rather than as a huge unsigned value.
quint64 unsignedValue(const QVariant &value)
{
    return quint64(std::max<qint64>(0, value.toLongLong()));
}

} // namespace

MVXPrintQualityEpson::MVXPrintQualityEpson(const QVariantMap &dictionary)
    : _dictionary(dictionary), _name(capitalized(dictionary.value(QStringLiteral("name")).toString()))
{
}

quint64 MVXPrintQualityEpson::number(const QString &key) const
{
    return unsignedValue(_dictionary.value(key));
}

quint64 MVXPrintQualityEpson::nestedNumber(const QString &key, const QString &inner) const
{
    // When the outer key is missing or holds no map, the lookup runs on an empty map and gives 0.
    return unsignedValue(_dictionary.value(key).toMap().value(inner));
}

quint64 MVXPrintQualityEpson::horizontalOutputResolution() const
{
    return nestedNumber(QStringLiteral("print-resolution"), QStringLiteral("print_resolution_horizontal"));
}

quint64 MVXPrintQualityEpson::verticalOutputResolution() const
{
    return nestedNumber(QStringLiteral("print-resolution"), QStringLiteral("print_resolution_vertical"));
}

QSizeF MVXPrintQualityEpson::inputResolutionForDetailSetting(bool finest) const
{
    // The doubling is not capped here; allowsFinestDetails() tells whether the printer resolution
    // can carry it.
    const double factor = finest ? 2.0 : 1.0;
    return QSizeF(
        factor * double(nestedNumber(QStringLiteral("source-resolution"), QStringLiteral("source_resolution_horizontal"))),
        factor * double(nestedNumber(QStringLiteral("source-resolution"), QStringLiteral("source_resolution_vertical"))));
}

bool MVXPrintQualityEpson::allowsFinestDetails() const
{
    const QSizeF finest = inputResolutionForDetailSetting(true);
    // Both directions must fit. A 360 x 360 source doubles to 720 x 720 and fits a 1440 x 720
    // print; a 720 x 720 source doubles to 1440 x 1440 and fails on the height.
    return finest.width() <= double(horizontalOutputResolution()) &&
           finest.height() <= double(verticalOutputResolution());
}

QUrl MVXPrintQualityEpson::iccProfileUrlForInkSetName(const QString &inkSetName) const
{
    // Without this check an empty name would match an entry that lacks "ink-set", since that also
    // reads as an empty string.
    if (inkSetName.isEmpty())
        return {};
    const QVariantList profiles = _dictionary.value(QStringLiteral("color-profiles")).toList();
    for (const QVariant &profile : profiles) {
        const QVariantMap entry = profile.toMap();
        // The match is exact, including case, and the first entry wins even when its URL is empty.
        if (entry.value(QStringLiteral("ink-set")).toString() == inkSetName)
            return entry.value(QStringLiteral("url")).toUrl();
    }
    return {};
}

quint64 MVXPrintQualityEpson::microWeaveFlags() const
{
    const QVariantMap microweave = _dictionary.value(QStringLiteral("microweave")).toMap();
    // Each switch owns one bit, so they combine freely: "mw" and "hs" on with "sp" off gives 5.
    quint64 flags = 0;
    if (MVXXmlValue::boolean(microweave.value(QStringLiteral("mw")).toString()))
        flags |= 1;
    if (MVXXmlValue::boolean(microweave.value(QStringLiteral("sp")).toString()))
        flags |= 2;
    if (MVXXmlValue::boolean(microweave.value(QStringLiteral("hs")).toString()))
        flags |= 4;
    return flags;
}

quint64 MVXPrintQualityEpson::bitsPerColor() const
{
    return number(QStringLiteral("bits-per-color"));
}

quint64 MVXPrintQualityEpson::numPrintPasses() const
{
    return number(QStringLiteral("num-print-passes"));
}

quint64 MVXPrintQualityEpson::halftoneType() const
{
    return number(QStringLiteral("halftone-type"));
}

quint64 MVXPrintQualityEpson::canonProPrintQuality() const
{
    return number(QStringLiteral("print-quality"));
}

quint64 MVXPrintQualityEpson::canonProBitDepth() const
{
    // As with the other numbers, a result of 0 does not tell a missing entry from a written 0.
    return number(QStringLiteral("bit-depth"));
}
