/*
 * Shows a column of maker tiles beside the media table of the chosen maker, with a three-state box
 * that switches all media of that maker. A choice by logo, by name or from code ends in
 * setCurrent(), which hands the tile to the table and refreshes the box. The collection view owns
 * the tiles; the pane and the table only borrow the current one, so they have to let go of it
 * before the tiles are replaced or taken down.
 */
#include "media/window/MVXMediaListPane.h"

#include "media/window/MVXMediaTableModel.h"
#include "media/window/MVXPrintMediaTableRowView.h"
#include "widgets/collection/MVXCollectionContentModel.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXConfigurableScrollView.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A maker tile: its logo above its name.
MVXCollectionTilePrototype makerTilePrototype()
{
    // Both boxes are centred in the width of 160: 8 + 144 + 8 and 4 + 152 + 4. checkForScrollbar()
    // builds on this when it widens a tile and shifts them.
    MVXCollectionTilePrototype prototype;
    prototype.size = {160, 56};
    prototype.pictureRect = {8, 4, 144, 28};
    prototype.captionRect = {4, 34, 152, 18};
    return prototype;
}

} // namespace

MVXMediaListPane::MVXMediaListPane(QObject *parent) : QObject(parent), _vendorTilePrototype(makerTilePrototype())
{
    _widget = new QWidget;

    _collectionView = new MVXModelledCollectionView;
    _collectionView->setCollectionDelegate(this);
    _collectionView->setSelectedBackgroundImage(QImage(QStringLiteral(":/images/media-manager-bg1.png")));
    _collectionView->setTilePrototype(_vendorTilePrototype);
    _collectionView->setFlow(QListView::TopToBottom);
    _collectionView->setWrapping(false);
    _collectionView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 160 + 20 = 180. The room beside the tiles is what checkForScrollbar() gives to them when the
    // whole list fits.
    _collectionView->setFixedWidth(_vendorTilePrototype.size.width() + 20);
    _collectionView->viewport()->installEventFilter(this);
    // A maker's tile shows a logo only where the program has one, its name
    // always: the name chooses the maker as the logo does.
    connect(_collectionView, &QAbstractItemView::clicked, this, &MVXMediaListPane::makerNameChosen);
    connect(_collectionView, &QAbstractItemView::activated, this, &MVXMediaListPane::makerNameChosen);

    _tableModel = new MVXMediaTableModel(this);
    _tableView = new QTableView;
    _tableView->setModel(_tableModel);
    _tableView->setItemDelegate(new MVXPrintMediaTableRowView(_tableView));
    _tableView->horizontalHeader()->hide();
    _tableView->horizontalHeader()->setStretchLastSection(true);
    _tableView->verticalHeader()->hide();
    _tableView->verticalHeader()->setMinimumSectionSize(MVXPrintMediaTableRowView::kRowHeight);
    _tableView->verticalHeader()->setDefaultSectionSize(MVXPrintMediaTableRowView::kRowHeight);
    _tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->setShowGrid(false);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row switched can turn the box from checked to partial, so it is brought up to date
    // before the change is announced.
    connect(_tableModel, &MVXMediaTableModel::selectionFlagsChanged, this, [this] {
        updateSelectAllButton();
        emit selectionFlagsChanged();
    });

    _scrollView = new MVXConfigurableScrollView;
    _scrollView->setWidgetResizable(true);
    _scrollView->setWidget(_tableView);

    _selectAllButton = new QCheckBox(tr("Select All"));
    _selectAllButton->setTristate(true);
    // clicked() comes from the user's clicks and not from setCheckState(), so
    // updateSelectAllButton() does not set off another toggle.
    connect(_selectAllButton, &QCheckBox::clicked, this, [this] { toggleAll(_selectAllButton->checkState()); });

    _buttonRow = new QHBoxLayout;
    _buttonRow->addWidget(_selectAllButton);
    _buttonRow->addStretch(1);

    auto *media = new QVBoxLayout;
    media->addWidget(_scrollView, 1);
    media->addLayout(_buttonRow);

    auto *layout = new QHBoxLayout(_widget);
    layout->addWidget(_collectionView);
    layout->addLayout(media, 1);
    updateSelectAllButton();
}

MVXMediaListPane::~MVXMediaListPane()
{
    release();
}

void MVXMediaListPane::release()
{
    // A second call does nothing, so the destructor may follow an explicit release(). The flag
    // also makes makerNameChosen() ignore later clicks.
    if (std::exchange(_released, true))
        return;
    // The table forgets its tile before the list that owns the tile goes,
    // and the list tells this pane nothing while it is taken down.
    _tableModel->setMediaModel(nullptr);
    _current = nullptr;
    _collectionView->setCollectionDelegate(nullptr);
    _collectionView->viewport()->removeEventFilter(this);
}

// Leaves no maker chosen and the table without a tile; selectItemAtIndex() or a click picks one
// again.
void MVXMediaListPane::setTiles(std::vector<std::unique_ptr<MVXCollectionModelBase>> tiles)
{
    // The table lets go of the old tiles before they go.
    setCurrent(nullptr);
    _collectionView->setContent(std::move(tiles));
}

qsizetype MVXMediaListPane::tileCount() const
{
    return _collectionView->count();
}

MVXPrintMediaCVModel *MVXMediaListPane::tileAt(qsizetype position) const
{
    // The list holds base class pointers and the cast is unchecked, so setTiles() must be given
    // MVXPrintMediaCVModel objects only.
    return static_cast<MVXPrintMediaCVModel *>(_collectionView->itemAt(position));
}

void MVXMediaListPane::selectItemAtIndex(qint64 index)
{
    _collectionView->setActiveItem(index);
    // An index out of range, such as -1, empties the table. Unlike a choice made in the list, this
    // path emits no makerChosen().
    setCurrent(index >= 0 && index < tileCount() ? tileAt(index) : nullptr);
}

void MVXMediaListPane::setCurrent(MVXPrintMediaCVModel *model)
{
    if (model == _current)
        return;
    _current = model;
    _tableModel->setMediaModel(model);
    // Another maker's rows: the select-all box shows theirs.
    updateSelectAllButton();
}

// Partial stands for a mixture and also for nothing to show: with no maker, or a maker without
// media, both flags are false and neither test below holds.
Qt::CheckState MVXMediaListPane::selectAllButtonState(const MVXPrintMediaCVModel *model)
{
    const bool selected = model && model->hasSelectedItems();
    const bool deselected = model && model->hasDeselectedItems();
    if (selected && !deselected)
        return Qt::Checked;
    if (deselected && !selected)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

// Looks through all makers, not just the one shown in the table.
bool MVXMediaListPane::hasAnySelectedItems() const
{
    for (qsizetype position = 0; position < tileCount(); ++position) {
        if (tileAt(position)->hasSelectedItems())
            return true;
    }
    return false;
}

void MVXMediaListPane::updateSelectAllButton()
{
    _selectAllButton->setCheckState(selectAllButtonState(_current));
}

void MVXMediaListPane::toggleAll(Qt::CheckState state)
{
    // A click takes a three-state box from unchecked to partial, from partial to checked and from
    // checked to unchecked. Partial therefore counts as switching on here, and only a box that was
    // checked switches everything off.
    if (_current)
        _current->setAllSelected(state != Qt::Unchecked);
    // Replaces the state the click left with the real one, for instance partial with checked once
    // all media are on. Needed without a maker too, as the click has changed the box all the same.
    updateSelectAllButton();
    _tableModel->refreshRows();
    emit selectionFlagsChanged();
}

void MVXMediaListPane::checkForScrollbar()
{
    const qsizetype count = tileCount();
    if (count == 0)
        return;
    const QWidget &viewport = *_collectionView->viewport();
    // The last tile's lower edge in the content, wherever the list is scrolled to.
    const int contentBottom =
        _collectionView->frameForItemAtIndex(count - 1).bottom() + _collectionView->verticalScrollBar()->value();
    const bool fits = contentBottom < viewport.height();
    // Starts from the unwidened prototype each time, so the shifts do not add up over several
    // resizes, and a list that no longer fits gets its narrow tiles back.
    MVXCollectionTilePrototype prototype = _vendorTilePrototype;
    if (fits && viewport.width() > prototype.size.width()) {
        // With a viewport 178 wide the tile grows by 18 and both boxes move 9 to the right, which
        // keeps them centred.
        const int widening = viewport.width() - prototype.size.width();
        prototype.size.setWidth(viewport.width());
        prototype.pictureRect.translate(widening / 2, 0);
        prototype.captionRect.translate(widening / 2, 0);
    }
    // A resize that leaves the tile size as it was does not set the prototype again.
    if (prototype.size != _collectionView->tilePrototype().size)
        _collectionView->setTilePrototype(prototype);
}

bool MVXMediaListPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == _collectionView->viewport())
        checkForScrollbar();
    // The event is only watched, not consumed, so the viewport still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void MVXMediaListPane::collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index)
{
    if (!view.itemAt(index))
        return;
    view.setActiveItem(index);
    // Before the signal, so that receivers of makerChosen() find the table showing the new maker.
    setCurrent(tileAt(index));
    emit makerChosen();
}

void MVXMediaListPane::makerNameChosen(const QModelIndex &index)
{
    const qint64 position = index.data(MVXCollectionContentModel::ItemIndexRole).toLongLong();
    const MVXCollectionModelBase *tile = _collectionView->itemAt(position);
    // Name clicks come straight from the view's signals, so a disabled tile and a released pane
    // have to be ruled out here.
    if (!_released && tile && tile->isEnabled())
        collectionViewDidSelectItemAtIndex(*_collectionView, qsizetype(position));
}

void MVXMediaListPane::collectionViewUpdateItemWithModel(MVXModelledCollectionView &, MVXCollectionTile &tile,
                                                         const MVXCollectionModelBase &model)
{
    tile.caption = static_cast<const MVXPrintMediaCVModel &>(model).vendor();
}
