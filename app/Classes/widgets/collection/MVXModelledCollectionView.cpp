/*
 * Builds and runs the tile grid: setContent() turns each item into a tile, hands both lists to the
 * content model and lays them out at once. Left presses and double clicks both go through
 * takePictureClick(), which either tells the delegate or leaves the event to QListView. Tile
 * widgets sit in a list parallel to the content, and placeTileWidgets() puts them back over their
 * tiles after layouts, scrolling and shape changes. The two static helpers redraw a picture into a
 * new image of the same size.
 */
#include "widgets/collection/MVXModelledCollectionView.h"

#include "printers/catalogue/MVXPrinterCatalog.h"
#include "widgets/collection/MVXCollectionItemPainter.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"
#include "widgets/controls/MVXNamedImages.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

MVXModelledCollectionView::MVXModelledCollectionView(QWidget *parent)
    : QListView(parent), _content(new MVXCollectionContentModel(this))
{
    setModel(_content);
    _painter = new MVXCollectionItemPainter(*this);
    setItemDelegate(_painter);
    setViewMode(QListView::IconMode);
    // Icon mode lets items be dragged about by default, so movement is fixed after the mode is
    // set.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    // The list view may measure one item and use that size for the rest, which holds because the
    // prototype gives all tiles one size.
    setUniformItemSizes(true);
    setSpacing(0);
    setGridSize(_prototype.size);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    setBackgroundColor(_backgroundColor);
}

MVXModelledCollectionView::~MVXModelledCollectionView() = default;

void MVXModelledCollectionView::setTilePrototype(const MVXCollectionTilePrototype &prototype)
{
    _prototype = prototype;
    // Cached shadows were made for the old picture area, so they go before anything is painted in
    // the new shape.
    _painter->forgetShadows();
    setGridSize(prototype.size);
    placeTileWidgets();
    viewport()->update();
}

void MVXModelledCollectionView::setContent(std::vector<std::unique_ptr<MVXCollectionModelBase>> items)
{
    // Nulls go first, so that tiles, widget slots and items all have the same count and positions.
    std::erase_if(items, [](const std::unique_ptr<MVXCollectionModelBase> &item) { return !item; });
    QList<MVXCollectionTile> tiles;
    tiles.reserve(qsizetype(items.size()));
    for (const std::unique_ptr<MVXCollectionModelBase> &item : items) {
        MVXCollectionTile tile;
        if (_delegate)
            _delegate->collectionViewUpdateItemWithModel(*this, tile, *item);
        // Set after the delegate has filled the tile, so a picture it put there is overwritten
        // while its caption stays.
        tile.picture = item->epsonInkType() == MVXPrinterCatalog::VioletInk ? pictureWithVioletInkBadge(item->thumbnail())
                                                         : item->thumbnail();
        tiles << std::move(tile);
    }
    // The guarded pointers are null for widgets already destroyed elsewhere, and deleting null
    // does nothing.
    for (const QPointer<QWidget> &widget : _tileWidgets)
        delete widget.data();
    // Sized before the items are moved away below, and emptied before the new content causes a
    // layout that walks these slots.
    _tileWidgets.assign(items.size(), nullptr);
    _content->setContent(std::move(items), std::move(tiles));
    // The tiles have their frames as soon as they exist, not once the event loop comes by.
    executeDelayedItemsLayout();
}

void MVXModelledCollectionView::setTileWidget(qsizetype position, QWidget *widget)
{
    if (position < 0 || position >= qsizetype(_tileWidgets.size())) {
        // The view took ownership with the call, so a widget with no tile to sit on is deleted,
        // not leaked.
        delete widget;
        return;
    }
    QPointer<QWidget> &slot = _tileWidgets[std::size_t(position)];
    // Giving a tile the widget it already has must not delete it.
    if (slot != widget)
        delete slot.data();
    slot = widget;
    if (widget) {
        widget->setParent(viewport());
        // Changing a widget's parent hides it, so it has to be shown again.
        widget->show();
        placeTileWidgets();
    }
}

QWidget *MVXModelledCollectionView::tileWidget(qsizetype position) const
{
    if (position < 0 || position >= qsizetype(_tileWidgets.size()))
        return nullptr;
    return _tileWidgets[std::size_t(position)];
}

// Computes each position afresh from the tile's current frame, so repeated calls do not add up. A
// widgetRect at (4, 6) on a tile at (104, 0) lands at (108, 6).
void MVXModelledCollectionView::placeTileWidgets()
{
    for (std::size_t position = 0; position < _tileWidgets.size(); ++position) {
        if (QWidget *widget = _tileWidgets[position])
            widget->setGeometry(_prototype.widgetRect.translated(frameForItemAtIndex(qsizetype(position)).topLeft()));
    }
}

void MVXModelledCollectionView::updateGeometries()
{
    // The base class goes first, so the frames read afterwards are the updated ones.
    QListView::updateGeometries();
    placeTileWidgets();
}

void MVXModelledCollectionView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    placeTileWidgets();
}

QRect MVXModelledCollectionView::frameForItemAtIndex(qsizetype position) const
{
    if (position < 0 || position >= count())
        return QRect();
    return visualRect(_content->index(int(position)));
}

void MVXModelledCollectionView::setActiveItem(qint64 index)
{
    _content->setActiveItem(index);
    // An index outside the content is still kept by the model, but there is no tile to scroll to.
    if (index >= 0 && index < count())
        scrollTo(_content->index(int(index)));
}

void MVXModelledCollectionView::setBackgroundColor(const QColor &colour)
{
    _backgroundColor = colour;
    QPalette palette = viewport()->palette();
    palette.setColor(viewport()->backgroundRole(), colour);
    viewport()->setPalette(palette);
    viewport()->update();
}

void MVXModelledCollectionView::setSelectedBackgroundImage(const QImage &image)
{
    _selectedBackgroundImage = image;
    viewport()->update();
}

QImage MVXModelledCollectionView::pictureWithVioletInkBadge(const QImage &thumbnail)
{
    const QImage &badge = MVXNamedImages::image(QStringLiteral("epson_violet_ink"));
    if (thumbnail.isNull())
        return thumbnail;
    QImage picture(thumbnail.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before painting starts, so the coordinates below are points and not pixels on a
    // high-density picture.
    picture.setDevicePixelRatio(thumbnail.devicePixelRatio());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), thumbnail);
    // The badge's place is measured from the picture's lower-left corner.
    const double height = picture.deviceIndependentSize().height();
    // For a picture 120 points high the badge covers 86 to 120 from the top; whatever falls
    // outside the picture is cut off.
    painter.drawImage(QRectF(105, height - 34, 25, 34), badge);
    return picture;
}

bool MVXModelledCollectionView::takePictureClick(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton || !_delegate)
        return false;
    const QPoint point = event.position().toPoint();
    const QModelIndex index = indexAt(point);
    // The picture area is moved to the tile's corner. With the default prototype and a tile at
    // (104, 124) it starts at (112, 130), so a click at (110, 140) hits the tile but not its
    // picture.
    if (!index.isValid() || !_prototype.pictureRect.translated(visualRect(index).topLeft()).contains(point))
        return false;
    // The click reports the item's index and looks the item up at that
    // position; an index outside the content chooses nothing.
    const qint64 itemIndex = index.data(MVXCollectionContentModel::ItemIndexRole).toLongLong();
    // The item is not read again after this call, since the delegate may replace the content in
    // answer to it.
    if (const MVXCollectionModelBase *item = itemAt(itemIndex); item && item->isEnabled())
        _delegate->collectionViewDidSelectItemAtIndex(*this, qsizetype(itemIndex));
    // True for a disabled item too, so the list view never sees the click and cannot select the
    // tile.
    return true;
}

void MVXModelledCollectionView::mousePressEvent(QMouseEvent *event)
{
    if (takePictureClick(*event)) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

// Qt sends this event in place of the second press, so without it a quick second click on a
// picture would not reach the delegate.
void MVXModelledCollectionView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a click like the first.
    if (takePictureClick(*event)) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void MVXModelledCollectionView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // This is the tile's row, not the itemIndex stored in its item, which clicks report.
    const qint64 position = index.isValid() ? qint64(index.row()) : -1;
    QMenu *menu = _delegate ? _delegate->collectionViewUpdateMenuForItemIndex(*this, _contextMenu, position)
                            : _contextMenu.data();
    if (menu)
        menu->popup(event->globalPos());
    // Accepted even when there is no menu, so the request does not travel on to the parent widget.
    event->accept();
}

QImage MVXModelledCollectionView::fadedPicture(const QImage &picture, qreal opacity)
{
    if (picture.isNull())
        return picture;
    QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // Without the same ratio, a picture of 200 pixels at ratio 2 would be drawn 100 pixels wide
    // and fill only a quarter of the new image.
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(opacity);
    painter.drawImage(QPointF(0, 0), picture);
    return faded;
}
