/*
 * Fills a form from a printer, keeps the OK button in step with the entries, and turns the form
 * back into a printer. Each item of the model menu carries its index in _models, which is how
 * printerModelChanged and replacement get from the choice to the model. validate and replacement
 * both rely on isAddressAccepted, so the button and the result agree. The sheet changes no printer
 * itself; replacement returns a new value for the caller to apply.
 */
#include "MVXPrinterEditSheet.h"

#include "printers/controls/MVXipAddressFormatter.h"
#include "printers/models/MVXPrinterModel.h"
#include "shell/preferences/MVXPreferencesWindowController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

MVXPrinterEditSheet::MVXPrinterEditSheet(const QList<std::shared_ptr<MVXPrinterModel>> &models,
                                         const MVXPrinter &printer, QWidget *parent)
    : QDialog(parent), _models(models), _originalAddress(printer.address()),
      _printerModelPopUp(new QComboBox(this)), _inksetPopUp(new QComboBox(this)),
      _descriptionTextField(new QLineEdit(this)), _ipAddressTextField(new QLineEdit(this))
{
    setWindowTitle(tr("Edit Printer"));
    setWindowModality(Qt::WindowModal);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Model:"), _printerModelPopUp);
    form->addRow(tr("Ink set:"), _inksetPopUp);
    form->addRow(tr("Name:"), _descriptionTextField);
    form->addRow(tr("Address:"), _ipAddressTextField);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Set before the connections and the first printerModelChanged, since validate uses the
    // button.
    _okButton = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (qsizetype at = 0; at < _models.size(); ++at) {
        const MVXPrinterModel &model = *_models.at(at);
        _printerModelPopUp->addItem(MVXPreferencesWindowController::titleForManufacturerModel(
                                        model.manufacturer(), model.model(), model.epsonInkType()),
                                    int(at));
    }
    _ipAddressTextField->setValidator(new MVXipAddressFormatter(_ipAddressTextField));
    connect(_printerModelPopUp, &QComboBox::currentIndexChanged, this, &MVXPrinterEditSheet::printerModelChanged);
    connect(_ipAddressTextField, &QLineEdit::textChanged, this, &MVXPrinterEditSheet::validate);

    // findText gives -1 when no known model has the printer's title. Nothing is then chosen, and
    // OK stays disabled until the user picks a model.
    _printerModelPopUp->setCurrentIndex(_printerModelPopUp->findText(MVXPreferencesWindowController::titleForManufacturerModel(
        printer.manufacturer(), printer.printerModel(), printer.epsonInkType())));
    // Called directly because currentIndexChanged is silent when the index stays the same: the
    // first item added is already current, so a printer of that model would get no ink sets.
    printerModelChanged();
    // Must follow the refill above, which clears the menu and with it any choice.
    _inksetPopUp->setCurrentIndex(_inksetPopUp->findText(printer.inkSet()));
    _descriptionTextField->setText(printer.printerDescription());
    _ipAddressTextField->setText(printer.address());
    // textChanged does not fire when the address is empty, so the button's state is settled here.
    validate();
}

MVXPrinterEditSheet::~MVXPrinterEditSheet() = default;

void MVXPrinterEditSheet::printerModelChanged()
{
    _inksetPopUp->clear();
    const int chosen = _printerModelPopUp->currentData().toInt();
    // The index is checked as well as the data: with nothing chosen the data is invalid and
    // toInt() gives 0, which would pass for the first model.
    if (_printerModelPopUp->currentIndex() < 0 || chosen >= _models.size())
        return;
    // The printer keeps the name it shows: ink sets under one name (a set that
    // names none takes the one before it in the definition) are one choice.
    for (const QVariant &inkSet : _models.at(chosen)->inkSets()) {
        // Sets named "A", "", "A" and "B" give the two items "A" and "B".
        const QString name = inkSet.toMap().value(QStringLiteral("descriptive-name")).toString();
        if (!name.isEmpty() && _inksetPopUp->findText(name) < 0)
            _inksetPopUp->addItem(name);
    }
    validate();
}

bool MVXPrinterEditSheet::isAddressAccepted() const
{
    const QString address = _ipAddressTextField->text();
    // The comparison is by exact text, so an address changed and then put back counts as the
    // original.
    return address == _originalAddress || MVXipAddressFormatter::isCompleteAddress(address);
}

void MVXPrinterEditSheet::validate()
{
    _okButton->setEnabled(_printerModelPopUp->currentIndex() >= 0 && isAddressAccepted());
}

std::optional<MVXPrinter> MVXPrinterEditSheet::replacement() const
{
    // Repeats the button's conditions for callers that ask without OK, and keeps the lookup below
    // from falling back to model 0.
    if (_printerModelPopUp->currentIndex() < 0 || !isAddressAccepted())
        return std::nullopt;
    const MVXPrinterModel &model = *_models.at(_printerModelPopUp->currentData().toInt());
    // The menu tells violet-ink models apart: the ink variant is the chosen item's.
    return MVXPrinter(model.model(), model.manufacturer(), _inksetPopUp->currentText(), _descriptionTextField->text(),
                      _ipAddressTextField->text(), model.epsonInkType());
}
