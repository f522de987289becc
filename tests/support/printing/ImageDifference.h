#pragma once

#include <QImage>

// The largest difference of any colour channel of any pixel of `a` and `b`;
// -1 when their sizes differ.
int largestDifference(const QImage &a, const QImage &b);
