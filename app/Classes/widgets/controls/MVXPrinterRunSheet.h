#pragma once

#include <QDialog>

class MVXPrinter;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The frame of a sheet over a document window while a printer works for
// it: the printer's picture at the top left, beside it a column that begins
// with the printer's model name, a bar from 0 to 100, and Cancel at the
// bottom right. The sheet adds its own lines (and the bar) to the column.
// Window-modal. GUI thread only.
class MVXPrinterRunSheet : public QDialog
{
    Q_OBJECT

public:
    explicit MVXPrinterRunSheet(QWidget *parent = nullptr);
    ~MVXPrinterRunSheet() override;

    // The printer's model name and picture.
    void setPrinter(const MVXPrinter &printer);

    QLabel *printerName() const { return _printerName; }
    QLabel *printerImage() const { return _printerImage; }
    QProgressBar *progressBar() const { return _progressBar; }
    QPushButton *cancelButton() const { return _cancelButton; }

protected:
    // The column beside the picture, holding the printer's name so far.
    QVBoxLayout *column() const { return _column; }
    // A label for text from outside (names, statuses), shown as it is.
    QLabel *addLine();

private:
    QLabel *_printerImage = nullptr;
    QLabel *_printerName = nullptr;
    QProgressBar *_progressBar = nullptr;
    QPushButton *_cancelButton = nullptr;
    QVBoxLayout *_column = nullptr;
};
