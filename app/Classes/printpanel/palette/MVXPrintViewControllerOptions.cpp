/*
 * Builds and fills the controls for rendering intent, black-point compensation, crop marks, copies
 * and pages. The two build methods create the controls and connect them straight to the settings'
 * output options; showOptions carries the values the other way, with signals blocked so that
 * showing a value is not taken for an edit. Pop-up items carry a number as their data, and that
 * number, not the row, is what is stored and looked up, so rows can be reordered without changing
 * stored values.
 */
#include "MVXPrintViewController.h"

#include "printpanel/settings/MVXPrintSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

// A pop-up item: `tag` is the value stored in the options, `title` the untranslated text.
// QT_TRANSLATE_NOOP only marks the text for extraction; taggedPopUp translates it when the pop-up
// is built, so both must name the same context.
struct TaggedTitle
{
    int tag;
    const char *title;
};

// The intents in the order offered.
constexpr TaggedTitle kIntents[] = {{3, QT_TRANSLATE_NOOP("MVXPrintViewController", "Perceptual")},
                                    {2, QT_TRANSLATE_NOOP("MVXPrintViewController", "Relative Colorimetric")},
                                    {4, QT_TRANSLATE_NOOP("MVXPrintViewController", "Saturation")},
                                    {1, QT_TRANSLATE_NOOP("MVXPrintViewController", "Absolute Colorimetric")}};

// The crop-mark modes the page views draw.
constexpr TaggedTitle kCropMarkModes[] = {{1, QT_TRANSLATE_NOOP("MVXPrintViewController", "Inside Corners")},
                                          {2, QT_TRANSLATE_NOOP("MVXPrintViewController", "Outside Corners")},
                                          {3, QT_TRANSLATE_NOOP("MVXPrintViewController", "Dashed Outlines")}};

// Copies and pages are kept in 16 bits.
constexpr int kLargestCount = std::numeric_limits<qint16>::max();

// Adds the items in array order with their tags as item data. Qt makes the first item added to an
// empty combo box current, so a caller that wants no selection has to clear it.
template<std::size_t N>
QComboBox *taggedPopUp(const TaggedTitle (&items)[N], QWidget *parent)
{
    QComboBox *popUp = MVXPrintViewController::makePopUp(parent);
    for (const TaggedTitle &item : items)
        popUp->addItem(QCoreApplication::translate("MVXPrintViewController", item.title), item.tag);
    return popUp;
}

// The tag of the selected item; -1 when none is selected.
int selectedTag(const QComboBox *popUp)
{
    // Tested first because itemData gives an invalid variant for index -1, which toInt would turn
    // into 0, and 0 means no crop marks.
    const int index = popUp->currentIndex();
    return index < 0 ? -1 : popUp->itemData(index).toInt();
}

QSpinBox *countField(QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    // The spin box clamps what it is given: a stored 0 is shown as 1.
    field->setRange(1, kLargestCount);
    // A number counts once it is entered, not at every digit typed.
    field->setKeyboardTracking(false);
    return field;
}

// A row of widgets without margins.
QWidget *optionRow(QWidget *parent, std::initializer_list<QWidget *> widgets, QWidget *stretchAfter = nullptr)
{
    auto *container = new QWidget(parent);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets) {
        // Widgets may arrive without a parent; from here on the container owns them.
        widget->setParent(container);
        // The widget passed as `stretchAfter` takes the spare width itself. Without one, the
        // stretch added below keeps the widgets together at the start of the row.
        layout->addWidget(widget, widget == stretchAfter ? 1 : 0);
    }
    if (!stretchAfter)
        layout->addStretch(1);
    return container;
}

} // namespace

QWidget *MVXPrintViewController::buildAdvancedSettingsView()
{
    auto *advanced = new QWidget(this);
    auto *form = new QFormLayout(advanced);
    form->setContentsMargins(0, BlockSpacing, 0, 0);
    // The longest label of the palette leaves its fields little room in the
    // sidebar: a row that does not fit puts its field under its label.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);

    _renderingIntentPopUp = taggedPopUp(kIntents, advanced);
    // Clears the automatic choice of the first item, so no intent is shown until showOptions sets
    // one.
    _renderingIntentPopUp->setCurrentIndex(-1);
    form->addRow(tr("Rendering Intent:"), _renderingIntentPopUp);
    _blackPointCheckmark = new QCheckBox(tr("Black Point Compensation"), advanced);
    form->addRow(QString(), _blackPointCheckmark);

    auto *noCropMarks = new QRadioButton(tr("None"));
    // Has no text of its own: the pop-up beside it in the row serves as its label.
    auto *cropMarks = new QRadioButton;
    _cropMarksPopUp = taggedPopUp(kCropMarkModes, nullptr);
    _cropMarksMatrix = new QButtonGroup(advanced);
    _cropMarksMatrix->addButton(noCropMarks, 0);
    _cropMarksMatrix->addButton(cropMarks, 1);
    // Starting state for mode 0, the same that showCropMarks(0) sets: first button checked, pop-up
    // disabled.
    noCropMarks->setChecked(true);
    _cropMarksPopUp->setEnabled(false);
    form->addRow(tr("Crop Marks:"), optionRow(advanced, {noCropMarks, cropMarks, _cropMarksPopUp}, _cropMarksPopUp));

    connect(_renderingIntentPopUp, &QComboBox::activated, this,
            [this] { _settings.outputOptions().setRenderingIntent(selectedTag(_renderingIntentPopUp)); });
    // With the settings as context object, Qt drops this connection when they are destroyed, so
    // the lambda cannot run on settings that are gone.
    connect(_blackPointCheckmark, &QCheckBox::clicked, &_settings,
            [this](bool on) { _settings.outputOptions().setBlackPointCompensation(on); });
    // idClicked reports clicks, not setChecked calls. The mode is read from the controls: button 1
    // with "Outside Corners" in the pop-up stores 2, button 0 stores 0.
    connect(_cropMarksMatrix, &QButtonGroup::idClicked, this,
            [this] { _settings.outputOptions().setCropMarkMode(chosenCropMarkMode()); });
    connect(_cropMarksPopUp, &QComboBox::activated, this,
            [this] { _settings.outputOptions().setCropMarkMode(selectedTag(_cropMarksPopUp)); });
    return advanced;
}

QWidget *MVXPrintViewController::buildCopiesAndPagesView()
{
    auto *options = new QWidget(this);
    auto *form = new QFormLayout(options);
    form->setContentsMargins(0, BlockSpacing, 0, 0);

    _copiesField = countField(options);
    form->addRow(tr("Copies:"), _copiesField);

    auto *allPages = new QRadioButton(tr("All"), options);
    auto *pageRange = new QRadioButton(tr("From"));
    _pagesFromField = countField(nullptr);
    _pagesToField = countField(nullptr);
    // Two fields sized for the largest count do not fit in a row of the right
    // column when its scroll bar shows; they keep that size where there is room.
    for (QSpinBox *field : {_pagesFromField, _pagesToField})
        field->setMinimumWidth(52);
    // The two buttons end up under different parents, "All" in `pages` and "From" in the option
    // row, so Qt's exclusiveness among siblings does not reach them. The group is what makes them
    // exclude each other.
    _pagesMatrix = new QButtonGroup(options);
    _pagesMatrix->addButton(allPages, 0);
    _pagesMatrix->addButton(pageRange, 1);
    allPages->setChecked(true);
    auto *pages = new QWidget(options);
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(allPages);
    pagesLayout->addWidget(optionRow(pages, {pageRange, _pagesFromField, new QLabel(tr("to")), _pagesToField}));
    form->addRow(tr("Pages:"), pages);

    // valueChanged is emitted for setValue calls as well as for user input, which is why
    // showOptions has to block the spin boxes' signals.
    connect(_copiesField, &QSpinBox::valueChanged, &_settings,
            [this](int copies) { _settings.outputOptions().setNumberOfCopies(copies); });
    connect(_pagesMatrix, &QButtonGroup::idClicked, &_settings,
            [this](int index) { _settings.outputOptions().setPagesMatrixSelectionIndex(index); });
    connect(_pagesFromField, &QSpinBox::valueChanged, this, [this](int page) {
        MVXPrintOutputOptions &options = _settings.outputOptions();
        // The page passes through validatePagesFrom before it is stored, so the stored page is the
        // validated one and not necessarily the number typed.
        options.setPagesFrom(options.validatePagesFrom(page));
    });
    connect(_pagesToField, &QSpinBox::valueChanged, this, [this](int page) {
        MVXPrintOutputOptions &options = _settings.outputOptions();
        options.setPagesTo(options.validatePagesTo(page));
    });
    return options;
}

void MVXPrintViewController::showOptions()
{
    const MVXPrintOutputOptions &options = _settings.outputOptions();
    {
        const QSignalBlocker blocker(_renderingIntentPopUp);
        // The intent is looked up by its tag: 2 selects row 1, "Relative Colorimetric". A value
        // without an item gives -1 and leaves the pop-up without a selection.
        _renderingIntentPopUp->setCurrentIndex(_renderingIntentPopUp->findData(int(options.renderingIntent())));
    }
    {
        const QSignalBlocker blocker(_blackPointCheckmark);
        _blackPointCheckmark->setChecked(options.blackPointCompensation());
        _blackPointCheckmark->setEnabled(options.isBlackPointCompensationAdjustable());
    }
    showCropMarks(options.cropMarkMode());

    // These blockers last to the end of the method. Without them, setting the first page would run
    // its edit handler and write to the options while the remaining fields still show old values.
    const QSignalBlocker copies(_copiesField);
    _copiesField->setValue(options.numberOfCopies());
    const QSignalBlocker matrix(_pagesMatrix);
    const QSignalBlocker from(_pagesFromField);
    const QSignalBlocker to(_pagesToField);
    // Any index other than 0 checks the from-to button, so button() is never asked for an id the
    // group lacks.
    _pagesMatrix->button(options.pagesMatrixSelectionIndex() == 0 ? 0 : 1)->setChecked(true);
    _pagesFromField->setValue(options.pagesFrom());
    _pagesToField->setValue(options.pagesTo());
}

void MVXPrintViewController::showCropMarks(int mode)
{
    const QSignalBlocker matrix(_cropMarksMatrix);
    const QSignalBlocker popUp(_cropMarksPopUp);
    // Mode 0 checks the first button and disables the pop-up but keeps its item, so a later click
    // on the second button brings back the style shown before.
    _cropMarksMatrix->button(mode == 0 ? 0 : 1)->setChecked(true);
    _cropMarksPopUp->setEnabled(mode != 0);
    // A mode the pop-up does not offer leaves it showing the last one.
    if (const int index = _cropMarksPopUp->findData(mode); mode != 0 && index >= 0)
        _cropMarksPopUp->setCurrentIndex(index);
}

int MVXPrintViewController::chosenCropMarkMode() const
{
    // The pop-up keeps its item while disabled, so the checked button has to decide first.
    return _cropMarksMatrix->checkedId() == 0 ? 0 : selectedTag(_cropMarksPopUp);
}
