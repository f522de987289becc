#pragma once

#include <QWidget>

#include <memory>

class MVXConfiguredPrintersModel;
class MVXManagePrinting;
class MVXPrinter;
class MVXPrinterTableView;
class QPushButton;
class QSortFilterProxyModel;

// The "Printer" pane of the preferences: the configured printers in a
// striped table the user can sort by any column, and the button that adds
// printers. Activating a row (a double click, or Return) asks to edit its
// printer. GUI thread only.
class MVXPrinterPreferencesPane final : public QWidget
{
    Q_OBJECT

public:
    // `manager` must outlive the pane.
    explicit MVXPrinterPreferencesPane(MVXManagePrinting &manager, QWidget *parent = nullptr);

    MVXPrinterTableView *printerTable() const { return _printerTable; }
    MVXConfiguredPrintersModel *printers() const { return _printers; }
    QPushButton *addPrinterButton() const { return _addPrinterButton; }
    // The printer shown at `row` of the table as it is sorted; nullptr for none.
    std::shared_ptr<MVXPrinter> printerAtTableRow(int row) const;

signals:
    void editPrinterRequested(const std::shared_ptr<MVXPrinter> &printer);
    void addPrinterRequested();

private:
    MVXConfiguredPrintersModel *_printers;
    QSortFilterProxyModel *_sorted;
    MVXPrinterTableView *_printerTable;
    QPushButton *_addPrinterButton;
};
