#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

// Colour probes on widgets rendered offscreen.
namespace Probes {

// `widget` as it paints itself, over its palette's window colour.
inline QImage rendered(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// `widget` painted over an image filled with `under`, without a background
// of its own: what it leaves alone keeps `under`.
inline QImage renderedOver(QWidget &widget, const QColor &under)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(under);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Each channel within `tolerance` of the expected colour.
inline ::testing::AssertionResult near(QRgb actual, const QColor &expected, int tolerance = 3)
{
    const QRgb e = expected.rgba();
    const int channels[][2] = {{qRed(actual), qRed(e)},
                               {qGreen(actual), qGreen(e)},
                               {qBlue(actual), qBlue(e)},
                               {qAlpha(actual), qAlpha(e)}};
    for (const auto &c : channels)
        if (std::abs(c[0] - c[1]) > tolerance)
            return ::testing::AssertionFailure() << QColor::fromRgba(actual).name(QColor::HexArgb).toStdString()
                                                 << " is not " << expected.name(QColor::HexArgb).toStdString();
    return ::testing::AssertionSuccess();
}

inline int grey(QRgb pixel)
{
    return qGray(pixel);
}

} // namespace Probes
