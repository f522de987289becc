/*
 * Keeps its own copy of the manager's printer list and replays each announced change on it row by
 * row, so that attached views can keep their selection and position. Cells are read from that copy
 * through printerAt, not from the manager. After each change the copy is compared with the
 * manager's list, and a full reset makes up any difference.
 */
#include "MVXConfiguredPrintersModel.h"

#include "shell/preferences/MVXPreferencesWindowController.h"

#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"

MVXConfiguredPrintersModel::MVXConfiguredPrintersModel(MVXManagePrinting &manager, QObject *parent)
    : QAbstractTableModel(parent), _manager(manager), _printers(manager.configuredPrinters())
{
    connect(&_manager, &MVXManagePrinting::configuredPrintersChanged, this,
            &MVXConfiguredPrintersModel::configuredPrintersChanged);
}

int MVXConfiguredPrintersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_printers.size());
}

int MVXConfiguredPrintersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

std::shared_ptr<MVXPrinter> MVXConfiguredPrintersModel::printerAt(int row) const
{
    return row >= 0 && row < _printers.size() ? _printers.at(row) : nullptr;
}

QVariant MVXConfiguredPrintersModel::data(const QModelIndex &index, int role) const
{
    // A null entry, which an insertion without a matching printer leaves, gives empty cells just
    // as a row outside the table does.
    const std::shared_ptr<MVXPrinter> printer = index.isValid() ? printerAt(index.row()) : nullptr;
    if (!printer || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    switch (index.column()) {
    case NameColumn:
        return printer->printerDescription();
    case ModelColumn:
        return MVXPreferencesWindowController::titleForManufacturerModel(printer->manufacturer(),
                                                                          printer->printerModel(),
                                                                          printer->epsonInkType());
    case InkSetColumn:
        return printer->inkSet();
    case AddressColumn:
        return printer->address();
    default:
        return {};
    }
}

QVariant MVXConfiguredPrintersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers stay empty; the base class would number the rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Name");
    case ModelColumn:
        return tr("Model");
    case InkSetColumn:
        return tr("Ink Set");
    case AddressColumn:
        return tr("Address");
    default:
        return {};
    }
}

void MVXConfiguredPrintersModel::configuredPrintersChanged(const MVXConfiguredPrintersChange &change)
{
    switch (change.kind) {
    case MVXConfiguredPrintersChange::Kind::Insertion:
        // New positions, ascending: each is final once those before it are in.
        for (qsizetype at = 0; at < change.indexes.size(); ++at) {
            // A position past the end is appended: 5 with two rows becomes row 2. With rows A, B
            // and new positions 1 and 3, X goes in at 1 and Y then at 3, giving A, X, B, Y.
            const int row = int(std::min(change.indexes.at(at), _printers.size()));
            beginInsertRows({}, row, row);
            _printers.insert(row, change.newPrinters.value(at));
            endInsertRows();
        }
        break;
    case MVXConfiguredPrintersChange::Kind::Removal:
        // Old positions, ascending: removed from the last so the others stay put.
        for (qsizetype at = change.indexes.size() - 1; at >= 0; --at) {
            // From A, B, C, D with old positions 1 and 3, D goes first, then B. In the other
            // order, position 3 would no longer exist once B had left.
            const int row = int(change.indexes.at(at));
            if (row < 0 || row >= _printers.size())
                continue;
            beginRemoveRows({}, row, row);
            _printers.removeAt(row);
            endRemoveRows();
        }
        break;
    case MVXConfiguredPrintersChange::Kind::Replacement:
        for (const qsizetype row : change.indexes) {
            if (row >= 0 && row < _printers.size())
                emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
        }
        break;
    }
    // Whatever the announcements said, the rows end as the manager's list.
    if (_printers != _manager.configuredPrinters()) {
        // The lists compare by pointer, not by a printer's contents. A reset makes views drop
        // their selection, so it is kept for lists that really differ.
        beginResetModel();
        _printers = _manager.configuredPrinters();
        endResetModel();
    }
}
