#pragma once

#include <QtGlobal>

class MVXCollectionModelBase;
class MVXModelledCollectionView;
class QMenu;
struct MVXCollectionTile;

// What a modelled collection view asks of the controller that shows it: to
// fill each new tile from its item, and what to do when an item is chosen or
// a context menu is wanted. Held by the view without ownership. GUI thread only.
class MVXModelledCollectionViewDelegate
{
public:
    virtual ~MVXModelledCollectionViewDelegate() = default;

    // A click on the picture of an enabled tile; `index` is its item's
    // itemIndex (its position in the content). The view does not change its
    // active item: the controller marks it, now or once the change the click
    // causes has come back to it.
    virtual void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) = 0;

    // Fills `tile` (a copy of the prototype) from `model`, once for every item
    // of every new content, in content order. The view then gives the tile
    // the model's picture whatever the delegate put there.
    virtual void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                                   const MVXCollectionModelBase &model) = 0;

    // The menu for a context-menu request over the tile at `index` (−1: over
    // no tile); `menu` is the view's own (nullptr: it has none). Answers the
    // menu to show, which must outlive the popup, or nullptr for none.
    virtual QMenu *collectionViewUpdateMenuForItemIndex(MVXModelledCollectionView &view, QMenu *menu,
                                                        qint64 index)
    {
        Q_UNUSED(view);
        Q_UNUSED(index);
        return menu;
    }
};
