#pragma once

#include "printers/manager/MVXPrinter.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <optional>

class MVXPrinterModel;
class QComboBox;
class QLineEdit;
class QPushButton;

// The sheet in which the user edits a configured printer: its model (one
// item per known model, "<vendor> <model>", violet-ink models marked
// "(violet)"), its ink set (the chosen model's), its name and its address,
// checked while typed. OK takes an address only when it is complete or the
// one the printer had (a USB device address cannot be typed, and stays as
// it is). Window-modal; opened with open(). GUI thread only.
class MVXPrinterEditSheet final : public QDialog
{
    Q_OBJECT

public:
    // `models` in the order offered; `printer` the printer edited.
    MVXPrinterEditSheet(const QList<std::shared_ptr<MVXPrinterModel>> &models, const MVXPrinter &printer,
                        QWidget *parent);
    ~MVXPrinterEditSheet() override;

    // The printer as the sheet now describes it: the chosen model's name,
    // vendor and ink variant, the chosen ink set, the name and the address
    // typed. None without a chosen model or with an address OK refuses.
    std::optional<MVXPrinter> replacement() const;

    QComboBox *printerModelPopUp() const { return _printerModelPopUp; }
    QComboBox *inksetPopUp() const { return _inksetPopUp; }
    QLineEdit *descriptionTextField() const { return _descriptionTextField; }
    QLineEdit *ipAddressTextField() const { return _ipAddressTextField; }
    QPushButton *okButton() const { return _okButton; }

private:
    // Refills the ink-set menu with the chosen model's ink sets.
    void printerModelChanged();
    bool isAddressAccepted() const;
    void validate();

    QList<std::shared_ptr<MVXPrinterModel>> _models;
    QString _originalAddress;
    QComboBox *_printerModelPopUp;
    QComboBox *_inksetPopUp;
    QLineEdit *_descriptionTextField;
    QLineEdit *_ipAddressTextField;
    QPushButton *_okButton;
};
