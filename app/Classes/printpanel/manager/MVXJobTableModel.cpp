/*
 * Presents a list of jobs as a table and packs dragged rows as a CBOR array of row numbers.
 * setJobs() replaces the list and tells the views whether the rows or just their contents changed;
 * data() reads a row through job(). mimeData() writes the drag format and rowsFromMimeData() reads
 * it back, both under RowsMimeType. A drop is not carried out here: canDropMimeData() lets the
 * view show it as possible, and dropMimeData() declines it.
 */
#include "printpanel/manager/MVXJobTableModel.h"

#include <QCborArray>
#include <QCborValue>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>

MVXJobTableModel::MVXJobTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void MVXJobTableModel::setJobs(const QList<MVXJobModel> &jobs)
{
    // The same ids in the same order mean that just the contents can differ. A reset makes views
    // lose their selection, so it is kept for other cases: ids 4, 7 followed by 4, 7 send
    // dataChanged, while 7, 4 resets.
    const bool sameJobs = std::equal(jobs.begin(), jobs.end(), _jobs.begin(), _jobs.end(),
                                     [](const MVXJobModel &a, const MVXJobModel &b) { return a.jobID() == b.jobID(); });
    if (!sameJobs) {
        beginResetModel();
        _jobs = jobs;
        endResetModel();
        return;
    }
    _jobs = jobs;
    // An empty list has no last row to name in the signal.
    if (!_jobs.isEmpty())
        emit dataChanged(index(0, 0), index(int(_jobs.size()) - 1, ColumnCount - 1));
}

const MVXJobModel *MVXJobTableModel::job(qsizetype row) const
{
    // The pointer leads into _jobs, so it must not be kept past the next setJobs().
    return row >= 0 && row < _jobs.size() ? &_jobs[row] : nullptr;
}

qsizetype MVXJobTableModel::rowOfJob(int jobID) const
{
    const auto found = std::find_if(_jobs.begin(), _jobs.end(),
                                    [jobID](const MVXJobModel &job) { return job.jobID() == jobID; });
    return found == _jobs.end() ? -1 : found - _jobs.begin();
}

std::optional<QList<qsizetype>> MVXJobTableModel::rowsFromMimeData(const QMimeData &data)
{
    if (!data.hasFormat(RowsMimeType))
        return std::nullopt;
    const QCborValue payload = QCborValue::fromCbor(data.data(RowsMimeType));
    if (!payload.isArray())
        return std::nullopt;
    QList<qsizetype> rows;
    for (const QCborValue &row : payload.toArray()) {
        // One entry that is not an integer rejects the whole payload. Row numbers are not compared
        // with the table here, nor are repeats removed; MVXJobReordering::moveRows() refuses both.
        if (!row.isInteger())
            return std::nullopt;
        rows.append(qsizetype(row.toInteger()));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int MVXJobTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children: a count for a valid parent would make the table look like a tree.
    return parent.isValid() ? 0 : int(_jobs.size());
}

int MVXJobTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MVXJobTableModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() also turns away an index that belongs to another model or lies outside the
    // table, before its row is used.
    const MVXJobModel *row = checkIndex(index, CheckIndexOption::IndexIsValid) ? job(index.row()) : nullptr;
    if (!row)
        return QVariant();
    // Answered before the column is looked at, so any cell of a row gives its job's id.
    if (role == JobIDRole)
        return row->jobID();
    switch (index.column()) {
    case ButtonColumn:
        if (role == Qt::DecorationRole)
            return row->pauseButtonImage();
        if (role == Qt::ToolTipRole)
            return MVXJobModel::pauseButtonTitle(row->jobState());
        return QVariant();
    case TitleColumn:
        // The title comes from the server: a tool tip would take markup in it for rich text.
        if (role == Qt::ToolTipRole)
            return Qt::convertFromPlainText(row->title());
        return role == Qt::DisplayRole ? QVariant(row->title()) : QVariant();
    case StatusColumn:
        return role == Qt::DisplayRole ? QVariant(row->status()) : QVariant();
    case MediaColumn:
        return role == Qt::DisplayRole ? QVariant(row->mediaType()) : QVariant();
    default:
        return QVariant();
    }
}

QVariant MVXJobTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TitleColumn:
        return tr("Name");
    case StatusColumn:
        return tr("Status");
    case MediaColumn:
        return tr("Media");
    // The button column ends up here: an empty title, where the base class would give the
    // section's number.
    default:
        return QString();
    }
}

Qt::ItemFlags MVXJobTableModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the table itself. As cells lack the drop flag, rows can be
    // dropped between or below jobs but not onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList MVXJobTableModel::mimeTypes() const
{
    return {RowsMimeType};
}

QMimeData *MVXJobTableModel::mimeData(const QModelIndexList &indexes) const
{
    QList<qsizetype> rows;
    for (const QModelIndex &index : indexes) {
        if (checkIndex(index, CheckIndexOption::IndexIsValid))
            rows.append(index.row());
    }
    // Each selected cell brings its own index, so rows arrive repeated: 5, 2, 2 becomes 2, 5.
    // unique() removes just neighbouring repeats and needs the sort first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QCborArray payload;
    for (qsizetype row : rows)
        payload.append(qint64(row));
    // Has no parent object; the caller takes ownership.
    auto *data = new QMimeData;
    data->setData(RowsMimeType, QCborValue(payload).toCbor());
    return data;
}

Qt::DropActions MVXJobTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions MVXJobTableModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool MVXJobTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                       const QModelIndex &parent) const
{
    // A valid parent means a drop onto a cell, which is refused; the row and column of the drop
    // are not looked at.
    return data && data->hasFormat(RowsMimeType) && !parent.isValid();
}

bool MVXJobTableModel::dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &)
{
    // False reports the drop as not taken, so the view does not treat the dragged rows as moved
    // and _jobs keeps its order.
    return false;
}
