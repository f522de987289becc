#include "MVXShelf.h"

#include "layout/packing/MVXBinItem.h"

#include <algorithm>

QString MVXShelf::description() const
{
    return QStringLiteral("MVXShelf %1 (%2)")
        .arg(mvxRectDescription(_rect), _open ? QStringLiteral("open") : QStringLiteral("closed"));
}

bool MVXShelf::canFitSizeMaxHeight(const QSizeF &size, double maxHeight, bool mayBeFlipped) const
{
    const double available = _open ? maxHeight - _rect.y() : _rect.height();
    const double w = size.width();
    const double h = size.height();
    const bool upright = w <= _rect.width() && h <= available;
    const bool turned = h <= _rect.width() && w <= available;
    return upright || (mayBeFlipped && turned);
}

double MVXShelf::shelfHeightForHeight(double height) const
{
    return _open ? std::max(height, _rect.height()) : _rect.height();
}

void MVXShelf::addSizeWithPadding(const QSizeF &size, const QSizeF &padding)
{
    const double w = size.width();
    const double h = size.height();
    const double padded = w + padding.width();
    // An item that ends the row gets no padding after it. The sliver left
    // beside it, narrower than the padding, is given up: an item put there
    // would touch it.
    const bool endsRow = _rect.width() < padded;
    const double step = endsRow ? _rect.width() : padded;
    _rect = QRectF(_rect.x() + step, _rect.y(), _rect.width() - step, std::max(h, _rect.height()));
    _occupancy += (endsRow ? w : padded) * h;
}
