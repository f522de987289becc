#include "window/mainwindow/MVXSavedWindowFrame.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace MVXSavedWindowFrame {

QString text(const QRect &frame)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

QRect parse(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*,\s*\{\s*([^,{}\s]+)\s*,\s*([^,{}\s]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    int values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        const double value = match.captured(index + 1).toDouble(&ok);
        // Beyond any screen: not a frame this window saved.
        if (!ok || !std::isfinite(value) || std::abs(value) > 1e6)
            return {};
        values[index] = int(std::lround(value));
    }
    if (values[2] < 0 || values[3] < 0)
        return {};
    return QRect(values[0], values[1], values[2], values[3]);
}

namespace {

// The start of a length `length` placed at `start` on the line from `low`
// of length `room`: wholly inside, or at `low` when it does not fit.
int keptInside(int start, int length, int low, int room)
{
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QRect restored(const QRect &frame, const QRect &screen, const QSize &minimum)
{
    int width = frame.width();
    int height = frame.height();
    if (!screen.isEmpty()) {
        if (width > screen.width())
            width = int(std::lround(screen.width() * 0.9));
        if (height > screen.height())
            height = int(std::lround(screen.height() * 0.9));
    }
    width = std::max(width, minimum.width());
    height = std::max(height, minimum.height());
    if (screen.isEmpty())
        return QRect(frame.x(), frame.y(), width, height);
    return QRect(keptInside(frame.x(), width, screen.x(), screen.width()),
                 keptInside(frame.y(), height, screen.y(), screen.height()), width, height);
}

} // namespace MVXSavedWindowFrame
