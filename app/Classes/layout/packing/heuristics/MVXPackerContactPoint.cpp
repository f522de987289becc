/*
 * Scores a placement by how much of the item's outline touches the bin or placed items, and keeps
 * the highest score. The contacts come from binArray(), so each placed item must be recorded with
 * addItemToBin() before the next pick. resetScore() must run before the first pick as well,
 * because no score is higher than the infinity that _score1 starts with.
 */
#include "MVXPackerContactPoint.h"

#include <algorithm>

namespace {

// Length shared by the intervals [a1, a2] and [b1, b2]; 0 when they only touch.
double edgeOverlapLength(double a1, double a2, double b1, double b2)
{
    // Without this test, intervals that lie apart would give a negative length and lower the
    // score.
    if (a2 < b1 || b2 < a1)
        return 0.0;
    return std::min(a2, b2) - std::max(a1, b1);
}

} // namespace

void MVXPackerContactPoint::resetScore()
{
    // Contact scores start at 0, so -1 lets even a placement that touches nothing win first.
    _score1 = -1.0;
}

bool MVXPackerContactPoint::doesItemFitBetterInRectangle(const QSizeF &size, const QRectF &freeRect)
{
    const double score = contactPointScoreNodeSize(freeRect.topLeft(), size);
    if (!(score > _score1)) {
        _tied = _tied || score == _score1;
        return false;
    }
    _score1 = score;
    return true;
}

double MVXPackerContactPoint::contactPointScoreNodeSize(const QPointF &origin, const QSizeF &size) const
{
    const double x = origin.x();
    const double y = origin.y();
    const double w = size.width();
    const double h = size.height();
    // An item of 30 x 20 at the origin of an empty 100 x 100 bin scores 20 + 30 = 50; a placed
    // rectangle of 10 x 15 at (30, 0) adds 15.
    double score = 0.0;
    if (x == 0.0 || x + w == binSize().width())
        score += h;
    if (y == 0.0 || y + h == binSize().height())
        score += w;
    for (const QRectF &r : binArray()) {
        if (r.x() == x + w || r.x() + r.width() == x)
            score += edgeOverlapLength(r.y(), r.y() + r.height(), y, y + h);
        if (r.y() == y + h || r.y() + r.height() == y)
            score += edgeOverlapLength(r.x(), r.x() + r.width(), x, x + w);
    }
    return score;
}
