#pragma once

#include <QImage>
#include <QtGlobal>

// One item of a modelled collection view (MVXModelledCollectionView): whether
// a click on its picture chooses it, its position in the view's content, its
// picture and, optionally, the picture it shows while it is the active item.
// Subclasses add what their tiles show; the view reads only these fields and
// epsonInkType(). Plain values: an item may be built anywhere and is handed
// to the view, which then owns it, on the GUI thread.
class MVXCollectionModelBase
{
public:
    MVXCollectionModelBase() = default;
    virtual ~MVXCollectionModelBase() = default;

    // False for placeholders that show but cannot be chosen. True at first.
    bool isEnabled() const { return _isEnabled; }
    void setIsEnabled(bool enabled) { _isEnabled = enabled; }

    // The item's position in the content of its view; whoever builds the
    // content sets it. A click reports it.
    qint64 itemIndex() const { return _itemIndex; }
    void setItemIndex(qint64 index) { _itemIndex = index; }

    const QImage &thumbnail() const { return _thumbnail; }
    void setThumbnail(const QImage &thumbnail) { _thumbnail = thumbnail; }

    // Shown instead of thumbnail() while the item is the active one; when
    // present it is the item's only highlight. Null: none.
    const QImage &activeThumbnail() const { return _activeThumbnail; }
    void setActiveThumbnail(const QImage &thumbnail) { _activeThumbnail = thumbnail; }

    // The Epson ink type of a printer's tile (MVXPrinterCatalog::EpsonInkType):
    // violet ink puts a badge on the tile's picture. 0 for items that are no printer.
    virtual int epsonInkType() const { return 0; }

private:
    bool _isEnabled = true;
    qint64 _itemIndex = 0;
    QImage _thumbnail;
    QImage _activeThumbnail;
};
