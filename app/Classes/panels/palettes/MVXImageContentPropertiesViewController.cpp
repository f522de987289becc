/*
 * Shows how a picture lies in its cell and edits position, size, angle, flips and resolution for
 * the selection. fillFromCell loads the values; typed ones go through setters that store, show
 * and, outside a fill, edit. The resolution field and the slider meet in setContentPPI, which
 * turns either number into a scale. Slider changes are gathered: changedPPISlider opens a batch on
 * the first one, setContentPPI then resizes without its own undo step, and changingStopped closes
 * the batch as one step. _sentBeginUpdate records that a batch is open, so each begin must be
 * followed by changingStopped.
 */
#include "panels/palettes/MVXImageContentPropertiesViewController.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXRectTools.h"
#include "scene/MVXScheduler.h"
#include "scene/MVXSliderDragTracking.h"
#include "views/cells/MVXCellContainerView.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXPPISlider.h"
#include "widgets/controls/MVXStepper.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The resolution field: any number may be typed (the palette takes what it
// can), while its steps stay within the slider's range.
class ResolutionField final : public QDoubleSpinBox
{
public:
    // Deliberately separate from the spin box's own range: setRange would also limit what can be
    // typed.
    void setStepRange(double low, double high)
    {
        _low = low;
        _high = high;
    }
    // A typed number outside the step range is brought to its edge by the next step: with a range
    // of 72 to 300 and a step of 1, one step down from 500 gives 300.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps * singleStep(), _low, _high)); }

protected:
    // Replaces the base class's test against minimum() and maximum(), which would leave an arrow
    // active where stepBy can go no further.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() > _low)
            enabled |= StepDownEnabled;
        if (value() < _high)
            enabled |= StepUpEnabled;
        return enabled;
    }

private:
    // Both ends start equal, so until a fill sets a range a step can only lead to this one value.
    double _low = MVXPPISlider::minPPI();
    double _high = MVXPPISlider::minPPI();
};

// The smallest side a cell keeps, points.
constexpr double smallestCellSide = 50.0;

// The cast is unchecked. It holds only for _imgPPIEdit, which the constructor builds from a
// ResolutionField.
ResolutionField *resolutionField(QDoubleSpinBox *field)
{
    return static_cast<ResolutionField *>(field);
}

} // namespace

MVXImageContentPropertiesViewController::MVXImageContentPropertiesViewController(const MVXPaletteServices &services, QWidget *parent)
    : MVXSelectedCellPalette(services, parent)
{
    QGridLayout *grid = makeGrid();
    _imgXTranslation = addField(grid, 0, 0, tr("X"), QString(), &_imgXTranslationStepper);
    _imgYTranslation = addField(grid, 0, 4, tr("Y"), QString(), &_imgYTranslationStepper);
    _imgWidth = addField(grid, 1, 0, tr("W"), QString(), &_imgWidthStepper);
    _imgHeight = addField(grid, 1, 4, tr("H"), QString(), &_imgHeightStepper);
    _imgRotation = addField(grid, 2, 0, tr("Angle"), QStringLiteral("°"), &_imgRotationStepper);
    _imgRotate90Degrees = makeButton(tr("Rotate 90°"), false);
    grid->addWidget(_imgRotate90Degrees, 2, 4, 1, 4);

    _imgPPIEdit = addField(grid, 3, 0, tr("Size"), QString(), &_imgPPIStepper, new ResolutionField);
    _imgPPIEdit->setDecimals(0);
    _imgPPIEdit->setAutoFillBackground(true);
    // The label beside the size shows "ppi" or "%", never the unit of length.
    _imgPPIUnits = qobject_cast<QLabel *>(grid->itemAtPosition(3, 3)->widget());
    // Setting an invalid QVariant removes the dynamic property altogether instead of storing an
    // empty value.
    _imgPPIUnits->setProperty("tag", QVariant());
    // Room for "ppi" is reserved from the start, so that switching to "%" for a PDF picture does
    // not shift the row.
    _imgPPIUnits->setMinimumWidth(_imgPPIUnits->fontMetrics().horizontalAdvance(tr("ppi")) + 2);
    _imgPPISlider = new MVXPPISlider;
    grid->addWidget(_imgPPISlider, 4, 0, 1, 8);

    _imgFlipHorz = makeButton(tr("Flip horizontally"), true);
    _imgFlipVert = makeButton(tr("Flip vertically"), true);
    grid->addWidget(_imgFlipHorz, 5, 0, 1, 4);
    grid->addWidget(_imgFlipVert, 5, 4, 1, 4);

    // The side is captured by value because the connection outlives this lambda and its arguments.
    const auto rectSide = [this](QDoubleSpinBox *field, RectSide side) {
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, side](double value) { setContentRectSide(side, value); });
    };
    rectSide(_imgXTranslation, RectSide::X);
    rectSide(_imgYTranslation, RectSide::Y);
    rectSide(_imgWidth, RectSide::Width);
    rectSide(_imgHeight, RectSide::Height);
    connect(_imgRotation, &QDoubleSpinBox::valueChanged, this,
            &MVXImageContentPropertiesViewController::setContentRotation);
    connect(_imgPPIEdit, &QDoubleSpinBox::valueChanged, this, &MVXImageContentPropertiesViewController::setContentPPI);
    connect(_imgPPISlider, &QSlider::valueChanged, this, &MVXImageContentPropertiesViewController::changedPPISlider);
    connect(_imgRotate90Degrees, &QToolButton::clicked, this, &MVXImageContentPropertiesViewController::rotate90Degrees);
    // clicked and not toggled: fillFromCell sets the checked state of the flip buttons by code,
    // which sends toggled but not clicked, so a fill flips nothing.
    connect(_imgFlipHorz, &QToolButton::clicked, this, &MVXImageContentPropertiesViewController::imgFlipHorzChecked);
    connect(_imgFlipVert, &QToolButton::clicked, this, &MVXImageContentPropertiesViewController::imgFlipVertChecked);
    // Without a scheduler there is no tracking, sliderHeld() stays false and each change of the
    // slider is closed at once.
    if (services.scheduler)
        _sliderDrag = std::make_unique<MVXSliderDragTracking>(_imgPPISlider, *services.scheduler);

    finishBuilding();
}

MVXImageContentPropertiesViewController::~MVXImageContentPropertiesViewController()
{
    // A drag cut short by the palette's end still closes its batch.
    endSliderDrag();
    // Also cancels the scheduled call, whose lambda uses this object.
    changingStopped();
}

QToolButton *MVXImageContentPropertiesViewController::makeButton(const QString &title, bool checkable)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QList<QWidget *> MVXImageContentPropertiesViewController::controls() const
{
    return {_imgXTranslation,        _imgYTranslation,        _imgRotation,       _imgWidth,
            _imgHeight,              _imgPPIEdit,             _imgXTranslationStepper,
            _imgYTranslationStepper, _imgRotationStepper,     _imgWidthStepper,   _imgHeightStepper,
            _imgPPIStepper,          _imgPPISlider,           _imgFlipHorz,       _imgFlipVert,
            _imgRotate90Degrees};
}

// Scheduling and cancelling must use the same key, or changingStopped would leave a pending call
// behind.
QString MVXImageContentPropertiesViewController::changingStoppedKey()
{
    return QStringLiteral("MVXImageContentPropertiesViewController.changingStopped");
}

QList<MVXSelectedCellPalette::ModelObservation> MVXImageContentPropertiesViewController::modelObservations(
    MVXCell &cell) const
{
    // The picture's placement, and the cell's frame, which the resolution's
    // range and the picture's fit follow.
    return {{MVXModelImageContentChangedNotification, cell.imageContent()}, {MVXModelCellChangedNotification, &cell}};
}

// --- Filling

void MVXImageContentPropertiesViewController::fillFromCell(MVXCell &cell, const MVXShownCell &shown)
{
    const QRectF rect = shown.contentRect;
    // Stores the full value before the field shows it rounded; rotate90Degrees later adds to the
    // stored angle.
    const auto fill = [](double &property, QDoubleSpinBox *field, double value) {
        property = value;
        showValue(field, value);
    };
    fill(_contentX, _imgXTranslation, units().pixelsToUnits(rect.x()));
    fill(_contentY, _imgYTranslation, units().pixelsToUnits(rect.y()));
    fill(_contentWidth, _imgWidth, units().pixelsToUnits(rect.width()));
    fill(_contentHeight, _imgHeight, units().pixelsToUnits(rect.height()));
    fill(_contentRotation, _imgRotation, degreesInTurn(shown.contentRotation));

    const double scale = shown.contentScale;
    // A document may hold a scale that is no size: no resolution to show.
    const bool sized = std::isfinite(scale) && scale > 0;
    ResolutionField *field = resolutionField(_imgPPIEdit);
    const MVXImage *image = cell.imageContent() ? cell.imageContent()->image() : nullptr;
    if (image && image->isPDFImage()) {
        // The mode has to be set before setContentPPI, which reads it to decide whether its number
        // is a percentage. A scale of 0.5 is passed on as 50.
        _imgPPISlider->setSliderMode(MVXPPISlider::Percent);
        _imgPPIUnits->setText(QStringLiteral("%"));
        field->setStepRange(MVXPPISlider::minPercent(), MVXPPISlider::maxPercent());
        if (sized)
            setContentPPI(scale * 100.0);
    } else {
        _imgPPISlider->setSliderMode(MVXPPISlider::Resolution);
        _imgPPIUnits->setText(tr("ppi"));
        const QSizeF pixels = image ? QSizeF(image->width(), image->height()) : QSizeF(0, 0);
        const QSizeF cellSize = cell.frame().size();
        // The same condition as in setContentPPI: there it chooses whether the cell is resized
        // along with its picture, here which limit applies.
        const bool withCell = shown.movementType == MVXCellMovementCell && shown.transformable;
        // The picture spans the cell as it is turned: its bounding box in pixels.
        const QSizeF turned =
            MVXRectTools::boundingRectForRectRotatedByDegrees(QRectF(QPointF(), pixels), shown.contentRotation)
                .size();
        // The highest resolution is the smallest picture. Moving with its cell, a 3000 x 2000
        // picture may go to 72 * 2000 / 50 = 2880 ppi, where its short side is 50 points.
        // Otherwise it stops where it just fits inside the cell: unturned in a 300 x 100 cell the
        // ratios are 10 and 20, so the limit is 1440 ppi, and the picture measures 150 x 100
        // points.
        _imgPPISlider->setMaxPPI(withCell ? 72.0 * std::min(pixels.width(), pixels.height()) / smallestCellSide
                                          : 72.0 * std::max(turned.width() / cellSize.width(),
                                                            turned.height() / cellSize.height()));
        // Reads the slider's limit back, so it must follow setMaxPPI. The same goes for
        // setContentPPI below, which caps its value at that limit.
        field->setStepRange(MVXPPISlider::minPPI(), _imgPPISlider->maxPPI());
        // The scale is in points per pixel and an inch has 72 points: a scale of 0.24 is 300 ppi.
        if (sized)
            setContentPPI(72.0 / scale);
    }
    // Checked after both branches, so the mode, the unit label and the step range suit the picture
    // even when there is no number to show.
    if (!sized)
        showNoSize();
    _imgFlipHorz->setChecked(shown.contentFlippedHorizontally);
    _imgFlipVert->setChecked(shown.contentFlippedVertically);
    setControlsEnabled(true);
}

void MVXImageContentPropertiesViewController::clearData()
{
    // The hold on the slider ends first, then the batch it opened is closed, so no begin is left
    // without its end once the cell is gone.
    endSliderDrag();
    changingStopped();
    setControlsEnabled(false);
    showPPIColor(Qt::white);
}

void MVXImageContentPropertiesViewController::showNoSize()
{
    // 0 stands for no size. setContentPPI refuses such a value, so it cannot be set through there
    // and is stored directly.
    _contentPPI = 0;
    showValue(_imgPPIEdit, 0);
    showPPIColor(Qt::white);
}

void MVXImageContentPropertiesViewController::showPPIColor(const QColor &color)
{
    // Works on a copy of the field's palette, so only the background of the text changes and its
    // other colours stay.
    QPalette colored = _imgPPIEdit->palette();
    colored.setColor(QPalette::Base, color);
    _imgPPIEdit->setPalette(colored);
}

// --- Editing

void MVXImageContentPropertiesViewController::setContentX(double x)
{
    setContentRectSide(RectSide::X, x);
}

void MVXImageContentPropertiesViewController::setContentY(double y)
{
    setContentRectSide(RectSide::Y, y);
}

void MVXImageContentPropertiesViewController::setContentWidth(double width)
{
    setContentRectSide(RectSide::Width, width);
}

void MVXImageContentPropertiesViewController::setContentHeight(double height)
{
    setContentRectSide(RectSide::Height, height);
}

void MVXImageContentPropertiesViewController::setContentRectSide(RectSide side, double value)
{
    // Indexed by int(side), so the rows must stay in the order of RectSide.
    const struct
    {
        // References to the members themselves, so the assignment below writes straight into
        // _contentX and its fellows.
        double &property;
        QDoubleSpinBox *field;
    } sides[] = {{_contentX, _imgXTranslation},
                 {_contentY, _imgYTranslation},
                 {_contentWidth, _imgWidth},
                 {_contentHeight, _imgHeight}};
    const auto &shown = sides[int(side)];
    shown.property = value;
    showValue(shown.field, value);
    // The comparisons below use the cell's own rectangle, because the stored value has just been
    // overwritten.
    const std::optional<MVXShownCell> cell = shownCell();
    if (isUpdatingInternally() || !cell)
        return;
    QRectF rect = cell->contentRect;
    const double points = units().unitsToPixels(value);
    switch (side) {
    case RectSide::X:
        if (differs(points, rect.x()))
            updateCellsWithRect(QRectF(QPointF(points, rect.y()), rect.size()));
        return;
    case RectSide::Y:
        if (differs(points, rect.y()))
            updateCellsWithRect(QRectF(QPointF(rect.x(), points), rect.size()));
        return;
    // The top left corner stays and the other side follows: a 400 x 200 picture set to a width of
    // 300 becomes 300 x 150, and set to a height of 100 becomes 200 x 100. The test for zero also
    // keeps the division valid.
    case RectSide::Width:
        // Proportions kept: a picture without width has none to keep.
        if (differs(points, rect.width()) && rect.width() != 0)
            updateCellsWithRect(QRectF(rect.topLeft(), QSizeF(points, points * rect.height() / rect.width())));
        return;
    case RectSide::Height:
        if (differs(points, rect.height()) && rect.height() != 0)
            updateCellsWithRect(QRectF(rect.topLeft(), QSizeF(points * rect.width() / rect.height(), points)));
        return;
    }
}

void MVXImageContentPropertiesViewController::updateCellsWithRect(const QRectF &rect)
{
    edit(QT_TRANSLATE_NOOP("Localizable", "Place Pictures"),
         [&](MVXSelectionOperations &operations) { operations.setSelectedCellContentRects(rect); });
}

void MVXImageContentPropertiesViewController::setContentRotation(double degrees)
{
    _contentRotation = degrees;
    showValue(_imgRotation, degrees);
    const std::optional<MVXShownCell> cell = shownCell();
    // Compared with the cell's angle and not with _contentRotation, which already holds the new
    // one.
    if (isUpdatingInternally() || !cell || !differs(degrees, cell->contentRotation))
        return;
    edit(QT_TRANSLATE_NOOP("Localizable", "Rotate Pictures"),
         [&](MVXSelectionOperations &operations) { operations.rotateSelectedCellContents(degrees); });
}

void MVXImageContentPropertiesViewController::rotate90Degrees()
{
    setContentRotation(_contentRotation + 90.0);
}

void MVXImageContentPropertiesViewController::imgFlipHorzChecked()
{
    // The button's checked state is not read: the operation flips, and the next fill sets the
    // button from the cell.
    edit(QT_TRANSLATE_NOOP("Localizable", "Flip Pictures"),
         [](MVXSelectionOperations &operations) { operations.flipSelectedCellContentsHorizontally(); });
}

void MVXImageContentPropertiesViewController::imgFlipVertChecked()
{
    edit(QT_TRANSLATE_NOOP("Localizable", "Flip Pictures"),
         [](MVXSelectionOperations &operations) { operations.flipSelectedCellContentsVertically(); });
}

void MVXImageContentPropertiesViewController::setContentPPI(double value)
{
    // No size at all (nor a scale to compute): nothing to take.
    if (!(value > 0)) {
        // Puts the last accepted number back in the field. The test above also catches an
        // undefined value, since that is not greater than 0.
        showValue(_imgPPIEdit, _contentPPI);
        return;
    }
    const bool percent = _imgPPISlider->sliderMode() == MVXPPISlider::Percent;
    // Only a resolution is capped: with a limit of 720, a typed 900 becomes 720. A percentage is
    // taken as it is.
    _contentPPI = percent ? value : std::min(value, _imgPPISlider->maxPPI());
    showValue(_imgPPIEdit, _contentPPI);
    // Uses the number as the field rounds it, so the colour fits what is read: 299.6 shows as 300
    // and is coloured as 300.
    showPPIColor(_imgPPISlider->colorForValue(_imgPPIEdit->value()));
    // While the user holds the slider, its knob is theirs.
    if (!sliderHeld()) {
        // Without the blocker, moving the knob would call changedPPISlider and open a batch for a
        // typed number.
        const QSignalBlocker quiet(_imgPPISlider);
        if (percent)
            _imgPPISlider->setCurrentPercent(_contentPPI);
        else
            _imgPPISlider->setCurrentPPI(_contentPPI);
    }
    // The reverse of fillFromCell: 50 percent gives 0.5, 300 ppi gives 0.24.
    const double scale = percent ? _contentPPI / 100.0 : 72.0 / _contentPPI;
    const std::optional<MVXShownCell> cell = shownCell();
    if (isUpdatingInternally() || !cell || !differs(scale, cell->contentScale))
        return;
    // Moved as a whole, the cell grows and shrinks with its picture.
    const bool withCell = cell->movementType == MVXCellMovementCell && cell->transformable;
    const auto resize = [&](MVXSelectionOperations &operations) {
        if (withCell)
            operations.resizeSelectedCellsAndContentToScale(scale);
        else
            operations.resizeSelectedCellContents(scale);
    };
    // Inside a slider batch the resize goes straight to the operations, as changingStopped makes
    // the one undo step for the whole drag. A typed value has no batch and gets its own step.
    if (!_sentBeginUpdate)
        edit(QT_TRANSLATE_NOOP("Localizable", "Change Picture Size"), resize);
    else if (delegate())
        resize(*delegate());
}

// --- The slider

void MVXImageContentPropertiesViewController::changedPPISlider()
{
    // Keeps slider changes made during a fill from opening a batch.
    if (isUpdatingInternally())
        return;
    // Only the first change finds the flag false and begins the batch. This must precede
    // setContentPPI, which looks at the flag to leave out its own undo step.
    if (!std::exchange(_sentBeginUpdate, true) && delegate())
        delegate()->beginGlobalUpdatingCells();
    const bool percent = _imgPPISlider->sliderMode() == MVXPPISlider::Percent;
    setContentPPI(percent ? _imgPPISlider->currentPercent() : _imgPPISlider->currentPPI());
    MVXScheduler *scheduler = services().scheduler;
    if (!sliderHeld() || !scheduler) {
        // A step by the keyboard or the wheel: done at once.
        changingStopped();
        return;
    }
    // Deferred work waits while the slider is held (its knob dragged, or a
    // press on its track stepping it), and each change replaces the pending
    // call: the batch closes once, after the release.
    scheduler->later(changingStoppedKey(), 0.0, this, [this] { changingStopped(); });
}

// May be called at any time and more than once: the pending call is dropped first, and without an
// open batch nothing else happens. The flag is cleared before the batch is closed, so a further
// call finds nothing to do.
void MVXImageContentPropertiesViewController::changingStopped()
{
    if (MVXScheduler *scheduler = services().scheduler)
        scheduler->cancel(changingStoppedKey());
    if (!std::exchange(_sentBeginUpdate, false))
        return;
    // The closing call runs inside undoStep, which gives the gathered resizes one entry under the
    // same title as a typed size.
    if (MVXSelectionOperations *operations = delegate())
        undoStep(QT_TRANSLATE_NOOP("Localizable", "Change Picture Size"),
                 [operations] { operations->endGlobalUpdatingCells(); });
}

bool MVXImageContentPropertiesViewController::sliderHeld() const
{
    // Tracking exists only with a scheduler, hence the test for null.
    return _sliderDrag && _sliderDrag->isTracking();
}

void MVXImageContentPropertiesViewController::endSliderDrag()
{
    if (_sliderDrag)
        _sliderDrag->end();
}

QImage MVXImageContentPropertiesViewController::accordionImage() const
{
    return MVXNamedImages::image(QStringLiteral("icon-image-properties"));
}

QString MVXImageContentPropertiesViewController::accordionButtonTitle() const
{
    return tr("Image properties");
}

std::optional<QString> MVXImageContentPropertiesViewController::getToolTip() const
{
    return tr("Expand/ fold \"Image properties\" palette");
}
