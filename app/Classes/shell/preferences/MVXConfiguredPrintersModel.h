#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <memory>

class MVXManagePrinting;
class MVXPrinter;
struct MVXConfiguredPrintersChange;

// The printer manager's configured printers as a table, in the manager's
// order, following its changes: the user's name for each printer, its
// model, ink set and address, as plain text. GUI thread only.
class MVXConfiguredPrintersModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, ModelColumn, InkSetColumn, AddressColumn, ColumnCount };

    // `manager` must outlive the model.
    explicit MVXConfiguredPrintersModel(MVXManagePrinting &manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The printer of `row`; nullptr outside the table.
    std::shared_ptr<MVXPrinter> printerAt(int row) const;

private:
    void configuredPrintersChanged(const MVXConfiguredPrintersChange &change);

    MVXManagePrinting &_manager;
    // The rows: the manager's list as this model last announced it.
    QList<std::shared_ptr<MVXPrinter>> _printers;
};
