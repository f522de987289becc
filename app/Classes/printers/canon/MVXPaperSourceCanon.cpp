/*
 * Describes one paper source of a Canon model, identified by its source bit. The constructor
 * copies limits, margins and roll widths out of the handle, so later questions need no library
 * call and the handle need not stay alive. Names come from a table searched by bit, and the margin
 * getters share one conversion from tenths of a millimetre that also reorders the sides.
 */
#include "MVXPaperSourceCanon.h"

#include <QCoreApplication>

namespace {

// One row of the lookup from source bits to names. The name is the stored, untranslated key; the
// display name is translated only when asked for.
struct SourceKind
{
    quint16 mask;
    const char *name;
    const char *displayName;
};
// Each cassette has a name and title of its own: a document stores its
// source by name, and the job goes to the tray of the source the name finds.
// The first keeps the name all cassettes once shared.
constexpr SourceKind kKinds[] = {
    {MVXPaperSourceCanon::rollMask, "Roll", QT_TRANSLATE_NOOP("Printing", "Roll")},
    {MVXPaperSourceCanon::sheetManualTopMask, "SheetManualTop", QT_TRANSLATE_NOOP("Printing", "Cut Sheet (Manually Top)")},
    {MVXPaperSourceCanon::sheetManualFrontMask, "SheetManualFront",
     QT_TRANSLATE_NOOP("Printing", "Cut Sheet (Manually Front)")},
    {0x0002, "SheetCassette", QT_TRANSLATE_NOOP("Printing", "Cut Sheet (Cassette 1)")},
    {0x0004, "SheetCassette2", QT_TRANSLATE_NOOP("Printing", "Cut Sheet (Cassette 2)")},
    {0x0008, "SheetCassette3", QT_TRANSLATE_NOOP("Printing", "Cut Sheet (Cassette 3)")},
};
// Keeps the three cassette rows in step with the public mask: changing one without the other stops
// the build.
static_assert((0x0002 | 0x0004 | 0x0008) == MVXPaperSourceCanon::sheetCassetteMask);

const SourceKind *kindOf(quint16 bit)
{
    for (const SourceKind &kind : kKinds) {
        // One shared bit is enough, so 0x0200 finds the roll row through its mask 0x0E00. A bit in
        // no mask gives nullptr, which the callers turn into "Unknown".
        if (kind.mask & bit)
            return &kind;
    }
    return nullptr;
}

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

} // namespace

MVXPaperSourceCanon::MVXPaperSourceCanon(quint16 sourceBit, const MVXCanonHandle &handle) : _sourceBit(sourceBit)
{
    // If the limits cannot be read, _limits keeps its default sizes, which Qt counts as invalid.
    if (const std::optional<MVXCanonHandle::SizeLimits> limits = handle.mediaSource(sourceBit))
        _limits = *limits;
    _margins = handle.marginsForSource(sourceBit);
    // A sheet source skips these calls and keeps empty width lists and zero borderless margins,
    // which is why it never allows borderless printing.
    if (isRollBased()) {
        _rollWidths = handle.rollWidths().value_or(QList<std::shared_ptr<MVXPageSize>>());
        _borderlessRollWidths = handle.borderlessRollWidths().value_or(QList<std::shared_ptr<MVXPageSize>>());
        _borderlessMargins = handle.borderlessMarginsForSource(sourceBit);
    }
}

QString MVXPaperSourceCanon::name() const
{
    const SourceKind *kind = kindOf(_sourceBit);
    return kind ? QLatin1String(kind->name) : QStringLiteral("Unknown");
}

QString MVXPaperSourceCanon::descriptiveName() const
{
    const SourceKind *kind = kindOf(_sourceBit);
    return kind ? QCoreApplication::translate("Printing", kind->displayName) : QStringLiteral("Unknown");
}

QString MVXPaperSourceCanon::type() const
{
    return (_sourceBit & rollMask) ? QStringLiteral("roll") : QStringLiteral("sheet");
}

QSizeF MVXPaperSourceCanon::minimumPageSizeMM() const
{
    return QSizeF(_limits.minimum) / 10.0;
}

QSizeF MVXPaperSourceCanon::maximumPageSizeMM() const
{
    return QSizeF(_limits.maximum) / 10.0;
}

QList<std::shared_ptr<MVXPageSize>> MVXPaperSourceCanon::allowedRollWidths(bool borderless) const
{
    return borderless ? _borderlessRollWidths : _rollWidths;
}

MVXMargins MVXPaperSourceCanon::scaledMargins(bool borderless, double factor) const
{
    const MVXCanonHandle::Margins &tenths = borderless ? _borderlessMargins : _margins;
    const auto scaled = [factor](qint16 value) { return value / 10.0 * factor; };
    // The library's order is left, right, top, bottom.
    return {scaled(tenths[2]), scaled(tenths[0]), scaled(tenths[3]), scaled(tenths[1])};
}

MVXMargins MVXPaperSourceCanon::marginMillimeters(bool borderless) const
{
    return scaledMargins(borderless, 1.0);
}

MVXMargins MVXPaperSourceCanon::marginInches(bool borderless) const
{
    return scaledMargins(borderless, 1.0 / kMillimetresPerInch);
}

MVXMargins MVXPaperSourceCanon::marginPoints(bool borderless) const
{
    return scaledMargins(borderless, kPointsPerMillimetre);
}

MVXDotMargins MVXPaperSourceCanon::marginDots(const QSize &resolution, bool borderless) const
{
    const MVXMargins mm = marginMillimeters(borderless);
    // The cast drops the fraction: 5 mm at 600 dpi is 118.11 and becomes 118. Top and bottom use
    // the vertical resolution, left and right the horizontal one.
    const auto dots = [](double millimetres, int dpi) { return qint64(millimetres * dpi / kMillimetresPerInch); };
    return {dots(mm.top, resolution.height()), dots(mm.left, resolution.width()), dots(mm.bottom, resolution.height()),
            dots(mm.right, resolution.width())};
}

quint64 MVXPaperSourceCanon::hash() const
{
    // Uses just the fields operator== compares, so equal sources hash alike. The cast through
    // quint16 keeps a negative margin from filling the upper 48 bits with ones.
    quint64 value = _sourceBit;
    for (const qint16 margin : _margins)
        value ^= quint64(quint16(margin));
    return value;
}
