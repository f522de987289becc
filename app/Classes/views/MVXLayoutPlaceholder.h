#pragma once

#include <QRectF>
#include <QtGlobal>

// One placeholder rectangle of a page's layout, drawn on the empty page:
// where the layout would put the picture `imageIndex` (page coordinates,
// rotation in degrees about the rectangle's top-left corner).
struct MVXLayoutPlaceholder
{
    QRectF rect;
    double rotation = 0.0;
    quint64 imageIndex = 0;
    quint64 instanceCount = 0;

    friend bool operator==(const MVXLayoutPlaceholder &, const MVXLayoutPlaceholder &) = default;
};
