/*
 * Edits one border that belongs either to the current section or to the represented cell;
 * _useGlobalBorder tells which, and source() reads the settings accordingly. fillFromSettings()
 * copies them into the members and controls. The setters serve both filling and the user's edits
 * and save only while isUpdatingInternally() is false. saveChanges() fetches the settings afresh,
 * overwrites the values edited here and stores them as one undo step. _widths holds the numbers as
 * shown, in pixels or the user's unit, so _usePixel has to match them whenever they are saved.
 */
#include "panels/palettes/MVXBorderPropertiesViewController.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/kinds/MVXLayout.h"
#include "widgets/controls/MVXBorderedView.h"
#include "widgets/controls/MVXColorWell.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXStepper.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

MVXBorderPropertiesViewController::MVXBorderPropertiesViewController(const MVXPaletteServices &services, QWidget *parent)
    : MVXSelectedCellPalette(services, parent)
{
    QGridLayout *grid = makeGrid();
    grid->addWidget(new QLabel(tr("Widths in")), 0, 0, 1, 2);
    _usePixelsButton = new QComboBox;
    // The item data, not the position, tells the two entries apart. The second one's text stays
    // empty until localeChanged() fills in the unit's name.
    _usePixelsButton->addItem(QStringLiteral("px"), 0);
    _usePixelsButton->addItem(QString(), unitsItemTag);
    grid->addWidget(_usePixelsButton, 0, 2, 1, 3);
    // activated is emitted for the user's choice and not for setCurrentIndex(), so showing a
    // stored choice does not write the preference again.
    connect(_usePixelsButton, &QComboBox::activated, this, [this](int index) {
        if (_usePixelsButton->itemData(index).toInt() == unitsItemTag)
            unitsSelected();
        else
            pxSelected();
    });

    // The rows follow the order on screen, while `side` indexes the member arrays by the enum:
    // Bottom sits on row 2 and fills slot 2, Left sits on row 3 and fills slot 1.
    const struct
    {
        Side side;
        const char *title;
        int row;
        int column;
    } sides[] = {
        // One side a row: two sides side by side are wider than the sidebar.
        {Top, QT_TR_NOOP("Top"), 1, 0},
        {Bottom, QT_TR_NOOP("Bottom"), 2, 0},
        {Left, QT_TR_NOOP("Left"), 3, 0},
        {Right, QT_TR_NOOP("Right"), 4, 0},
    };
    for (const auto &s : sides) {
        QDoubleSpinBox *field = addField(grid, s.row, s.column, tr(s.title), QString(), &_steppers[s.side]);
        field->setMinimum(0);
        _fields[s.side] = field;
        // The side is copied into the lambda because the table is gone once the constructor
        // returns.
        connect(field, &QDoubleSpinBox::valueChanged, this,
                [this, side = s.side](double width) { setBorderWidth(side, width); });
    }

    _chainWidthsButton = new QToolButton;
    _chainWidthsButton->setText(tr("Same widths"));
    _chainWidthsButton->setCheckable(true);
    grid->addWidget(_chainWidthsButton, 5, 1, 1, 3);
    // clicked, unlike toggled, is not emitted by setChecked(), so setUseSameWidths() can update
    // the button without being called again. The transparency switch below relies on the same.
    connect(_chainWidthsButton, &QToolButton::clicked, this,
            [this] { setUseSameWidths(_chainWidthsButton->isChecked()); });

    grid->addWidget(new QLabel(tr("Colour")), 6, 0);
    _borderColorWell = new MVXColorWell;
    grid->addWidget(_borderColorWell, 6, 1, 1, 2);
    connect(_borderColorWell, &MVXColorWell::colorChosen, this, &MVXBorderPropertiesViewController::setBorderColor);
    _transparentBorderButton = new QCheckBox(tr("Transparent"));
    grid->addWidget(_transparentBorderButton, 6, 3, 1, 5);
    connect(_transparentBorderButton, &QCheckBox::clicked, this,
            &MVXBorderPropertiesViewController::setUseTransparentBorder);

    _selectNotice = new MVXBorderedView;
    auto *noticeText = new QLabel(tr("Select a cell to edit its border."));
    noticeText->setWordWrap(true);
    noticeText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(_selectNotice))->addWidget(noticeText);
    grid->addWidget(_selectNotice, 7, 0, 1, 8);

    // Comes last, when every widget that controls() lists has been created.
    finishBuilding();
}

MVXBorderPropertiesViewController::~MVXBorderPropertiesViewController() = default;

QList<QWidget *> MVXBorderPropertiesViewController::controls() const
{
    QList<QWidget *> list;
    for (int side = 0; side < SideCount; ++side)
        list << _fields[side] << _steppers[side];
    return list << _borderColorWell << _chainWidthsButton;
}

// --- Scope and source

void MVXBorderPropertiesViewController::canvasChanged()
{
    // Removed by name, which leaves this object's registrations for other notifications in place.
    center().removeObserver(this, MVXModelCurrentLayoutChangedNotification);
    center().removeObserver(this, MVXBorderSettingsChanged);
    if (MVXDocument *document = this->document()) {
        center().addObserver(this, MVXModelCurrentLayoutChangedNotification, document,
                           [this](const platform::Notification &) { currentLayoutChanged(); });
        // Every change of the section's border (an edit, undo, redo) refills:
        // the next save starts from what the section holds.
        center().addObserver(this, MVXBorderSettingsChanged, nullptr, [this](const platform::Notification &changed) {
            // The observer is registered without an object, so the section is compared here.
            // Looking up the current section at each notification keeps the test right after the
            // document moves to another section.
            const MVXSection *section = this->document() ? this->document()->currentSection() : nullptr;
            if (_useGlobalBorder && section && changed.object.data() == section)
                fillData();
        });
    }
    // fillFromSettings() converts by _usePixel and source() chooses by _useGlobalBorder, so both
    // are brought up to date for the new canvas.
    setUsePixel(services().defaults->boolValue(MVXPreferencesBorderSettingsUsePixels));
    const MVXSection *section = document() ? document()->currentSection() : nullptr;
    // No document, no section or a section without a layout counts like a free layout: the palette
    // then works on cells.
    _useGlobalBorder = section && section->layout() && !section->layout()->isFreeLayout();
}

// The flag is set first because source(), fillData() and modelObservations() all read it. With the
// section's border the represented cell is dropped; in a free layout the base class gets the
// selection change that the override below held back until now. The refill at the end is needed
// both ways, since the values now come from another source.
void MVXBorderPropertiesViewController::currentLayoutChanged()
{
    const MVXSection *section = document() ? document()->currentSection() : nullptr;
    _useGlobalBorder = section && section->layout() && !section->layout()->isFreeLayout();
    if (_useGlobalBorder)
        setRepresentedObject(nullptr);
    else
        MVXSelectedCellPalette::selectionChanged();
    fillData();
}

void MVXBorderPropertiesViewController::selectionChanged()
{
    // The section's border does not follow the selection.
    if (!_useGlobalBorder)
        MVXSelectedCellPalette::selectionChanged();
}

// While the section's border is shown no cell is observed; the MVXBorderSettingsChanged observer
// set in canvasChanged() does the refilling instead.
QList<MVXSelectedCellPalette::ModelObservation> MVXBorderPropertiesViewController::modelObservations(
    MVXCell &cell) const
{
    return _useGlobalBorder ? QList<ModelObservation>() : MVXSelectedCellPalette::modelObservations(cell);
}

// The settings come back by value, so saveChanges() can alter them, and the section or cells
// change only when they are handed back. In a free layout both a current cell and a shown cell are
// required.
std::optional<MVXCellBorderSettings> MVXBorderPropertiesViewController::source() const
{
    if (_useGlobalBorder) {
        const MVXSection *section = document() ? document()->currentSection() : nullptr;
        return section ? std::optional(section->borderSettings()) : std::nullopt;
    }
    MVXCell *cell = currentCell();
    return cell && shownCell() ? std::optional(cell->borderSettings()) : std::nullopt;
}

// --- Filling

void MVXBorderPropertiesViewController::fillData()
{
    if (!_useGlobalBorder) {
        MVXSelectedCellPalette::fillData();
        return;
    }
    // Lasts to the end of the function and lets the setters called below show values without
    // saving them. Without it a refill would itself make undo steps.
    const InternalUpdate internal(*this);
    if (const std::optional<MVXCellBorderSettings> settings = source())
        fillFromSettings(*settings);
    else
        clearData();
}

void MVXBorderPropertiesViewController::fillFromCell(MVXCell &cell, const MVXShownCell &)
{
    fillFromSettings(cell.borderSettings());
}

void MVXBorderPropertiesViewController::fillFromSettings(const MVXCellBorderSettings &settings)
{
    const MVXEdgeInsets widths = settings.borderWidths();
    // Must keep the order of enum Side, as the loop uses the side as index into it.
    const double points[SideCount] = {widths.top, widths.left, widths.bottom, widths.right};
    for (int side = 0; side < SideCount; ++side) {
        const double width = lengthFromDocument(points[side]);
        _widths[side] = _usePixel ? width : units().pixelsToUnits(width);
    }
    showWidths();
    // The setters are used for filling too, so that member and control change together.
    setBorderColor(settings.borderColor());
    setUseSameWidths(settings.useSameWidths());
    // The switch follows the colour; the colour stays as stored.
    _useTransparentBorder = settings.borderColor().alpha() == 0;
    // Set directly and not through setUseTransparentBorder(), which would force the alpha to 0 or
    // 1: a stored alpha of 128 would turn into 255.
    _transparentBorderButton->setChecked(_useTransparentBorder);
    setControlsEnabled(true);
    _selectNotice->hide();
}

// For the section, fillData() calls this inside its internal update, so the black colour and the
// zero widths are shown but not saved.
void MVXBorderPropertiesViewController::clearData()
{
    std::fill(std::begin(_widths), std::end(_widths), 0.0);
    showWidths();
    setBorderColor(Qt::black);
    setUseSameWidths(true);
    setControlsEnabled(false);
    _selectNotice->show();
}

void MVXBorderPropertiesViewController::showWidths()
{
    for (int side = 0; side < SideCount; ++side)
        showValue(_fields[side], _widths[side]);
}

// --- Editing

void MVXBorderPropertiesViewController::setBorderWidth(Side side, double width)
{
    _widths[side] = width;
    // With same widths on, setting Left to 3 turns 1, 1, 1, 1 into 3, 3, 3, 3; with it off only
    // Left changes. During a fill the flag is not applied, because fillFromSettings() shows the
    // widths before it sets _useSameWidths, which may still be that of the border shown before.
    if (!isUpdatingInternally() && _useSameWidths)
        std::fill(std::begin(_widths), std::end(_widths), width);
    showWidths();
    if (!isUpdatingInternally())
        saveChanges();
}

void MVXBorderPropertiesViewController::setUseSameWidths(bool same)
{
    _useSameWidths = same;
    _chainWidthsButton->setChecked(same);
    // A fill stops here, so stored widths that differ are shown as stored even if the flag is on.
    if (isUpdatingInternally())
        return;
    // Switching on turns top 1, left 2, bottom 3, right 4 into 1 on all sides. Switching off keeps
    // the widths and saves just the flag.
    if (same) {
        std::fill(std::begin(_widths), std::end(_widths), _widths[Top]);
        showWidths();
    }
    saveChanges();
}

void MVXBorderPropertiesViewController::setBorderColor(const QColor &color)
{
    _borderColor = color;
    _borderColorWell->setColor(color);
    if (!isUpdatingInternally())
        saveChanges();
}

// Red, green and blue stay in the colour, so switching off again brings the same colour back. An
// alpha in between is not restored: 0.5 becomes 0 when switched on and 1 when switched off. The
// saving is left to setBorderColor(), which makes one undo step of a click.
void MVXBorderPropertiesViewController::setUseTransparentBorder(bool transparent)
{
    _useTransparentBorder = transparent;
    _transparentBorderButton->setChecked(transparent);
    QColor color = _borderColor;
    color.setAlphaF(transparent ? 0.0f : 1.0f);
    setBorderColor(color);
}

void MVXBorderPropertiesViewController::saveChanges()
{
    // Starting from the settings in force keeps whatever they hold besides the values set below.
    // With nothing to edit the call ends without an undo step. Only the cells need the operations;
    // the section is written directly.
    std::optional<MVXCellBorderSettings> settings = source();
    MVXSelectionOperations *operations = delegate();
    if (!settings || (!_useGlobalBorder && !operations))
        return;
    // The border is stored in pixels, so widths shown in the user's unit are converted back first.
    const auto points = [&](Side side) { return _usePixel ? _widths[side] : units().unitsToPixels(_widths[side]); };
    settings->setBorderWidths({points(Top), points(Left), points(Bottom), points(Right)});
    settings->setBorderColor(_borderColor);
    const bool anyWidth = std::any_of(std::begin(_widths), std::end(_widths), [](double w) { return w > 0; });
    settings->setBorderType(anyWidth ? 1 : 0);
    settings->setUseSameWidths(_useSameWidths);
    // The lambda refers to locals of this function and is valid only during this call. In the
    // section's case source() has returned a value, which proves that the document and its current
    // section exist.
    undoStep(QT_TRANSLATE_NOOP("Localizable", "Change Border"), [&] {
        if (_useGlobalBorder)
            document()->currentSection()->setBorderSettings(*settings);
        else
            operations->setBorderForSelectedCells(*settings);
    });
}

// --- Units

void MVXBorderPropertiesViewController::setUsePixel(bool pixels)
{
    _usePixel = pixels;
    const QSignalBlocker quiet(_usePixelsButton);
    _usePixelsButton->setCurrentIndex(_usePixelsButton->findData(pixels ? 0 : unitsItemTag));
}

// localeChanged() reads _usePixel for labels and steps, so the flag is changed before
// refreshLocale() is called. The border itself is not saved here.
void MVXBorderPropertiesViewController::pxSelected()
{
    services().defaults->setValue(MVXPreferencesBorderSettingsUsePixels, true);
    setUsePixel(true);
    refreshLocale();
}

void MVXBorderPropertiesViewController::unitsSelected()
{
    services().defaults->setValue(MVXPreferencesBorderSettingsUsePixels, false);
    setUsePixel(false);
    refreshLocale();
}

void MVXBorderPropertiesViewController::localeChanged()
{
    const QString unit = units().measurementUnit();
    // Labels are overwritten only in pixel mode. A label without the tag property gives 0 and is
    // passed over.
    if (_usePixel)
        for (QLabel *label : findChildren<QLabel *>())
            if (label->property("tag").toInt() == unitLabelTag)
                label->setText(QStringLiteral("px"));
    // One step is a whole pixel, or a tenth of the user's unit.
    for (QDoubleSpinBox *field : _fields)
        field->setSingleStep(_usePixel ? 1.0 : 0.1);
    // Done in pixel mode too, since the entry names the unit the user can switch to.
    _usePixelsButton->setItemText(_usePixelsButton->findData(unitsItemTag), unit);
}

QImage MVXBorderPropertiesViewController::accordionImage() const
{
    return MVXNamedImages::image(QStringLiteral("frame-head"));
}

QString MVXBorderPropertiesViewController::accordionButtonTitle() const
{
    return tr("Border properties");
}

std::optional<QString> MVXBorderPropertiesViewController::getToolTip() const
{
    return tr("Expand/ fold \"Border properties\" palette");
}
