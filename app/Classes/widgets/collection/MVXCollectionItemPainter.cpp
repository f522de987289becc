/*
 * Draws one tile of the collection view: background, shadow, picture and caption, placed by the
 * rectangles of the view's tile prototype. paint() reads the row through the content model's roles
 * and picks one of three ways to mark the active item: its own active picture, a background image,
 * or a coloured shadow. Shadows are made on first use and kept in a cache, which a model reset
 * empties.
 */
#include "widgets/collection/MVXCollectionItemPainter.h"

#include "widgets/collection/MVXCollectionContentModel.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/collection/MVXTileShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct ShadowStyle
{
    QColor colour;
    double blurRadius = 0;
};

// Active gives an opaque blue with the wider blur, otherwise black at about three quarters opacity
// (191 of 255).
ShadowStyle shadowStyle(bool active)
{
    return active ? ShadowStyle{QColor(0, 0, 255), 4.0} : ShadowStyle{QColor(0, 0, 0, 191), 2.0};
}

// The shadow falls this far below its picture.
constexpr int shadowOffsetY = 1;

} // namespace

// The view becomes the delegate's parent and so owns it; its content model must already exist
// here, as the reset signal is connected at once.
MVXCollectionItemPainter::MVXCollectionItemPainter(MVXModelledCollectionView &view)
    : QStyledItemDelegate(&view), _view(view)
{
    // Cache keys belong to the pictures of one content.
    connect(&view.content(), &QAbstractItemModel::modelReset, this, &MVXCollectionItemPainter::forgetShadows);
}

// Centres the picture in the area and shrinks it to fit, keeping its proportions but never
// enlarging it. A 200×100 picture in an 80×80 area gets scale 0.4, so 80×40, standing 20 below the
// top.
QRect MVXCollectionItemPainter::pictureFrame(const QSizeF &pictureSize, const QRect &area)
{
    if (pictureSize.isEmpty() || area.isEmpty())
        return QRect(area.center(), QSize());
    const double scale =
        std::min({1.0, double(area.width()) / pictureSize.width(), double(area.height()) / pictureSize.height()});
    // At least one pixel each way: 1000×2 scaled by 0.1 would otherwise round to a height of 0.
    const QSize size(std::max(1, int(std::lround(pictureSize.width() * scale))),
                     std::max(1, int(std::lround(pictureSize.height() * scale))));
    return QRect(QPoint(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2),
                 size);
}

QSize MVXCollectionItemPainter::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return _view.tilePrototype().size;
}

void MVXCollectionItemPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const MVXCollectionTilePrototype &prototype = _view.tilePrototype();
    const QPoint origin = option.rect.topLeft();
    const bool active = index.data(MVXCollectionContentModel::IsActiveRole).toBool();
    const QImage activePicture = index.data(MVXCollectionContentModel::ActivePictureRole).value<QImage>();
    // The styles exclude each other: an item with an active picture swaps pictures, else a
    // background image set on the view marks it, and only without either is a shadow drawn.
    const bool styleA = !activePicture.isNull();
    const bool styleB = !styleA && !_view.selectedBackgroundImage().isNull();
    const QImage picture = styleA && active ? activePicture
                                            : index.data(MVXCollectionContentModel::PictureRole).value<QImage>();

    // The render hint, font and pen set below must not leak into the next tile.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (styleB && active) {
        // Without a background rectangle the image fills the whole tile.
        const QRect area = prototype.backgroundRect.isNull() ? QRect(QPoint(), prototype.size) : prototype.backgroundRect;
        painter->drawImage(area.translated(origin), _view.selectedBackgroundImage());
    }
    if (!picture.isNull()) {
        // The device-independent size counts a 200-pixel-wide picture of ratio 2 as 100 wide.
        const QRect frame = pictureFrame(picture.deviceIndependentSize(), prototype.pictureRect.translated(origin));
        if (!styleA && !styleB)
            drawShadow(*painter, picture, frame, active);
        painter->drawImage(frame, picture);
    }
    const QString caption = index.data(Qt::DisplayRole).toString();
    if (!caption.isEmpty()) {
        const QRect area = prototype.captionRect.translated(origin);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(caption, Qt::ElideMiddle, area.width()));
    }
    painter->restore();
}

void MVXCollectionItemPainter::drawShadow(QPainter &painter, const QImage &picture, const QRect &frame,
                                          bool active) const
{
    const ShadowStyle style = shadowStyle(active);
    // The active flag is part of the key because the same picture has a different shadow in each
    // state.
    const QPair<qint64, bool> key(picture.cacheKey(), active);
    const QImage *shadow = _shadows.object(key);
    if (!shadow) {
        auto made = std::make_unique<QImage>(MVXTileShadow::make(picture, frame.size(), style.colour, style.blurRadius));
        // The cost is in KiB, so 40000 bytes count as 39; the minimum of 1 keeps small shadows
        // from being free.
        const int costKiB = std::max<int>(1, int(made->sizeInBytes() / 1024));
        shadow = made.get();
        // QCache takes ownership and deletes an image whose cost exceeds its limit, returning
        // false; the pointer would then dangle, so the tile goes without a shadow.
        if (!_shadows.insert(key, made.release(), costKiB))
            return;
    }
    const int reach = MVXTileShadow::reach(style.blurRadius);
    // The shadow starts `reach` left of and above the frame, then drops by the offset: with a
    // reach of 4, a frame at (10, 20) puts it at (6, 17).
    painter.drawImage(frame.topLeft() + QPoint(-reach, shadowOffsetY - reach), *shadow);
}
