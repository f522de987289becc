#pragma once

#include "widgets/collection/MVXCollectionContentModel.h"
#include "widgets/collection/MVXCollectionTile.h"

#include <QColor>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <vector>

class MVXCollectionItemPainter;
class MVXCollectionModelBase;
class MVXModelledCollectionViewDelegate;

// A grid of tiles, one per item model (MVXCollectionModelBase), all of the
// prototype's size: a list view in icon mode over the view's own content
// model, painted by MVXCollectionItemPainter. The pickers of the application
// (page overview, layouts, printers, media, wizard choices) all show their
// choices with it.
//
// The controller that shows it is its delegate: it fills every new tile
// (caption) from its item, and a left click on the picture of an enabled tile
// tells it the item's index; a click on a disabled tile's picture does nothing
// at all; every other click (caption, empty space, other buttons) gets the list
// view's own handling. A context-menu request asks the delegate with the index
// of the tile under the pointer, or −1.
//
// One item may be the active one, drawn highlighted (see the painter). The view
// never changes it by itself, not on a click either: only setActiveItem() does.
//
// Calling order: build the items, set each one's itemIndex to its position,
// setContent(), then setActiveItem() with the index to mark (or −1).
// GUI thread only.
class MVXModelledCollectionView : public QListView
{
    Q_OBJECT

public:
    explicit MVXModelledCollectionView(QWidget *parent = nullptr);
    ~MVXModelledCollectionView() override;

    // Not owned; nullptr: tiles show only their pictures and no click is told.
    MVXModelledCollectionViewDelegate *collectionDelegate() const { return _delegate; }
    void setCollectionDelegate(MVXModelledCollectionViewDelegate *delegate) { _delegate = delegate; }

    // The shape of every tile; the tiles take a new one at once.
    const MVXCollectionTilePrototype &tilePrototype() const { return _prototype; }
    void setTilePrototype(const MVXCollectionTilePrototype &prototype);

    // Makes every tile again, in content order: the delegate fills each from
    // its item, then the tile takes the item's thumbnail (with the violet-ink
    // badge for a printer of ink type 2), styled for the active item held
    // now. Null items make no tile. The view owns the items from now on.
    void setContent(std::vector<std::unique_ptr<MVXCollectionModelBase>> items);
    qsizetype count() const { return _content->count(); }
    // The item at `position`; nullptr outside the content.
    MVXCollectionModelBase *itemAt(qsizetype position) const { return _content->item(position); }
    MVXCollectionContentModel &content() const { return *_content; }
    // The frame of the tile at `position`, viewport coordinates; null outside the content.
    QRect frameForItemAtIndex(qsizetype position) const;

    // A widget laid over the tile at `position` (its buttons, markers,
    // progress bars), in the prototype's widgetRect; it follows the tile as
    // the view scrolls and lays out. The view owns it from now on; a widget
    // given before replaces it, nullptr only removes it; new content removes
    // them all. Clicks on the rest of the tile stay the view's.
    void setTileWidget(qsizetype position, QWidget *widget);
    // nullptr: none, or outside the content.
    QWidget *tileWidget(qsizetype position) const;

    // Index of the active tile; −1 (none) at first.
    qint64 activeItem() const { return _content->activeItem(); }
    // Marks the tile whose item has `index` (−1: none), restyles every tile
    // and scrolls the active one into view. Without content it only keeps
    // the index for the next content.
    void setActiveItem(qint64 index);

    // Filled behind the tiles; white at first. A translucent colour lets what
    // lies behind the view show through.
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &colour);
    // Drawn behind the active tile of items without an active thumbnail
    // (highlight style B); null: those items cast shadows (style C).
    const QImage &selectedBackgroundImage() const { return _selectedBackgroundImage; }
    void setSelectedBackgroundImage(const QImage &image);

    // The view's own context menu, which the delegate may adjust or replace
    // per tile; not owned; nullptr: none.
    QMenu *contextMenu() const { return _contextMenu; }
    void setContextMenu(QMenu *menu) { _contextMenu = menu; }

    // `thumbnail` with the violet-ink badge drawn over it at 105, 0 (points
    // from its lower-left corner), 25 × 34 points.
    static QImage pictureWithVioletInkBadge(const QImage &thumbnail);
    // `picture` drawn at `opacity` (0 to 1) over transparency: the picture
    // of a tile that stands for something unavailable.
    static QImage fadedPicture(const QImage &picture, qreal opacity);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A left click on a tile's picture belongs to the delegate: true when it
    // was one, whether or not it chose anything.
    bool takePictureClick(const QMouseEvent &event);
    void placeTileWidgets();

    MVXCollectionContentModel *_content = nullptr; // a child of the view
    MVXCollectionItemPainter *_painter = nullptr; // a child of the view
    MVXModelledCollectionViewDelegate *_delegate = nullptr;
    MVXCollectionTilePrototype _prototype;
    QColor _backgroundColor = Qt::white;
    QImage _selectedBackgroundImage;
    QPointer<QMenu> _contextMenu;
    // The tiles' widgets by position, children of the viewport.
    std::vector<QPointer<QWidget>> _tileWidgets;
};
