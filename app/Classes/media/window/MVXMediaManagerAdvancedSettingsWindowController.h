#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>

class MVXPrinterModel;
class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QSpinBox;
class QWidget;

// The advanced media settings of a custom media for an Epson printer, as a
// sheet: colour density, drying time, paper feed, thickness, platen gap,
// paper suction, roll tension, number of overprints and bidirectional
// printing. Which of them can be edited the printer model's media options
// say (fixed at creation); the others keep their values. The sheet keeps the
// values in its own properties and touches no media: its owner sets them
// before showing it and reads them back when it was saved.
//
// Pop-up items carry the stored value as their data; a value that no item
// carries leaves the pop-up without a selection. GUI thread only.
class MVXMediaManagerAdvancedSettingsWindowController : public QObject
{
    Q_OBJECT

public:
    // How a sheet ends.
    static constexpr int SavedReturnCode = -1000;
    static constexpr int CancelledReturnCode = -1001;

    explicit MVXMediaManagerAdvancedSettingsWindowController(std::shared_ptr<MVXPrinterModel> printerModel,
                                                             QObject *parent = nullptr);
    ~MVXMediaManagerAdvancedSettingsWindowController() override;

    // The sheet's window, made and filled from the values on first call.
    QDialog *window();
    // Shows the sheet window-modal on `parent`; `didEnd` gets the return code
    // once the sheet has closed.
    void beginSheet(QWidget *parent, std::function<void(int returnCode)> didEnd);

    qint64 colorDensity() const { return _colorDensity; }
    void setColorDensity(qint64 value);
    quint64 dryingTime() const { return _dryingTime; }
    void setDryingTime(quint64 value);
    qint64 paperFeed() const { return _paperFeed; }
    void setPaperFeed(qint64 value);
    // Tenths of a millimetre; 0: automatic.
    quint64 thickness() const { return _thickness; }
    void setThickness(quint64 value);
    quint64 platenGap() const { return _platenGap; }
    void setPlatenGap(quint64 value);
    quint64 rollTensionMode() const { return _rollTensionMode; }
    void setRollTensionMode(quint64 value);
    quint64 nTimesOverprint() const { return _nTimesOverprint; }
    void setNTimesOverprint(quint64 value);
    // -1: not set.
    qint64 bidirectionalPrint() const { return _bidirectionalPrint; }
    void setBidirectionalPrint(qint64 value);
    quint64 paperSuction() const { return _paperSuction; }
    void setPaperSuction(quint64 value);

    bool colorDensityEditable() const { return _colorDensityEditable; }
    bool dryingTimeEditable() const { return _dryingTimeEditable; }
    bool paperFeedEditable() const { return _paperFeedEditable; }
    bool thicknessEditable() const { return _thicknessEditable; }
    bool platenGapEditable() const { return _platenGapEditable; }
    bool paperSuctionEditable() const { return _paperSuctionEditable; }
    bool rollTensionModeEditable() const { return _rollTensionModeEditable; }
    bool bidirectionalPrintEditable() const { return _bidirectionalPrintEditable; }
    bool nTimesOverprintEditable() const { return _nTimesOverprintEditable; }

    // Every editable value back to its default: colour density, drying
    // time, paper feed, thickness and platen gap 0, paper suction 100,
    // bidirectional printing not set, roll tension 0, one overprint.
    void setDefaults();
    // Close the sheet and end it with SavedReturnCode or CancelledReturnCode.
    void saveAdvancedSettings();
    void cancelAdvancedSettings();

    QSpinBox *editColorDensity() const { return _editColorDensity; }
    QComboBox *gapModeButton() const { return _gapModeButton; }
    QComboBox *rollTensionModeButton() const { return _rollTensionModeButton; }
    QComboBox *bidirectionalPrintButton() const { return _bidirectionalPrintButton; }
    QComboBox *paperSuctionButton() const { return _paperSuctionButton; }
    QLabel *thicknessLabel() const { return _thicknessLabel; }

protected:
    // `withEditableFlags`: the flags come from the model's media options.
    MVXMediaManagerAdvancedSettingsWindowController(std::shared_ptr<MVXPrinterModel> printerModel,
                                                    bool withEditableFlags, QObject *parent);

    // Lays out the sheet's controls in `form`; the Save and Cancel buttons follow.
    virtual void makeControls(QFormLayout &form);
    // Brings the controls in line with the values set before the window was made.
    virtual void showValues();

    // Selects the item of `popUp` whose data is `value`; none when no item has it.
    static void selectItemWithTag(QComboBox *popUp, qint64 value);
    // A pop-up whose choice is stored by `store` with the chosen item's data.
    QComboBox *makePopUp(std::function<void(qint64)> store);
    // The two items of a bidirectional-printing pop-up.
    QComboBox *makeBidirectionalPrintButton();

    // How option titles are shown: through the "Printing" translations, or as they stand.
    enum class Titles { Translated, AsTheyStand };
    // Fills `popUp` from the option list `list` (titles under `key`, values
    // under "value") and selects the last item carrying `value`. With
    // `hiddenFirstItem` the list starts with a hidden item of that title and
    // the value 0, selected when no other item carries `value`; without it
    // no item is selected then.
    static void fillPopup(QComboBox *popUp, const QVariantList &list, const QString &key, qint64 value, Titles titles,
                          const QString &hiddenFirstItem = {});

    const std::shared_ptr<MVXPrinterModel> &printerModel() const { return _printerModel; }

    quint64 _dryingTime = 0;
    qint64 _bidirectionalPrint = -1;
    QComboBox *_bidirectionalPrintButton = nullptr;

private:
    QSpinBox *makeSpinBox(int minimum, int maximum, bool enabled, std::function<void(int)> store);
    static void showValue(QSpinBox *box, qint64 value);

    std::shared_ptr<MVXPrinterModel> _printerModel;
    // Owned here; its parent window may take it down first.
    QPointer<QDialog> _window;
    std::function<void(int)> _didEnd;

    qint64 _colorDensity = 0;
    qint64 _paperFeed = 0;
    quint64 _thickness = 0;
    quint64 _platenGap = 0;
    quint64 _rollTensionMode = 0;
    quint64 _nTimesOverprint = 1;
    quint64 _paperSuction = 100;

    bool _colorDensityEditable = false;
    bool _dryingTimeEditable = false;
    bool _paperFeedEditable = false;
    bool _thicknessEditable = false;
    bool _platenGapEditable = false;
    bool _paperSuctionEditable = false;
    bool _rollTensionModeEditable = false;
    bool _bidirectionalPrintEditable = false;
    bool _nTimesOverprintEditable = false;

    QSpinBox *_editColorDensity = nullptr;
    QSpinBox *_dryingTimeBox = nullptr;
    QSpinBox *_paperFeedBox = nullptr;
    QSpinBox *_thicknessBox = nullptr;
    QSpinBox *_nTimesOverprintBox = nullptr;
    QComboBox *_gapModeButton = nullptr;
    QComboBox *_rollTensionModeButton = nullptr;
    QComboBox *_paperSuctionButton = nullptr;
    QLabel *_thicknessLabel = nullptr;
};
