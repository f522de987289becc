/*
 * Ties the frame and rotation of the represented cell to a set of number fields and lets a typed
 * value edit the selection. fillFromCell turns the cell's lengths into the user's unit, stores
 * them in the members and shows them. A changed field calls its setter, which stores and shows the
 * new value first, then stops if the palette is only filling itself. Otherwise it converts back to
 * document lengths and goes through edit() to MVXSelectionOperations. The stored values double as
 * the old values that later changes are compared with, so fills and setters must keep them
 * current.
 */
#include "panels/palettes/MVXCellPropertiesViewController.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXCellUtils.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXStepper.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <utility>

namespace {

// The preset sizes the pop-up offers, by their MVXCellUtils tags.
struct PresetSize
{
    // Kept as the pop-up item's data: fillFromCell finds the row by it, localeChanged matches it
    // and changeCellSize passes it on, so it must agree with the tags of MVXCellUtils.
    int tag;
    const char *title;
    // Compared with the user's unit in localeChanged to show or hide the row.
    bool centimetres;
};

// QT_TRANSLATE_NOOP only marks the titles for extraction; the constructor translates them with
// tr(). The context given here must therefore stay the class name, or the lookup finds no
// translation.
const PresetSize presetSizes[] = {
    {3, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "3.5 x 5 in"), false},
    {4, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "4 x 6 in"), false},
    {5, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "5 x 7 in"), false},
    {8, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "8 x 10 in"), false},
    {9, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "9 x 13 cm"), true},
    {10, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "10 x 15 cm"), true},
    {13, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "13 x 18 cm"), true},
    {20, QT_TRANSLATE_NOOP("MVXCellPropertiesViewController", "20 x 30 cm"), true},
};

// Files store no resolution for many pictures: their size counts at this one.
constexpr double defaultPictureDpi = 360;
} // namespace

MVXCellPropertiesViewController::MVXCellPropertiesViewController(const MVXPaletteServices &services, QWidget *parent)
    : MVXSelectedCellPalette(services, parent)
{
    QGridLayout *grid = makeGrid();

    _cellXTranslationField = addField(grid, 0, 0, tr("X"), QString(), &_cellXTranslationStepper);
    _cellYTranslationField = addField(grid, 0, 4, tr("Y"), QString(), &_cellYTranslationStepper);
    _cellWidthField = addField(grid, 1, 0, tr("W"), QString(), &_cellWidthStepper);
    _cellHeightField = addField(grid, 1, 4, tr("H"), QString(), &_cellHeightStepper);
    _cellRotationField = addField(grid, 2, 0, tr("Angle"), QStringLiteral("°"), &_cellRotationStepper);

    _cellRotate90Degrees = new QToolButton;
    _cellRotate90Degrees->setText(tr("Rotate 90°"));
    grid->addWidget(_cellRotate90Degrees, 2, 4, 1, 4);
    connect(_cellRotate90Degrees, &QToolButton::clicked, this, &MVXCellPropertiesViewController::rotate90Degrees);

    grid->addWidget(new QLabel(tr("Size")), 3, 0);
    _sizePopUpButton = new QComboBox;
    _sizePopUpButton->addItem(tr("Original Size"), MVXCellUtils::SizeTagOriginal);
    for (const PresetSize &preset : presetSizes)
        _sizePopUpButton->addItem(tr(preset.title), preset.tag);
    grid->addWidget(_sizePopUpButton, 3, 1, 1, 7);
    // activated comes only from a choice by the user, so the setCurrentIndex in fillFromCell
    // resizes nothing. It also comes when the same item is chosen again, which applies that size
    // to the selection once more.
    connect(_sizePopUpButton, &QComboBox::activated, this, &MVXCellPropertiesViewController::changeCellSize);

    // valueChanged also fires for values set by code, which is why the setters test
    // isUpdatingInternally() before they edit.
    connect(_cellXTranslationField, &QDoubleSpinBox::valueChanged, this, &MVXCellPropertiesViewController::setCellX);
    connect(_cellYTranslationField, &QDoubleSpinBox::valueChanged, this, &MVXCellPropertiesViewController::setCellY);
    connect(_cellWidthField, &QDoubleSpinBox::valueChanged, this, &MVXCellPropertiesViewController::setCellWidth);
    connect(_cellHeightField, &QDoubleSpinBox::valueChanged, this, &MVXCellPropertiesViewController::setCellHeight);
    connect(_cellRotationField, &QDoubleSpinBox::valueChanged, this,
            &MVXCellPropertiesViewController::setCellRotation);

    finishBuilding();
}

MVXCellPropertiesViewController::~MVXCellPropertiesViewController() = default;

QList<QWidget *> MVXCellPropertiesViewController::controls() const
{
    return {_cellXTranslationField,   _cellYTranslationField,   _cellRotationField,  _cellWidthField,
            _cellHeightField,         _cellXTranslationStepper, _cellYTranslationStepper,
            _cellRotationStepper,     _cellWidthStepper,        _cellHeightStepper,  _sizePopUpButton,
            _cellRotate90Degrees};
}

void MVXCellPropertiesViewController::fillFromCell(MVXCell &cell, const MVXShownCell &shown)
{
    const QRectF rect = cell.frame();
    // The member gets the full value, while the field rounds to its decimals. resizeTo and
    // setCellRotation take their old value from the member.
    const auto fill = [](double &property, QDoubleSpinBox *field, double value) {
        property = value;
        showValue(field, value);
    };
    fill(_cellRotation, _cellRotationField, degreesInTurn(shown.rotation));
    fill(_cellX, _cellXTranslationField, units().pixelsToUnits(rect.x()));
    fill(_cellY, _cellYTranslationField, units().pixelsToUnits(rect.y()));
    fill(_cellWidth, _cellWidthField, units().pixelsToUnits(rect.width()));
    fill(_cellHeight, _cellHeightField, units().pixelsToUnits(rect.height()));
    setControlsEnabled(shown.transformable);
    // With a step of 1 a gallery-wrap cell could not be turned by its stepper: 90 would become 91
    // and snap straight back to 90.
    _cellRotationField->setSingleStep(cell.borderSettings().isGalleryWrap() ? 90 : 1);

    const MVXImage *image = cell.imageContent() ? cell.imageContent()->image() : nullptr;
    const QSizeF pictureSize = image ? image->originalSizeWithDefaultDPI(defaultPictureDpi) : QSizeF();
    // The tag is worked out from the frame each time and not remembered. A frame that fits no item
    // makes findData return -1, which leaves the pop-up without a choice.
    const int tag = MVXCellUtils::sizeTagForFrameOriginalSize(rect, pictureSize);
    const QSignalBlocker quiet(_sizePopUpButton);
    _sizePopUpButton->setCurrentIndex(_sizePopUpButton->findData(tag));
}

void MVXCellPropertiesViewController::clearData()
{
    setControlsEnabled(false);
}

void MVXCellPropertiesViewController::localeChanged()
{
    // Only the sizes of the user's unit are offered.
    const bool centimetres = units().measurementToUse() == MVXMeasurementUtils::Centimeters;
    // Hidden rows stay in the pop-up's model, so findData still finds them: a 4 x 6 in cell shows
    // that title even while the list offers centimetre sizes. An item whose tag matches no preset
    // is left as it is.
    auto *list = qobject_cast<QListView *>(_sizePopUpButton->view());
    for (int row = 0; row < _sizePopUpButton->count(); ++row) {
        const int tag = _sizePopUpButton->itemData(row).toInt();
        for (const PresetSize &preset : presetSizes)
            if (preset.tag == tag && list)
                list->setRowHidden(row, preset.centimetres != centimetres);
    }
}

void MVXCellPropertiesViewController::setCellX(double x)
{
    moveTo(Qt::Horizontal, x);
}

void MVXCellPropertiesViewController::setCellY(double y)
{
    moveTo(Qt::Vertical, y);
}

void MVXCellPropertiesViewController::setCellWidth(double width)
{
    resizeTo(Qt::Horizontal, width);
}

void MVXCellPropertiesViewController::setCellHeight(double height)
{
    resizeTo(Qt::Vertical, height);
}

// Storing and showing come before the guards, so a fill or a missing cell still leaves the member
// and the field in step.
void MVXCellPropertiesViewController::moveTo(Qt::Orientation axis, double position)
{
    const bool horizontal = axis == Qt::Horizontal;
    (horizontal ? _cellX : _cellY) = position;
    showValue(horizontal ? _cellXTranslationField : _cellYTranslationField, position);
    MVXCell *cell = currentCell();
    if (isUpdatingInternally() || !cell || !shownCell())
        return;
    // The distance from where the represented cell stands: every selected cell moves by it.
    const QPointF origin = cell->frame().topLeft();
    // If the typed x converts to 150 and the represented cell stands at 100, the delta is 50, and
    // a second selected cell at 300 goes to 350. The selection keeps its arrangement.
    const double delta =
        units().unitsToPixels(position) - (horizontal ? origin.x() : origin.y());
    // Setting the position the cell already has leaves no empty step in the undo list.
    if (!differs(delta, 0))
        return;
    const QSizeF move = horizontal ? QSizeF(delta, 0) : QSizeF(0, delta);
    edit(QT_TRANSLATE_NOOP("Localizable", "Move Cells"),
         [&](MVXSelectionOperations &operations) { operations.moveSelectedCellsByDelta(move); });
}

void MVXCellPropertiesViewController::resizeTo(Qt::Orientation axis, double length)
{
    const bool horizontal = axis == Qt::Horizontal;
    // The member is overwritten here, so the old length has to be taken in the same move for the
    // comparison below. Both are in the user's unit.
    const double previous = std::exchange(horizontal ? _cellWidth : _cellHeight, length);
    showValue(horizontal ? _cellWidthField : _cellHeightField, length);
    if (isUpdatingInternally() || !differs(length, previous))
        return;
    // The other side as 0: it stays as each cell has it.
    const double points = units().unitsToPixels(length);
    const QSizeF size = horizontal ? QSizeF(points, 0) : QSizeF(0, points);
    edit(QT_TRANSLATE_NOOP("Localizable", "Change Cell Size"),
         [&](MVXSelectionOperations &operations) { operations.resizeSelectedCells(size); });
}

// The ranges are half open and adjoin, so an angle matches one quarter at most: 44 gives 0, 45
// gives 90, 134 gives 90, 135 gives 180. 350 gives 360 and not 0. An undefined angle fails both
// comparisons and comes back unchanged.
double MVXCellPropertiesViewController::snappedGalleryWrapRotation(double degrees)
{
    for (const double quarter : {0.0, 90.0, 180.0, 270.0, 360.0})
        if (degrees >= quarter - 45.0 && degrees < quarter + 45.0)
            return quarter;
    return degrees;
}

void MVXCellPropertiesViewController::setCellRotation(double degrees)
{
    MVXCell *cell = currentCell();
    const bool galleryWrap = cell && shownCell() && cell->borderSettings().isGalleryWrap();
    // Snapping comes before storing, showing and comparing. Typing 100 on a gallery-wrap cell at
    // 90 puts 90 back in the field and, as nothing differs, makes no edit.
    const double angle = galleryWrap ? snappedGalleryWrapRotation(degrees) : degrees;
    const double previous = std::exchange(_cellRotation, angle);
    showValue(_cellRotationField, angle);
    if (isUpdatingInternally() || !differs(angle, previous))
        return;
    edit(QT_TRANSLATE_NOOP("Localizable", "Rotate Cells"),
         [&](MVXSelectionOperations &operations) { operations.rotateSelectedCells(angle); });
}

void MVXCellPropertiesViewController::rotate90Degrees()
{
    // Starts from the stored angle and takes the same path as a typed one, snapping included. The
    // sum is not brought back into one turn here: 300 passes on 390.
    setCellRotation(_cellRotation + 90.0);
}

void MVXCellPropertiesViewController::changeCellSize()
{
    const int tag = _sizePopUpButton->currentData().toInt();
    // The index needs its own test: with no choice, currentData() is an invalid QVariant whose
    // toInt() is 0, which the tag test alone would let through as a size.
    if (_sizePopUpButton->currentIndex() < 0 || tag < 0)
        return;
    edit(QT_TRANSLATE_NOOP("Localizable", "Change Cell Size"),
         [&](MVXSelectionOperations &operations) { operations.resizeSelectedCellsToPredefinedSize(tag); });
}

QImage MVXCellPropertiesViewController::accordionImage() const
{
    return MVXNamedImages::image(QStringLiteral("icon-cell-properties"));
}

QString MVXCellPropertiesViewController::accordionButtonTitle() const
{
    return tr("Cell properties");
}

std::optional<QString> MVXCellPropertiesViewController::getToolTip() const
{
    return tr("Expand/ fold \"Cell properties\" palette");
}
