/*
 * Edits a set of media values in a dialog that is built on the first call of window(). The member
 * variables are the truth and the controls only mirror them: setters store first and then show,
 * while user input flows back through the store callbacks given to the control makers. Setters
 * therefore also work before the window is made, when the control pointers are still null, and
 * showValues() catches up once makeControls() has run. Every way of closing the dialog ends in its
 * finished signal, which hands one return code to the callback of beginSheet().
 */
#include "media/window/MVXMediaManagerAdvancedSettingsWindowController.h"

#include "printers/models/MVXPrinterModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

MVXMediaManagerAdvancedSettingsWindowController::MVXMediaManagerAdvancedSettingsWindowController(
    std::shared_ptr<MVXPrinterModel> printerModel, QObject *parent)
    : MVXMediaManagerAdvancedSettingsWindowController(std::move(printerModel), true, parent)
{
}

// The editable flags are read once from the model's option bits. Without a model, or with
// withEditableFlags false, they all stay false; showValues() relies on this, as it uses
// _printerModel without a test whenever a flag is set.
MVXMediaManagerAdvancedSettingsWindowController::MVXMediaManagerAdvancedSettingsWindowController(
    std::shared_ptr<MVXPrinterModel> printerModel, bool withEditableFlags, QObject *parent)
    : QObject(parent), _printerModel(std::move(printerModel))
{
    if (!withEditableFlags || !_printerModel)
        return;
    // Each flag becomes true when its bit is set in the mask. showValues() can still turn the
    // platen gap and roll tension flags off when the model lists no modes for them.
    const quint64 options = _printerModel->mediaOptions();
    _bidirectionalPrintEditable = options & MVXPrinterModel::BidirectionalPrint;
    _colorDensityEditable = options & MVXPrinterModel::Duty;
    _paperFeedEditable = options & MVXPrinterModel::FeedingOffset;
    _dryingTimeEditable = options & MVXPrinterModel::PathDelayTime;
    _thicknessEditable = options & MVXPrinterModel::PaperThickness;
    _paperSuctionEditable = options & MVXPrinterModel::VacuumIntensity;
    _platenGapEditable = options & MVXPrinterModel::PlatenGapMode;
    _rollTensionModeEditable = options & MVXPrinterModel::RollTensionMode;
    _nTimesOverprintEditable = options & MVXPrinterModel::NTimesOverprint;
}

MVXMediaManagerAdvancedSettingsWindowController::~MVXMediaManagerAdvancedSettingsWindowController()
{
    // The QPointer is null if a parent window has already deleted the dialog, which rules out a
    // second delete.
    if (_window) {
        // Disconnected first, so that nothing the dialog emits while it is being destroyed calls
        // back into this half-destroyed object. The didEnd callback is not run in this case.
        _window->disconnect(this);
        delete _window;
    }
}

QDialog *MVXMediaManagerAdvancedSettingsWindowController::window()
{
    if (_window)
        return _window;
    _window = new QDialog;
    _window->setWindowTitle(tr("Advanced Media Settings"));
    auto *form = new QFormLayout;
    // makeControls() and showValues() are virtual, so the window is built here on demand and not
    // in the constructor, where a subclass's versions would not be called.
    makeControls(*form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this,
            &MVXMediaManagerAdvancedSettingsWindowController::saveAdvancedSettings);
    connect(buttons, &QDialogButtonBox::rejected, this,
            &MVXMediaManagerAdvancedSettingsWindowController::cancelAdvancedSettings);
    // Only the base version of makeControls() sets this pointer, so a subclass that lays out other
    // controls without calling it gets no Defaults button.
    if (_editColorDensity) {
        QPushButton *defaults = buttons->addButton(tr("Defaults"), QDialogButtonBox::ResetRole);
        connect(defaults, &QPushButton::clicked, this, &MVXMediaManagerAdvancedSettingsWindowController::setDefaults);
    }
    // Escape and closing the window cancel.
    connect(_window, &QDialog::finished, this, [this](int result) {
        // The callback is moved out before it runs, so it is called at most once per beginSheet()
        // and may itself begin a new sheet. An Accepted result gives -1000, everything else -1001.
        if (_didEnd)
            std::exchange(_didEnd, {})(result == QDialog::Accepted ? SavedReturnCode : CancelledReturnCode);
    });

    auto *layout = new QVBoxLayout(_window);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Comes last because it needs the controls from makeControls(), and it replaces their initial
    // contents with the stored values.
    showValues();
    return _window;
}

void MVXMediaManagerAdvancedSettingsWindowController::beginSheet(QWidget *parent, std::function<void(int)> didEnd)
{
    QDialog *sheet = window();
    // The flags are passed along because setParent() with a parent alone would clear the window
    // flags and embed the dialog as a plain child. From here on the parent owns the dialog and
    // deletes it with itself.
    sheet->setParent(parent, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    // Stored before the sheet opens, so that the finished handler finds it however soon the sheet
    // closes.
    _didEnd = std::move(didEnd);
    sheet->open();
}

void MVXMediaManagerAdvancedSettingsWindowController::saveAdvancedSettings()
{
    // done() closes the dialog and emits finished, which reports the result. The values need no
    // copying here, since each edit was stored when it was made.
    window()->done(QDialog::Accepted);
}

void MVXMediaManagerAdvancedSettingsWindowController::cancelAdvancedSettings()
{
    // Edits are not rolled back: cancelling differs from saving only in the return code, so the
    // owner should read the values back only after SavedReturnCode.
    window()->done(QDialog::Rejected);
}

QSpinBox *MVXMediaManagerAdvancedSettingsWindowController::makeSpinBox(int minimum, int maximum, bool enabled,
                                                                        std::function<void(int)> store)
{
    auto *box = new QSpinBox;
    // The range is set before the signal is connected. With 1 to 8, for example, a new box moves
    // from 0 to 1 and emits valueChanged, which would otherwise overwrite the stored value.
    box->setRange(minimum, maximum);
    box->setEnabled(enabled);
    // Only what the user types is stored: a stored value outside the range stays as it is.
    connect(box, &QSpinBox::valueChanged, this, [store = std::move(store)](int value) { store(value); });
    return box;
}

void MVXMediaManagerAdvancedSettingsWindowController::showValue(QSpinBox *box, qint64 value)
{
    if (!box)
        return;
    // Signals are blocked so that a clamped number is shown but never stored: a colour density of
    // 90 appears as 50 in the box from -50 to 50, while _colorDensity stays 90.
    const QSignalBlocker blocker(box);
    box->setValue(int(std::clamp<qint64>(value, box->minimum(), box->maximum())));
}

QComboBox *MVXMediaManagerAdvancedSettingsWindowController::makePopUp(std::function<void(qint64)> store)
{
    auto *popUp = new QComboBox;
    // activated is emitted for the user's choices only, not for setCurrentIndex(), so selecting an
    // item from code does not call store.
    connect(popUp, &QComboBox::activated, this,
            [popUp, store = std::move(store)](int index) { store(popUp->itemData(index).toLongLong()); });
    return popUp;
}

QComboBox *MVXMediaManagerAdvancedSettingsWindowController::makeBidirectionalPrintButton()
{
    QComboBox *popUp = makePopUp([this](qint64 value) { setBidirectionalPrint(value); });
    // No item carries -1, the value for not set, so in that state the pop-up shows no selection.
    popUp->addItem(tr("On"), 1);
    popUp->addItem(tr("Off"), 0);
    return popUp;
}

void MVXMediaManagerAdvancedSettingsWindowController::makeControls(QFormLayout &form)
{
    _editColorDensity = makeSpinBox(-50, 50, _colorDensityEditable, [this](int value) { _colorDensity = value; });
    form.addRow(tr("Color density:"), _editColorDensity);
    _dryingTimeBox = makeSpinBox(0, 50, _dryingTimeEditable, [this](int value) { _dryingTime = quint64(value); });
    form.addRow(tr("Drying time per pass:"), _dryingTimeBox);
    _paperFeedBox = makeSpinBox(-70, 70, _paperFeedEditable, [this](int value) { _paperFeed = value; });
    form.addRow(tr("Paper feed adjustment:"), _paperFeedBox);

    // Stored through the setter rather than directly, because the label beside the box has to
    // follow. The setter's write back to the box is blocked and so does not loop.
    _thicknessBox = makeSpinBox(0, 150, _thicknessEditable, [this](int value) { setThickness(quint64(value)); });
    _thicknessLabel = new QLabel;
    auto *thickness = new QHBoxLayout;
    thickness->addWidget(_thicknessBox);
    thickness->addWidget(_thicknessLabel, 1);
    form.addRow(tr("Paper thickness (0.1 mm):"), thickness);

    // Left empty here; showValues() fills it from the model's modes if the platen gap is editable.
    // The roll tension pop-up below works the same way.
    _gapModeButton = makePopUp([this](qint64 value) { setPlatenGap(quint64(value)); });
    _gapModeButton->setEnabled(_platenGapEditable);
    form.addRow(tr("Platen gap:"), _gapModeButton);

    _paperSuctionButton = makePopUp([this](qint64 value) { setPaperSuction(quint64(value)); });
    // Vacuum strengths in per cent of the standard one.
    _paperSuctionButton->addItem(tr("Standard"), 100);
    _paperSuctionButton->addItem(tr("Low"), 50);
    _paperSuctionButton->addItem(tr("Lowest"), 25);
    _paperSuctionButton->addItem(tr("Off"), 0);
    _paperSuctionButton->setEnabled(_paperSuctionEditable);
    form.addRow(tr("Paper suction:"), _paperSuctionButton);

    _rollTensionModeButton = makePopUp([this](qint64 value) { setRollTensionMode(quint64(value)); });
    _rollTensionModeButton->setEnabled(_rollTensionModeEditable);
    form.addRow(tr("Roll paper tension:"), _rollTensionModeButton);

    _nTimesOverprintBox =
        makeSpinBox(1, 8, _nTimesOverprintEditable, [this](int value) { _nTimesOverprint = quint64(value); });
    form.addRow(tr("Number of overprints:"), _nTimesOverprintBox);

    _bidirectionalPrintButton = makeBidirectionalPrintButton();
    _bidirectionalPrintButton->setEnabled(_bidirectionalPrintEditable);
    form.addRow(tr("Bidirectional printing:"), _bidirectionalPrintButton);
}

void MVXMediaManagerAdvancedSettingsWindowController::showValues()
{
    if (_platenGapEditable) {
        const QVariantList modes = _printerModel->platenGapModes();
        // With no modes to choose from the value counts as not editable, so setDefaults() leaves
        // it alone too.
        if (modes.isEmpty())
            _platenGapEditable = false;
        else
            fillPopup(_gapModeButton, modes, QStringLiteral("platen-gap-mode"), qint64(_platenGap), Titles::Translated);
    }
    if (_rollTensionModeEditable) {
        const QVariantList modes = _printerModel->rollTensionModes();
        if (modes.isEmpty())
            _rollTensionModeEditable = false;
        else
            fillPopup(_rollTensionModeButton, modes, QStringLiteral("roll-tension-mode"), qint64(_rollTensionMode),
                      Titles::Translated);
    }
    // This pointer stands for all controls of the base makeControls(). A subclass without them
    // skips the block, and the two setters below cope with missing controls themselves.
    if (_gapModeButton) {
        _gapModeButton->setEnabled(_platenGapEditable);
        _rollTensionModeButton->setEnabled(_rollTensionModeEditable);
        showValue(_editColorDensity, _colorDensity);
        showValue(_dryingTimeBox, qint64(_dryingTime));
        showValue(_paperFeedBox, _paperFeed);
        showValue(_nTimesOverprintBox, qint64(_nTimesOverprint));
        selectItemWithTag(_paperSuctionButton, qint64(_paperSuction));
    }
    setThickness(_thickness);
    setBidirectionalPrint(_bidirectionalPrint);
}

void MVXMediaManagerAdvancedSettingsWindowController::fillPopup(QComboBox *popUp, const QVariantList &list,
                                                                const QString &key, qint64 value, Titles titles,
                                                                const QString &hiddenFirstItem)
{
    // Clearing makes a repeated fill start afresh; the user's choice is not affected, as only
    // activated stores.
    popUp->clear();
    int selection = -1;
    if (!hiddenFirstItem.isEmpty()) {
        popUp->addItem(hiddenFirstItem, 0);
        // Shown while selected, never offered in the list.
        if (auto *items = qobject_cast<QListView *>(popUp->view()))
            items->setRowHidden(0, true);
        selection = 0;
    }
    for (const QVariant &element : list) {
        const QVariantMap item = element.toMap();
        const QString title = item.value(key).toString();
        popUp->addItem(titles == Titles::Translated
                           ? QCoreApplication::translate("Printing", title.toUtf8().constData())
                           : title,
                       item.value("value").toLongLong());
        // A later match replaces an earlier one. For the values 0, 1, 2 and a wanted 1 the
        // selection is index 1, or 2 when a hidden first item shifts the list.
        if (item.value("value").toLongLong() == value)
            selection = popUp->count() - 1;
    }
    // Set even when it is -1, because a combo box selects the first item added to it by itself and
    // would show a value that is not stored.
    popUp->setCurrentIndex(selection);
}

void MVXMediaManagerAdvancedSettingsWindowController::selectItemWithTag(QComboBox *popUp, qint64 value)
{
    // findData() gives -1 when no item carries the value, which clears the selection.
    if (popUp)
        popUp->setCurrentIndex(popUp->findData(value));
}

void MVXMediaManagerAdvancedSettingsWindowController::setColorDensity(qint64 value)
{
    _colorDensity = value;
    showValue(_editColorDensity, value);
}

void MVXMediaManagerAdvancedSettingsWindowController::setDryingTime(quint64 value)
{
    _dryingTime = value;
    showValue(_dryingTimeBox, qint64(value));
}

void MVXMediaManagerAdvancedSettingsWindowController::setPaperFeed(qint64 value)
{
    _paperFeed = value;
    showValue(_paperFeedBox, value);
}

void MVXMediaManagerAdvancedSettingsWindowController::setThickness(quint64 value)
{
    _thickness = value;
    showValue(_thicknessBox, qint64(value));
    // A value of 25 reads "2.5mm". The label shows the true stored value even where the box has to
    // clamp it.
    if (_thicknessLabel)
        _thicknessLabel->setText(value == 0 ? tr("(auto)") : QString::asprintf("%.1fmm", double(value) / 10.0));
}

void MVXMediaManagerAdvancedSettingsWindowController::setPlatenGap(quint64 value)
{
    _platenGap = value;
    selectItemWithTag(_gapModeButton, qint64(value));
}

void MVXMediaManagerAdvancedSettingsWindowController::setRollTensionMode(quint64 value)
{
    _rollTensionMode = value;
    selectItemWithTag(_rollTensionModeButton, qint64(value));
}

void MVXMediaManagerAdvancedSettingsWindowController::setNTimesOverprint(quint64 value)
{
    _nTimesOverprint = value;
    showValue(_nTimesOverprintBox, qint64(value));
}

void MVXMediaManagerAdvancedSettingsWindowController::setBidirectionalPrint(qint64 value)
{
    _bidirectionalPrint = value;
    selectItemWithTag(_bidirectionalPrintButton, value);
}

void MVXMediaManagerAdvancedSettingsWindowController::setPaperSuction(quint64 value)
{
    _paperSuction = value;
    selectItemWithTag(_paperSuctionButton, qint64(value));
}

// Works through the setters so that values and controls change together, and leaves values alone
// that the user could not have edited. The sheet stays open.
void MVXMediaManagerAdvancedSettingsWindowController::setDefaults()
{
    if (_colorDensityEditable)
        setColorDensity(0);
    if (_dryingTimeEditable)
        setDryingTime(0);
    if (_paperFeedEditable)
        setPaperFeed(0);
    if (_thicknessEditable)
        setThickness(0);
    if (_platenGapEditable)
        setPlatenGap(0);
    if (_paperSuctionEditable)
        setPaperSuction(100);
    // Clears the pop-up's selection, since neither On nor Off carries -1.
    if (_bidirectionalPrintEditable)
        setBidirectionalPrint(-1);
    if (_rollTensionModeEditable)
        setRollTensionMode(0);
    if (_nTimesOverprintEditable)
        setNTimesOverprint(1);
}
