/*
 * Keeps the row of tiles in step with the configured printers and with the server. setPrinters()
 * and applyChange() alter which tiles exist, and applyPoll() refreshes the existing ones in place.
 * The model owns the tiles: a pointer from tile() survives insertions and removals of other rows,
 * but not the removal or replacement of its own row or a call of setPrinters().
 */
#include "printpanel/manager/MVXPrinterTilesModel.h"

#include "printers/manager/MVXConfiguredPrintersChange.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXQueuePoll.h"

#include "platform/Assert.h"

#include <QTextDocument>

MVXPrinterTilesModel::MVXPrinterTilesModel(TileFactory factory, QObject *parent)
    : QAbstractListModel(parent), _factory(std::move(factory))
{
}

MVXPrinterTilesModel::~MVXPrinterTilesModel() = default;

// A factory must return a tile, not null, since the polling and lookup methods dereference the
// entries of _tiles unchecked.
std::unique_ptr<MVXPrinterCollectionModel> MVXPrinterTilesModel::makeTile(std::shared_ptr<MVXPrinter> printer) const
{
    return _factory ? _factory(std::move(printer)) : std::make_unique<MVXPrinterCollectionModel>(std::move(printer));
}

void MVXPrinterTilesModel::setPrinters(const QList<std::shared_ptr<MVXPrinter>> &printers)
{
    // Built before the reset starts, so that the old rows stay intact meanwhile and the reset
    // covers just the swap.
    std::vector<std::unique_ptr<MVXPrinterCollectionModel>> tiles;
    for (const std::shared_ptr<MVXPrinter> &printer : printers)
        tiles.push_back(makeTile(printer));
    beginResetModel();
    _tiles = std::move(tiles);
    endResetModel();
}

void MVXPrinterTilesModel::applyChange(const MVXConfiguredPrintersChange &change)
{
    using Kind = MVXConfiguredPrintersChange::Kind;
    // The manager's positions are sorted: insertions go in from the front,
    // removals from the back, so each position means what it says.
    switch (change.kind) {
    case Kind::Insertion:
        FOLVIO_ASSERT(change.indexes.size() == change.newPrinters.size(), return);
        // Positions are those in the finished list: X and Y inserted into A, B at 0 and 2 give X,
        // A, B and then X, A, Y, B.
        for (qsizetype i = 0; i < change.indexes.size(); ++i) {
            const qsizetype row = change.indexes[i];
            // A row equal to count() is valid here and appends; removal and replacement need an
            // existing row.
            FOLVIO_ASSERT(row >= 0 && row <= count(), return);
            std::unique_ptr<MVXPrinterCollectionModel> tile = makeTile(change.newPrinters[i]);
            beginInsertRows(QModelIndex(), int(row), int(row));
            _tiles.insert(_tiles.begin() + row, std::move(tile));
            endInsertRows();
        }
        break;
    case Kind::Removal:
        // Removing 1 and 3 from A, B, C, D takes D, then B, and leaves A, C. From the front,
        // taking B first would leave no row 3.
        for (auto index = change.indexes.crbegin(); index != change.indexes.crend(); ++index) {
            FOLVIO_ASSERT(*index >= 0 && *index < count(), return);
            beginRemoveRows(QModelIndex(), int(*index), int(*index));
            _tiles.erase(_tiles.begin() + *index);
            endRemoveRows();
        }
        break;
    case Kind::Replacement:
        FOLVIO_ASSERT(change.indexes.size() == change.newPrinters.size(), return);
        for (qsizetype i = 0; i < change.indexes.size(); ++i) {
            const qsizetype row = change.indexes[i];
            FOLVIO_ASSERT(row >= 0 && row < count(), return);
            // The old tile is destroyed here, and the default new one is NotRead without jobs
            // until a poll answers its queue.
            _tiles[size_t(row)] = makeTile(change.newPrinters[i]);
            // Without a list of roles the view takes all of them as changed, name and picture
            // included.
            emit dataChanged(index(int(row)), index(int(row)));
        }
        break;
    }
}

void MVXPrinterTilesModel::applyPoll(const MVXQueuePoll &poll)
{
    for (qsizetype row = 0; row < count(); ++row) {
        MVXPrinterCollectionModel &tile = *_tiles[size_t(row)];
        const MVXQueueAnswer *answer = poll.answerFor(tile.printer()->printingQueueName());
        // A queue missing from the poll, such as that of a printer added after it was started,
        // keeps its last state.
        if (!answer)
            continue;
        const QString status = tile.printerStatus();
        const int state = tile.printerState();
        tile.applyAnswer(*answer);
        // ErrorRole needs no comparison of its own, as the error flag changes only together with
        // the state. New jobs alone announce nothing here, because no role carries them.
        if (tile.printerStatus() != status || tile.printerState() != state)
            emit dataChanged(index(int(row)), index(int(row)), {StatusRole, StateRole, ErrorRole});
    }
}

QStringList MVXPrinterTilesModel::queueNames() const
{
    QStringList names;
    for (const auto &tile : _tiles) {
        // Two printers may share a queue; it is then asked about once, and applyPoll() gives both
        // tiles the same answer.
        const QString queue = tile->printer()->printingQueueName();
        if (!names.contains(queue))
            names.append(queue);
    }
    return names;
}

MVXPrinterCollectionModel *MVXPrinterTilesModel::tile(qsizetype row) const
{
    return row >= 0 && row < count() ? _tiles[size_t(row)].get() : nullptr;
}

qsizetype MVXPrinterTilesModel::rowOfPrinter(const MVXPrinter *printer) const
{
    for (qsizetype row = 0; row < count(); ++row) {
        // Compares object identity, so a different MVXPrinter object for the same queue is not
        // found.
        if (_tiles[size_t(row)]->printer().get() == printer)
            return row;
    }
    return -1;
}

int MVXPrinterTilesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(count());
}

QVariant MVXPrinterTilesModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() refuses invalid indexes, those of another model and rows out of range, which
    // then yield an empty QVariant.
    const MVXPrinterCollectionModel *model = checkIndex(index, CheckIndexOption::IndexIsValid) ? tile(index.row()) : nullptr;
    if (!model)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return model->printerName();
    case Qt::ToolTipRole:
        // The name the user typed: a tool tip would take markup in it for rich text.
        return Qt::convertFromPlainText(model->printerName());
    case Qt::DecorationRole:
        return model->thumbnail();
    case StatusRole:
        return model->printerStatus();
    case StateRole:
        return model->printerState();
    case ErrorRole:
        return model->printerError();
    default:
        return QVariant();
    }
}
