/*
 * Turns a subview's frame into one comma-separated text and back; parse reads just the four
 * numbers, so a caller that needs the collapsed mark looks at the text itself.
 */
#include "panels/split/MVXSavedSplitFrame.h"

#include <QStringList>

#include <array>
#include <cmath>

std::optional<QRectF> MVXSavedSplitFrame::parse(const QString &entry)
{
    const QStringList fields = entry.split(QLatin1Char(','));
    if (fields.size() < 4)
        return std::nullopt;
    std::array<double, 4> numbers{};
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        bool ok = false;
        numbers[index] = fields[qsizetype(index)].trimmed().toFloat(&ok);
        // toFloat takes "nan" and "inf" as valid numbers, hence the separate finite check.
        if (!ok || !std::isfinite(numbers[index]))
            return std::nullopt;
    }
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString MVXSavedSplitFrame::format(const QRectF &frame, bool collapsed)
{
    return QString::asprintf("%f, %f, %f, %f, %s", frame.x(), frame.y(), frame.width(), frame.height(),
                             collapsed ? "YES" : "NO");
}
