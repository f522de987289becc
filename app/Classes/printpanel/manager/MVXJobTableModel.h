#pragma once

#include "printpanel/manager/MVXJobModel.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

class QMimeData;

// The jobs of the selected printer as the print manager's job table shows
// them, highest priority first: a column with the row's hold or release
// button, then title, status and media (server texts: plain text). Rows can
// be dragged (as "com.kaleth.JobArrayController": the dragged rows, in
// ascending order). GUI thread only.
class MVXJobTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ButtonColumn, TitleColumn, StatusColumn, MediaColumn, ColumnCount };
    enum Role {
        // int: the row's job id.
        JobIDRole = Qt::UserRole + 1,
    };

    static inline const QString RowsMimeType = QStringLiteral("com.kaleth.JobArrayController");

    explicit MVXJobTableModel(QObject *parent = nullptr);

    // Shows `jobs` in their order. When the same jobs come in the same order,
    // the rows stay (their texts are updated) and so does any selection;
    // otherwise the table is laid out anew.
    void setJobs(const QList<MVXJobModel> &jobs);
    const QList<MVXJobModel> &jobs() const { return _jobs; }
    // The job of `row`; nullptr outside the rows.
    const MVXJobModel *job(qsizetype row) const;
    // The row of the job `jobID`; -1 when it is not listed.
    qsizetype rowOfJob(int jobID) const;

    // The rows of a drag payload, ascending; nullopt when `data` carries no
    // rows of this format or they are not a list of row numbers.
    static std::optional<QList<qsizetype>> rowsFromMimeData(const QMimeData &data);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    // Rows are dropped between rows only; the table moves them itself (MVXJobTableView).
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    QList<MVXJobModel> _jobs;
};
