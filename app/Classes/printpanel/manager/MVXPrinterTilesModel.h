#pragma once

#include "printpanel/manager/MVXPrinterCollectionModel.h"

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class MVXPrinter;
struct MVXConfiguredPrintersChange;
struct MVXQueuePoll;

// The print manager's printer tiles as a list model: one row per configured
// printer, in the printer manager's order, following its changes at their
// positions. GUI thread only.
class MVXPrinterTilesModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // QString: the printer's status text ("Idle", …); plain text.
        StatusRole = Qt::UserRole + 1,
        // int: MVXPrinterCollectionModel::PrinterState.
        StateRole,
        // bool: stopped for a reason other than a pause.
        ErrorRole,
    };

    // Makes the tile of a printer; by default a tile without an answer yet.
    using TileFactory = std::function<std::unique_ptr<MVXPrinterCollectionModel>(std::shared_ptr<MVXPrinter>)>;

    explicit MVXPrinterTilesModel(TileFactory factory = {}, QObject *parent = nullptr);
    ~MVXPrinterTilesModel() override;

    // One new tile for each printer, replacing all tiles.
    void setPrinters(const QList<std::shared_ptr<MVXPrinter>> &printers);
    // New tiles inserted, tiles removed, or tiles replaced by new ones at the
    // change's positions.
    void applyChange(const MVXConfiguredPrintersChange &change);
    // Every tile of a queue that `poll` answered takes its answer; rows whose
    // text or state changed are announced.
    void applyPoll(const MVXQueuePoll &poll);
    // The queue names of the tiles' printers, each once, in row order.
    QStringList queueNames() const;

    qsizetype count() const { return qsizetype(_tiles.size()); }
    // The tile at `row`; nullptr outside the rows.
    MVXPrinterCollectionModel *tile(qsizetype row) const;
    // The row of the first tile of `printer`; -1 when it has none.
    qsizetype rowOfPrinter(const MVXPrinter *printer) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::DisplayRole the printer's name, Qt::DecorationRole its thumbnail (QImage), and the roles above.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::unique_ptr<MVXPrinterCollectionModel> makeTile(std::shared_ptr<MVXPrinter> printer) const;

    TileFactory _factory;
    std::vector<std::unique_ptr<MVXPrinterCollectionModel>> _tiles;
};
