#pragma once

#include <QRectF>

#include <gtest/gtest.h>

// Expects two rectangles to agree within `tolerance` points (by default the rounding of the
// canvas geometry).
inline void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-4)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}
