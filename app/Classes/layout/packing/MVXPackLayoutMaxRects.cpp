#include "MVXPackLayoutMaxRects.h"

#include <algorithm>

namespace {

// The area around a placed rectangle that must stay free: the rectangle
// grown by the padding on every side (a negative padding grows nothing).
struct KeepOut
{
    double left, top, right, bottom;

    KeepOut(const QRectF &placed, const QSizeF &padding)
        : left(placed.x() - std::max(padding.width(), 0.0)),
          top(placed.y() - std::max(padding.height(), 0.0)),
          right(placed.x() + placed.width() + std::max(padding.width(), 0.0)),
          bottom(placed.y() + placed.height() + std::max(padding.height(), 0.0))
    {
    }

    bool overlapsColumns(const QRectF &r) const { return left < r.x() + r.width() && right > r.x(); }
    bool overlapsRows(const QRectF &r) const { return top < r.y() + r.height() && bottom > r.y(); }
};

// Whether `outer` holds `inner`, edges included; an empty inner rectangle is held by nothing.
bool containsRect(const QRectF &outer, const QRectF &inner)
{
    return inner.width() > 0.0 && inner.height() > 0.0 && inner.x() >= outer.x() && inner.y() >= outer.y()
        && inner.x() + inner.width() <= outer.x() + outer.width()
        && inner.y() + inner.height() <= outer.y() + outer.height();
}

void appendPiece(std::vector<QRectF> &pieces, double x, double y, double width, double height)
{
    // Rounding may leave a sliver where the comparisons promised room; keep only real pieces.
    if (width > 0.0 && height > 0.0)
        pieces.emplace_back(x, y, width, height);
}

} // namespace

void MVXPackLayoutMaxRects::splitFreeNodeWithNodeAndPadding(const QRectF &freeRect, const QRectF &placed,
                                                            const QSizeF &padding, std::vector<QRectF> &pieces)
{
    const double fx = freeRect.x(), fy = freeRect.y(), fw = freeRect.width(), fh = freeRect.height();
    const double ux = placed.x(), uy = placed.y(), uw = placed.width(), uh = placed.height();
    const double ph = padding.width(), pv = padding.height();
    const KeepOut keepOut(placed, padding);

    if (keepOut.overlapsColumns(freeRect)) {
        if (uy > fy + pv && keepOut.top < fy + fh)
            appendPiece(pieces, fx, fy, fw, uy - fy - pv);
        if (fy + fh > uy + uh + pv)
            appendPiece(pieces, fx, uy + uh + pv, fw, fy + fh - (uy + uh + pv));
    }
    if (keepOut.overlapsRows(freeRect)) {
        if (ux > fx + ph && keepOut.left < fx + fw)
            appendPiece(pieces, fx, fy, ux - fx - ph, fh);
        if (fx + fw > ux + uw + ph)
            appendPiece(pieces, ux + uw + ph, fy, fx + fw - (ux + uw + ph), fh);
    }
}

void MVXPackLayoutMaxRects::splitFreeRectWithNodeAndPaddingUsingMethod(qsizetype, const QRectF &placed,
                                                                       const QSizeF &padding, MVXPackAlgorithmCode)
{
    // Every free rectangle that reaches into the keep-out area is replaced by
    // its pieces, which go to the end of the list in the order collected. A
    // free rectangle that ends exactly at the padding distance stays whole.
    const KeepOut keepOut(placed, padding);
    _pieces.clear();
    size_t kept = 0;
    for (size_t i = 0; i < _freeRectangles.size(); ++i) {
        const QRectF freeRect = _freeRectangles[i];
        if (keepOut.overlapsColumns(freeRect) && keepOut.overlapsRows(freeRect)) {
            splitFreeNodeWithNodeAndPadding(freeRect, placed, padding, _pieces);
            continue;
        }
        _freeRectangles[kept++] = freeRect;
    }
    _freeRectangles.resize(kept);
    _freeRectangles.insert(_freeRectangles.end(), _pieces.begin(), _pieces.end());
    pruneFreeRectanglesFrom(kept);
}

void MVXPackLayoutMaxRects::pruneFreeRectanglesFrom(size_t firstNew)
{
    const size_t count = _freeRectangles.size();
    if (count < 2)
        return;
    // Marks instead of erasing as we go: the same pairs meet in the same
    // order as with erasing, without moving the list at every removal.
    _removed.assign(count, false);
    for (size_t i = 0; i + 1 < count; ++i) {
        if (_removed[i])
            continue;
        for (size_t j = std::max(i + 1, firstNew); j < count; ++j) {
            if (_removed[j])
                continue;
            if (containsRect(_freeRectangles[j], _freeRectangles[i])) {
                _removed[i] = true;
                break;
            }
            if (containsRect(_freeRectangles[i], _freeRectangles[j]))
                _removed[j] = true;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!_removed[i])
            _freeRectangles[kept++] = _freeRectangles[i];
    }
    _freeRectangles.resize(kept);
}
