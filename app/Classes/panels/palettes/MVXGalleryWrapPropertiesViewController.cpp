/*
 * Shows the wrap settings of the represented cell and writes them back to the selection. The same
 * setters serve both directions: the controls call them for the user, fillFromCell and clearData
 * call them to load values, and isUpdatingInternally() decides whether a setter goes on to
 * saveChanges(). A save writes the five stored values together, so a fill must run with that flag
 * set; otherwise its first setter would save a mix of the new cell's type and the previous cell's
 * widths.
 */
#include "panels/palettes/MVXGalleryWrapPropertiesViewController.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "widgets/controls/MVXColorWell.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXStepper.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// The kinds of wrap by their border types.
struct WrapKind
{
    // Stored as the item's data, since it is not the row: row 0 holds type 2.
    int type;
    const char *title;
};

// A border type outside this table has no row, so showType then leaves the pop-up without a
// choice.
const WrapKind wrapKinds[] = {
    {2, QT_TRANSLATE_NOOP("MVXGalleryWrapPropertiesViewController", "Colour")},
    {3, QT_TRANSLATE_NOOP("MVXGalleryWrapPropertiesViewController", "Mirrored edges")},
    {4, QT_TRANSLATE_NOOP("MVXGalleryWrapPropertiesViewController", "Picture over the sides")},
    {5, QT_TRANSLATE_NOOP("MVXGalleryWrapPropertiesViewController", "Stretched edges")},
};

// The wrap kind that paints its sides in the border colour.
constexpr int colouredWrap = 2;

} // namespace

MVXGalleryWrapPropertiesViewController::MVXGalleryWrapPropertiesViewController(const MVXPaletteServices &services, QWidget *parent)
    : MVXSelectedCellPalette(services, parent)
{
    QGridLayout *grid = makeGrid();

    grid->addWidget(new QLabel(tr("Type")), 0, 0);
    _borderTypeButton = new QComboBox;
    for (const WrapKind &kind : wrapKinds)
        _borderTypeButton->addItem(tr(kind.title), kind.type);
    grid->addWidget(_borderTypeButton, 0, 1, 1, 3);
    // activated reports only the user's choices, so showType can set the row without starting a
    // save.
    connect(_borderTypeButton, &QComboBox::activated, this,
            [this](int index) { setBorderType(_borderTypeButton->itemData(index).toInt()); });

    _frameWidthField = addField(grid, 1, 0, tr("Frame"), QString(), &_frameWidthStepper);
    _backsideWidthField = addField(grid, 2, 0, tr("Back side"), QString(), &_backsideWidthStepper);
    _overlapField = addField(grid, 3, 0, tr("Overlap"), QString(), &_overlapStepper);
    for (QDoubleSpinBox *length : {_frameWidthField, _backsideWidthField}) {
        length->setMinimum(0);
        length->setSingleStep(0.1);
    }
    // The range ends at 5 / 10 = 0.5 of the unit. One decimal and steps of 0.1 match the whole
    // tenths in which the overlap is stored.
    _overlapField->setRange(0, maximumOverlap / 10.0);
    _overlapField->setDecimals(1);
    _overlapField->setSingleStep(0.1);
    connect(_frameWidthField, &QDoubleSpinBox::valueChanged, this,
            &MVXGalleryWrapPropertiesViewController::setFrameWidth);
    connect(_backsideWidthField, &QDoubleSpinBox::valueChanged, this,
            &MVXGalleryWrapPropertiesViewController::setBacksideWidth);
    // Rounded and not cut, so a product a hair below 3 still counts as 3 tenths. The field's
    // minimum of 0 keeps the number from being negative before it becomes unsigned.
    connect(_overlapField, &QDoubleSpinBox::valueChanged, this,
            [this](double length) { setOverlap(unsigned(std::lround(length * 10.0))); });

    _borderColorWell = new MVXColorWell;
    grid->addWidget(_borderColorWell, 4, 1);
    connect(_borderColorWell, &MVXColorWell::colorChosen, this,
            &MVXGalleryWrapPropertiesViewController::setBorderColor);

    finishBuilding();
}

MVXGalleryWrapPropertiesViewController::~MVXGalleryWrapPropertiesViewController() = default;

QList<QWidget *> MVXGalleryWrapPropertiesViewController::controls() const
{
    return {_borderTypeButton, _frameWidthField,   _frameWidthStepper, _backsideWidthField,
            _backsideWidthStepper, _overlapField, _overlapStepper,    _borderColorWell};
}

// Adding 0.5 and then cutting rounds to the nearest tenth: 0.24 of the unit gives 2.9 and so 2,
// 0.25 gives 3. The test is written as "not above 0" so that an undefined number, which fails
// every comparison, also ends as 0.
unsigned MVXGalleryWrapPropertiesViewController::overlapTenths(double points, const MVXMeasurementUtils &units)
{
    const double tenths = units.pixelsToUnits(points) * 10.0 + 0.5;
    // Documents may hold any number: only 0 to 5 becomes unsigned.
    if (!(tenths > 0))
        return 0;
    // The cap is applied while the number is still a double, because converting one too large for
    // unsigned is undefined in C++. 0.9 of the unit gives 9.5 and comes out as 5.
    return unsigned(std::min(tenths, double(maximumOverlap)));
}

void MVXGalleryWrapPropertiesViewController::fillFromCell(MVXCell &cell, const MVXShownCell &)
{
    const MVXCellBorderSettings settings = cell.borderSettings();
    setBorderType(settings.borderType());
    setFrameWidth(units().pixelsToUnits(lengthFromDocument(settings.borderFrame())));
    setBacksideWidth(units().pixelsToUnits(lengthFromDocument(settings.borderBackside())));
    // The raw length goes in here, as overlapTenths itself deals with negative and undefined
    // numbers.
    setOverlap(overlapTenths(settings.borderOverlap(), units()));
    setBorderColor(settings.borderColor());
    setControlsEnabled(true);
    // Must follow setControlsEnabled: the colour well's visibility depends on whether the pop-up
    // is enabled.
    showType();
}

void MVXGalleryWrapPropertiesViewController::clearData()
{
    // No wrap kind has type 0, so showType below empties the pop-up.
    setBorderType(0);
    setFrameWidth(0);
    setBacksideWidth(0);
    setOverlap(0);
    setBorderColor(Qt::black);
    setControlsEnabled(false);
    showType();
}

void MVXGalleryWrapPropertiesViewController::showType()
{
    const QSignalBlocker quiet(_borderTypeButton);
    _borderTypeButton->setCurrentIndex(_borderTypeButton->findData(_borderType));
    // A disabled palette hides the well even if the stored type is the coloured one.
    _borderColorWell->setVisible(_borderTypeButton->isEnabled() && _borderType == colouredWrap);
}

// Leaves the pop-up alone: fillFromCell and clearData bring it into line through showType once
// they have set the enabled state.
void MVXGalleryWrapPropertiesViewController::setBorderType(int type)
{
    _borderType = type;
    if (!isUpdatingInternally())
        saveChanges();
}

void MVXGalleryWrapPropertiesViewController::setFrameWidth(double width)
{
    _frameWidth = width;
    showValue(_frameWidthField, width);
    if (!isUpdatingInternally())
        saveChanges();
}

void MVXGalleryWrapPropertiesViewController::setBacksideWidth(double width)
{
    _backsideWidth = width;
    showValue(_backsideWidthField, width);
    if (!isUpdatingInternally())
        saveChanges();
}

void MVXGalleryWrapPropertiesViewController::setOverlap(unsigned tenths)
{
    // Capped before it is shown, so a call with 8 stores 5 and the field reads 0.5.
    _overlap = std::min(tenths, maximumOverlap);
    showValue(_overlapField, _overlap / 10.0);
    if (!isUpdatingInternally())
        saveChanges();
}

void MVXGalleryWrapPropertiesViewController::setBorderColor(const QColor &color)
{
    _borderColor = color;
    _borderColorWell->setColor(color);
    if (!isUpdatingInternally())
        saveChanges();
}

void MVXGalleryWrapPropertiesViewController::saveChanges()
{
    MVXCell *cell = currentCell();
    MVXSelectionOperations *operations = delegate();
    if (!cell || !shownCell() || !operations)
        return;
    // Starts from the represented cell's present settings, so whatever the palette does not hold
    // is carried along from that cell.
    MVXCellBorderSettings settings = cell->borderSettings();
    settings.setBorderType(_borderType);
    settings.setBorderFrame(units().unitsToPixels(_frameWidth));
    settings.setBorderBackside(units().unitsToPixels(_backsideWidth));
    // Back from tenths to the unit and then to the document's length: 3 becomes 0.3 of the unit.
    // What is written is thus a whole number of tenths.
    settings.setBorderOverlap(units().unitsToPixels(_overlap / 10.0));
    settings.setBorderColor(_borderColor);
    // The lambda refers to the local settings, so it is only valid while this call runs.
    undoStep(QT_TRANSLATE_NOOP("Localizable", "Change Gallery Wrap"),
             [&] { operations->setBorderForSelectedCells(settings); });
}

QImage MVXGalleryWrapPropertiesViewController::accordionImage() const
{
    return MVXNamedImages::image(QStringLiteral("frame-head"));
}

QString MVXGalleryWrapPropertiesViewController::accordionButtonTitle() const
{
    return tr("Gallery Wrap properties");
}

std::optional<QString> MVXGalleryWrapPropertiesViewController::getToolTip() const
{
    return tr("Expand/ fold \"Gallery Wrap properties\" palette");
}
