/*
 * Shows the manager's printers in a table by way of a sorting proxy, and passes the user's wishes
 * on as signals without acting on them. Table rows are proxy rows, so a row must go through
 * printerAtTableRow to reach its printer.
 */
#include "MVXPrinterPreferencesPane.h"

#include "printers/controls/MVXPrinterTableView.h"
#include "shell/preferences/MVXConfiguredPrintersModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

constexpr QSize kTableSize(600, 360);

} // namespace

MVXPrinterPreferencesPane::MVXPrinterPreferencesPane(MVXManagePrinting &manager, QWidget *parent)
    : QWidget(parent), _printers(new MVXConfiguredPrintersModel(manager, this)),
      _sorted(new QSortFilterProxyModel(this)), _printerTable(new MVXPrinterTableView(this)),
      _addPrinterButton(new QPushButton(tr("Add Printer…"), this))
{
    _sorted->setSourceModel(_printers);
    _sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    _sorted->setSortLocaleAware(true);
    _printerTable->setModel(_sorted);
    _printerTable->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current column. Column -1 undoes that, so the
    // printers keep the model's order until a header is clicked.
    _printerTable->sortByColumn(-1, Qt::AscendingOrder);
    // Keeps a double click from opening an editor in the cell; it activates the row instead.
    _printerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _printerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    _printerTable->setWordWrap(false);
    _printerTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _printerTable->horizontalHeader()->setStretchLastSection(true);
    _printerTable->setMinimumSize(kTableSize);
    connect(_printerTable, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (const std::shared_ptr<MVXPrinter> printer = printerAtTableRow(index.row()))
            emit editPrinterRequested(printer);
    });
    connect(_addPrinterButton, &QPushButton::clicked, this, &MVXPrinterPreferencesPane::addPrinterRequested);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_printerTable);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_addPrinterButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

std::shared_ptr<MVXPrinter> MVXPrinterPreferencesPane::printerAtTableRow(int row) const
{
    // If the model holds C, A, B and the table sorts upwards, table row 0 is A and maps to model
    // row 1. A row outside the table gives an invalid index, so printerAt gets -1.
    return _printers->printerAt(_sorted->mapToSource(_sorted->index(row, 0)).row());
}
