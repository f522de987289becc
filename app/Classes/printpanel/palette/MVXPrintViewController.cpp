/*
 * Builds the palette's controls and keeps them in step with MVXPrintSettings along two separate
 * paths. What the user does in a control goes to a setter of the settings; the signals changed,
 * customSizeChanged and selectedPageSizeChanged come back and refill the controls. The pop-ups are
 * filled row for row from the settings' lists, so a row's index is also the index in the list
 * behind it. Folding and height belong to the palette layout object, which buildView creates once
 * the containers it folds exist, and the accordion's height and update calls are passed on to it.
 */
#include "MVXPrintViewController.h"

#include "printers/manager/MVXPrinter.h"
#include "printers/media/MVXPrintMedia.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printpanel/palette/MVXMediaItemDelegate.h"
#include "printpanel/palette/MVXPopUpRows.h"
#include "printpanel/palette/MVXPrintPaletteLayout.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "widgets/controls/MVXNamedImages.h"

#include "platform/NotificationCenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// `widget` in a row of its own with `spacing` above it.
QWidget *spacedRow(QWidget *widget, int spacing, QWidget *parent)
{
    // The spacing is a margin inside the row, and addWidget makes the row the parent of `widget`,
    // so hiding the row would take both away together.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, spacing, 0, 0);
    layout->addWidget(widget);
    return row;
}

} // namespace

// The order matters: buildView creates the controls and the layout object that the later calls
// use, the fold state is stored before the first layout, and the selection is connected last, when
// the controls already show the settings.
MVXPrintViewController::MVXPrintViewController(MVXPrintSettings &settings, QWidget *parent)
    : QWidget(parent), _settings(settings), _center(settings.notificationCenter())
{
    buildView();
    // The initial state is stored directly, because selectedPageSizeChanged is not connected yet
    // and would also move the keyboard focus into the width field.
    _paletteLayout->storeShowsCustomSize(_settings.isSelectedPageSizeCustom());
    showSettings();
    // Needed besides showSettings, which does not fill the width and height fields.
    showCustomFields();
    _paletteLayout->update();
    connectSelection();
}

MVXPrintViewController::~MVXPrintViewController()
{
    // The observer added in buildCustomSizeView captures this palette, so it must be gone before
    // the palette is. The centre is reached through its own reference, not through the settings.
    _center.removeObserver(this);
}

QComboBox *MVXPrintViewController::makePopUp(QWidget *parent)
{
    auto *button = new QComboBox(parent);
    // Long media names or intents must neither widen the palette nor squeeze
    // the labels beside the pop-ups out of the sidebar.
    button->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Together with the policy above, this makes the size hint depend on ten characters plus an
    // icon instead of on the longest item.
    button->setMinimumContentsLength(10);
    return button;
}

// Creates the controls in the order they appear, from top to bottom. The option blocks connect
// their own signals while they are built; the controls created here are connected later, in
// connectSelection.
void MVXPrintViewController::buildView()
{
    auto *form = new QFormLayout;
    // Each pop-up under its label gets the sidebar's whole width: printer
    // names, media and page sizes are long, the sidebar is narrow.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    _printerPopUp = makePopUp(this);
    // Shown while the pop-up has no current item, that is at index -1, which is what showSelection
    // passes when the selected printer is not in the list.
    _printerPopUp->setPlaceholderText(tr("Choose a printer"));
    form->addRow(tr("Printer:"), _printerPopUp);
    _paperStockPopUp = makePopUp(this);
    _paperStockPopUp->setItemDelegate(new MVXMediaItemDelegate(_paperStockPopUp));
    form->addRow(tr("Media:"), _paperStockPopUp);
    _printQualityPopUp = makePopUp(this);
    form->addRow(tr("Quality:"), _printQualityPopUp);
    _finestDetailsButton = new QCheckBox(tr("Finest details"), this);
    form->addRow(_finestDetailsButton);
    _paperSourcePopUp = makePopUp(this);
    form->addRow(tr("Paper Source:"), _paperSourcePopUp);
    // Kept as a member, unlike the other labels, because showPageSizes replaces its text with the
    // menu's current caption.
    _pageSizeLabel = new QLabel(_settings.pageSizeMenu().caption(), this);
    _pageSizePopUpButton = makePopUp(this);
    form->addRow(_pageSizeLabel, _pageSizePopUpButton);

    _customSizeContainer = buildCustomSizeView();
    _borderlessPrintingButton = new QCheckBox(tr("Borderless"), this);
    _advancedSettingsView = buildAdvancedSettingsView();

    _printButton = new QPushButton(tr("Print"), this);
    _advancedSettingsButton = new QPushButton(tr("Advanced settings"), this);
    auto *buttonContainer = new QWidget(this);
    auto *buttons = new QHBoxLayout(buttonContainer);
    buttons->setContentsMargins(0, BlockSpacing, 0, 0);
    buttons->addWidget(_advancedSettingsButton);
    buttons->addStretch(1);
    buttons->addWidget(_printButton);

    // The blocks carry their own spacing above them, so one that folds to
    // nothing leaves no gap.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addLayout(form);
    layout->addWidget(_customSizeContainer);
    layout->addWidget(spacedRow(_borderlessPrintingButton, BlockSpacing, this));
    layout->addWidget(_advancedSettingsView);
    layout->addWidget(buildCopiesAndPagesView());
    // Takes up the spare height, so the buttons stay at the bottom when the blocks above them
    // fold.
    layout->addStretch(1);
    layout->addWidget(buttonContainer);
    // Must come after both containers are built, since it is given their pointers, and before
    // anything that calls update() on it.
    _paletteLayout = new MVXPrintPaletteLayout(this, _customSizeContainer, _advancedSettingsView);
    connect(_advancedSettingsButton, &QPushButton::clicked, this, &MVXPrintViewController::advancedSettingsPressed);
}

// The pop-ups use activated and the check boxes clicked, which Qt emits for user actions and not
// when code sets an index or a check mark. Refilling the controls after a change therefore does
// not write back to the settings.
void MVXPrintViewController::connectSelection()
{
    connect(&_settings, &MVXPrintSettings::changed, this, &MVXPrintViewController::showSettings);
    connect(&_settings, &MVXPrintSettings::customSizeChanged, this, &MVXPrintViewController::showCustomFields);
    connect(&_settings, &MVXPrintSettings::selectedPageSizeChanged, this,
            &MVXPrintViewController::selectedPageSizeChanged);
    connect(_printerPopUp, &QComboBox::activated, this, [this](int index) {
        // The index comes from the rows as last shown, so it is checked against the list as it is
        // now.
        if (index >= 0 && index < _settings.printers().size())
            _settings.setSelectedPrinter(_settings.printers().at(index));
    });
    connect(_paperStockPopUp, &QComboBox::activated, this, [this](int index) {
        const QList<MVXMediaMenu::Entry> &entries = _settings.mediaMenu().entries();
        // Headings take up rows too, so the index counts them. An entry without media changes
        // nothing.
        if (index >= 0 && index < entries.size() && entries.at(index).media)
            _settings.setSelectedMedia(entries.at(index).media);
    });
    connect(_printQualityPopUp, &QComboBox::activated, this,
            [this](int index) { _settings.setSelectedQualityIndex(index); });
    connect(_paperSourcePopUp, &QComboBox::activated, this, [this](int index) {
        const QList<std::shared_ptr<MVXPaperSource>> sources = _settings.paperSources();
        if (index >= 0 && index < sources.size())
            _settings.setSelectedPaperSource(sources.at(index));
    });
    connect(_pageSizePopUpButton, &QComboBox::activated, this,
            [this](int index) { _settings.choosePageSizeEntry(index); });
    connect(_finestDetailsButton, &QCheckBox::clicked, &_settings, &MVXPrintSettings::setPrintFinestDetails);
    connect(_borderlessPrintingButton, &QCheckBox::clicked, &_settings, &MVXPrintSettings::setPrintBorderless);
}

// --- Showing the settings

void MVXPrintViewController::showSettings()
{
    // The custom width and height are left out here: they are refilled on customSizeChanged alone,
    // so another setting's change does not overwrite a number being typed. The roll check comes
    // last and may lay the palette out again.
    showSelection();
    showPageSizes();
    showOptions();
    showRollSelection();
}

void MVXPrintViewController::showSelection()
{
    QList<MVXPopUpRow> printers;
    for (const std::shared_ptr<MVXPrinter> &printer : _settings.printers())
        printers.append({MVXPopUpRow::Kind::Item, printer->description()});
    // indexOf compares the shared pointers, so the selected printer must be the same object as in
    // the list; otherwise the result is -1, no selection.
    showPopUpRows(_printerPopUp, printers, _settings.printers().indexOf(_settings.selectedPrinter()));

    showMedia();

    QList<MVXPopUpRow> qualities;
    // Qualities belong to the selected media; without media the pop-up gets no rows.
    if (const std::shared_ptr<MVXPrintMedia> media = _settings.selectedMedia()) {
        for (const std::shared_ptr<MVXPrintQuality> &quality : media->qualitySettings())
            qualities.append({MVXPopUpRow::Kind::Item, quality->localizedName()});
    }
    // The index counts only if a quality is really selected, otherwise -1 asks for no current row.
    showPopUpRows(_printQualityPopUp, qualities, _settings.selectedQuality() ? _settings.selectedQualityIndex() : -1);

    const QList<std::shared_ptr<MVXPaperSource>> sources = _settings.paperSources();
    QList<MVXPopUpRow> sourceRows;
    for (const std::shared_ptr<MVXPaperSource> &source : sources) {
        // A source without a descriptive name is listed by its plain name. Either one is then
        // looked up as a key in the "Printing" context, and translate returns the key itself when
        // there is no translation.
        const QString title = source->descriptiveName().isEmpty() ? source->name() : source->descriptiveName();
        sourceRows.append(
            {MVXPopUpRow::Kind::Item, QCoreApplication::translate("Printing", title.toUtf8().constData())});
    }
    showPopUpRows(_paperSourcePopUp, sourceRows, sources.indexOf(_settings.selectedPaperSource()));

    const QSignalBlocker finest(_finestDetailsButton);
    // Enabled state and check mark are set independently, so a disabled box still shows the stored
    // value.
    _finestDetailsButton->setEnabled(_settings.finestDetailsAllowed());
    _finestDetailsButton->setChecked(_settings.printFinestDetails());
    const QSignalBlocker borderless(_borderlessPrintingButton);
    _borderlessPrintingButton->setEnabled(_settings.borderlessEnabled());
    _borderlessPrintingButton->setChecked(_settings.printBorderless());
}

// Makes one row for each menu entry, headings included, because connectSelection uses the row
// index to look up the entry.
void MVXPrintViewController::showMedia()
{
    const QList<MVXMediaMenu::Entry> &entries = _settings.mediaMenu().entries();
    const std::shared_ptr<MVXPrintMedia> selected = _settings.selectedMedia();
    QList<MVXPopUpRow> rows;
    qsizetype current = -1;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const MVXMediaMenu::Entry &entry = entries.at(index);
        const bool heading = entry.kind == MVXMediaMenu::Entry::Kind::Heading;
        rows.append({heading ? MVXPopUpRow::Kind::Heading : MVXPopUpRow::Kind::IndentedItem, entry.title});
        // The first match wins: with heading, A, heading, A and A selected, `current` becomes 1
        // and stays there. The test of `selected` keeps an entry without media from matching when
        // nothing is selected, as two null pointers compare equal.
        if (current < 0 && selected && entry.media == selected)
            current = index;
    }
    showPopUpRows(_paperStockPopUp, rows, current);
}

// --- The accordion

QImage MVXPrintViewController::accordionImage() const
{
    return MVXNamedImages::image(QStringLiteral("icon-print"));
}

QString MVXPrintViewController::accordionButtonTitle() const
{
    return tr("Print");
}

std::optional<QString> MVXPrintViewController::getToolTip() const
{
    return tr("Expand/ fold \"Print\" palette");
}

void MVXPrintViewController::setContentDidChangeHeightBlock(HeightChanged block)
{
    _paletteLayout->setHeightChanged(std::move(block));
}

void MVXPrintViewController::initAccordionContent()
{
    _paletteLayout->update();
}

std::optional<double> MVXPrintViewController::accordionSheetHeight() const
{
    return _paletteLayout->sheetHeight();
}

bool MVXPrintViewController::showsCustomSize() const
{
    return _paletteLayout->showsCustomSize();
}

bool MVXPrintViewController::showsAdvancedSettings() const
{
    return _paletteLayout->showsAdvancedSettings();
}

void MVXPrintViewController::setShowsAdvancedSettings(bool shows)
{
    _paletteLayout->setShowsAdvancedSettings(shows);
}

void MVXPrintViewController::advancedSettingsPressed()
{
    setShowsAdvancedSettings(!showsAdvancedSettings());
    // Read after the switch, so the text names the opposite of the state just reached.
    _advancedSettingsButton->setText(showsAdvancedSettings() ? tr("Basic settings") : tr("Advanced settings"));
}
