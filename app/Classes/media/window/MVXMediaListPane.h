#pragma once

#include "media/models/MVXPrintMediaCVModel.h"
#include "widgets/collection/MVXCollectionTile.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include <QObject>

#include <memory>
#include <vector>

class MVXCollectionModelBase;
class MVXConfigurableScrollView;
class MVXMediaTableModel;
class MVXModelledCollectionView;
class QCheckBox;
class QHBoxLayout;
class QTableView;
class QWidget;

// One media list of the media manager: paper makers as tiles on the left,
// the active maker's media in a table with a check box per media, and below
// the table a row with a three-state "Select All" box to which the owner
// adds its buttons. The tiles are stretched to the list's width while they
// all fit in its height.
//
// The widgets belong to widget(), which the owner places in its window; the
// pane must be released (release()) before that widget goes. GUI thread only.
class MVXMediaListPane final : public QObject, private MVXModelledCollectionViewDelegate
{
    Q_OBJECT

public:
    explicit MVXMediaListPane(QObject *parent = nullptr);
    ~MVXMediaListPane() override;

    QWidget *widget() const { return _widget; }
    // The row below the table: the select-all box, a stretch, then whatever the owner adds.
    QHBoxLayout *buttonRow() const { return _buttonRow; }

    MVXModelledCollectionView *collectionView() const { return _collectionView; }
    MVXConfigurableScrollView *scrollView() const { return _scrollView; }
    QTableView *tableView() const { return _tableView; }
    MVXMediaTableModel *tableModel() const { return _tableModel; }
    QCheckBox *selectAllButton() const { return _selectAllButton; }

    // Replaces the tiles (as sortedMediaFromDictionary orders them); none is active.
    void setTiles(std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles);
    qsizetype tileCount() const;
    MVXPrintMediaCVModel *tileAt(qsizetype position) const;
    // Marks tile `index` active and lists its media; outside the list, none.
    void selectItemAtIndex(qint64 index);
    // The maker tile whose media the table lists; nullptr: none.
    MVXPrintMediaCVModel *current() const { return _current; }

    // Checked when every media row of `model` is checked, unchecked when
    // none is, partly checked otherwise and for a tile without media or no tile.
    static Qt::CheckState selectAllButtonState(const MVXPrintMediaCVModel *model);
    // Some tile has a checked media row.
    bool hasAnySelectedItems() const;
    // Checks every media row of the active maker unless `state` is unchecked.
    void toggleAll(Qt::CheckState state);
    // Shows the active maker's check state in the select-all box.
    void updateSelectAllButton();

    // Stretches the tiles to the list's width while they all fit in its
    // height; otherwise they keep the width of their shape.
    void checkForScrollbar();

    // Lets go of the tiles' table and the widgets' events; nothing works after.
    void release();

signals:
    // The user checked or unchecked media rows.
    void selectionFlagsChanged();
    // The user chose another maker tile.
    void makerChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCurrent(MVXPrintMediaCVModel *model);
    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    // A maker's name was clicked, or Return pressed on its tile.
    void makerNameChosen(const QModelIndex &index);
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;

    MVXCollectionTilePrototype _vendorTilePrototype;
    MVXPrintMediaCVModel *_current = nullptr;  // one of the tiles
    bool _released = false;

    QWidget *_widget = nullptr;
    MVXModelledCollectionView *_collectionView = nullptr;
    MVXConfigurableScrollView *_scrollView = nullptr;
    QTableView *_tableView = nullptr;
    MVXMediaTableModel *_tableModel = nullptr;
    QCheckBox *_selectAllButton = nullptr;
    QHBoxLayout *_buttonRow = nullptr;
};
