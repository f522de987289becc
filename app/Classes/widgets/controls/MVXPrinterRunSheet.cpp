/*
 * Builds the common frame of a printer's progress sheet and fills in the printer's name and
 * picture. The constructor makes the widgets and nests the layouts, and a derived sheet then
 * extends the text column through addLine() and column(). The widgets are children of the dialog,
 * which deletes them with itself.
 */
#include "widgets/controls/MVXPrinterRunSheet.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/manager/MVXPrinterPicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MVXPrinterRunSheet::MVXPrinterRunSheet(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    _printerImage = new QLabel(this);
    _printerImage->setFixedSize(96, 96);
    _printerImage->setAlignment(Qt::AlignCenter);
    _progressBar = new QProgressBar(this);
    _progressBar->setRange(0, 100);
    _progressBar->setValue(0);
    _progressBar->setTextVisible(false);
    _cancelButton = new QPushButton(tr("Cancel"), this);

    _column = new QVBoxLayout;
    // The column must exist before this call, since addLine() appends to it; being first, the name
    // stays above the lines added later.
    _printerName = addLine();
    QFont bold = _printerName->font();
    bold.setBold(true);
    _printerName->setFont(bold);
    auto *top = new QHBoxLayout;
    top->addWidget(_printerImage, 0, Qt::AlignTop);
    top->addLayout(_column, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

MVXPrinterRunSheet::~MVXPrinterRunSheet() = default;

void MVXPrinterRunSheet::setPrinter(const MVXPrinter &printer)
{
    _printerName->setText(printer.printerModel());
    // The label's fixed size is in force from construction, so the picture is requested at 96 by
    // 96 even before the sheet is first shown.
    _printerImage->setPixmap(QPixmap::fromImage(MVXPrinterPicture::forPrinter(printer, _printerImage->size())));
}

QLabel *MVXPrinterRunSheet::addLine()
{
    auto *line = new QLabel(this);
    line->setTextFormat(Qt::PlainText);
    _column->addWidget(line);
    return line;
}
