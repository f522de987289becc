#pragma once

#include <QString>

// How a benchmark's figure grows with the size of its work: the exponent k of
// figure ∝ size^k between successive sizes of one series (1: linear, 2:
// quadratic). Benchmarks record a figure per size, smallest size first, and
// print the exponent beside it.
namespace Growth {

// Records `figure` at `size` in `series` (e.g. "pack A4 25 sizes time") and
// answers its exponent over the next smaller size recorded in the same series;
// NaN when there is none or either figure is not positive.
double exponent(const QString &series, double size, double figure);

} // namespace Growth
