/*
 * Fills a combo box from a list of rows and selects one of them while its signals are blocked.
 * Keys made from the rows are stored on the combo box as a property, and a later call compares
 * them with its own rows to decide whether to refill. The current row is set either way.
 */
#include "MVXPopUpRows.h"

#include "printpanel/palette/MVXMediaItemDelegate.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStringList>

namespace {

// The rows a pop-up shows, kept on it to tell when they change.
const char *const kShownRowsProperty = "folvioShownRows";

// Kind and title together form a key such as "2:Glossy" for a heading, so a title that turns from
// an item into a heading counts as a change.
QStringList rowKeys(const QList<MVXPopUpRow> &rows)
{
    QStringList keys;
    keys.reserve(rows.size());
    for (const MVXPopUpRow &row : rows)
        keys.append(QString::number(int(row.kind)) + QLatin1Char(':') + row.title);
    return keys;
}

void fillPopUpRows(QComboBox *popUp, const QList<MVXPopUpRow> &rows)
{
    popUp->clear();
    auto *items = qobject_cast<QStandardItemModel *>(popUp->model());
    for (const MVXPopUpRow &row : rows) {
        if (row.kind == MVXPopUpRow::Kind::Separator) {
            // A separator takes up an index like any other row, which keeps positions in the combo
            // box equal to positions in the list.
            popUp->insertSeparator(popUp->count());
            continue;
        }
        popUp->addItem(row.title);
        QStandardItem *item = items ? items->item(items->rowCount() - 1) : nullptr;
        if (!item)
            continue;
        if (row.kind == MVXPopUpRow::Kind::Heading) {
            // A heading chooses nothing; bold in the size of the rows under it.
            item->setFlags(Qt::NoItemFlags);
            QFont bold = popUp->font();
            bold.setBold(true);
            item->setData(bold, Qt::FontRole);
        } else if (row.kind == MVXPopUpRow::Kind::IndentedItem) {
            item->setData(1, MVXMediaItemDelegate::IndentationLevelRole);
        }
    }
}

} // namespace

void showPopUpRows(QComboBox *popUp, const QList<MVXPopUpRow> &rows, qsizetype current)
{
    // Filling moves the current index as well, since the first item added to an empty combo box
    // becomes current, so the block has to cover the fill too.
    const QSignalBlocker blocker(popUp);
    const QStringList keys = rowKeys(rows);
    if (popUp->property(kShownRowsProperty).toStringList() != keys || popUp->count() != rows.size()) {
        fillPopUpRows(popUp, rows);
        popUp->setProperty(kShownRowsProperty, keys);
    }
    popUp->setCurrentIndex(int(current));
}
