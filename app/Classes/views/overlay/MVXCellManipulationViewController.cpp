/*
 * Floats editing controls around one current cell and turns their input into batched edits of the
 * selection. setCurrentCell() picks one of two prebuilt button bars, watches the cell's model, and
 * has repositionViews() place the controls and fillData() load their values. A slider or dial
 * change passes through sliderEditBegins(), one operation and scheduleChangingStopped();
 * _sentBeginUpdate pairs the batch opened there with the one changingStopped() closes. Clicks and
 * pop-up choices open and close their own batch. editsCell() decides for both reading and writing
 * whether a value belongs to the cell or to its picture.
 */
#include "views/overlay/MVXCellManipulationViewController.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "editing/MVXSelectionOperations.h"
#include "editing/MVXWindowActions.h"
#include "layout/geometry/MVXCellUtils.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "widgets/controls/MVXPPISlider.h"
#include "scene/MVXDragTracking.h"
#include "scene/MVXSliderDragTracking.h"
#include "scene/MVXScheduler.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellNotifications.h"
#include "views/cells/MVXCellViewHost.h"
#include "views/overlay/MVXCellManipulationDelegate.h"
#include "views/overlay/MVXImageRotationSlider.h"
#include "views/overlay/MVXOverlayImages.h"

#include "platform/NotificationCenter.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Room kept between the controls and the visible edges of the canvas.
constexpr double edgeGap = 15.0;
constexpr int buttonSide = 28;
constexpr int sliderHeight = 20;

// The preset sizes of the pop-up: its titles and the tags they carry.
struct SizeItem
{
    const char *title;
    int tag;
};
// Array order is the order of the pop-up's rows. The code works with the tags kept as item data,
// not with row numbers, so rows can move freely.
const SizeItem sizeItems[] = {
    {"Original Size", MVXCellUtils::SizeTagOriginal},
    {"Largest Size", MVXCellUtils::SizeTagLargest},
    {"3.5 x 5 in", 3},
    {"4 x 6 in", 4},
    {"5 x 7 in", 5},
    {"8 x 10 in", 8},
    {"9 x 13 cm", 9},
    {"10 x 15 cm", 10},
    {"13 x 18 cm", 13},
    {"20 x 30 cm", 20},
    {"Custom", MVXCellUtils::SizeTagNone},
};

} // namespace

MVXCellManipulationViewController::MVXCellManipulationViewController(MVXCellManipulationDelegate *delegate,
                                                                     MVXSelectionOperations &operations,
                                                                     platform::NotificationCenter &center,
                                                                     MVXScheduler &scheduler,
                                                                     MVXWindowActions &actions)
    : _delegate(delegate), _operations(operations), _center(center), _scheduler(scheduler), _actions(actions)
{
    _document = delegate ? delegate->getDocument() : nullptr;
    // The commands must be registered before the tool sets are made, because makeButton() looks
    // each action up in the registry.
    addCommands();
    _freeSet = makeToolSet(true);
    _fixedSet = makeToolSet(false);
    _buttonContainerFF = _freeSet.container;
    _buttonContainerT = _fixedSet.container;
    // Some set has to be active from the start: _buttonContainer and the button accessors read
    // what activate() stores, even before there is a cell.
    activate(_freeSet);
    _sizeSlider = new MVXPPISlider;
    _sizeSlider->setFixedHeight(sliderHeight);
    connect(_sizeSlider, &QSlider::valueChanged, this, [this] { changeContentSize(); });
    // Deferred work, the end of the drag's batch included, waits while the
    // slider is held: one drag is one step.
    _sizeSliderDrag = std::make_unique<MVXSliderDragTracking>(_sizeSlider, _scheduler);
    _rotationSlider = new MVXImageRotationSlider;
    connect(_rotationSlider, &MVXImageRotationSlider::valueSent, this,
            [this](double degrees) { changeContentRotation(degrees); });
    _rotationDrag = std::make_unique<MVXDragTracking>(_scheduler, [this] {
        if (_rotationSlider && _rotationSlider->isTracking())
            _rotationSlider->stopTracking(false); // reports the end
    });
    connect(_rotationSlider, &MVXImageRotationSlider::trackingStarted, _rotationDrag.get(), &MVXDragTracking::began);
    connect(_rotationSlider, &MVXImageRotationSlider::trackingStopped, _rotationDrag.get(),
            &MVXDragTracking::released);
    _buttonContainerT->hide();
    _buttonContainerFF->hide();
    _sizeSlider->hide();
    _rotationSlider->hide();

    _center.addObserver(this, MVXCellStartedMovingNotification, _document,
                        [this](const platform::Notification &) { cellStartedMoving(); });
    _center.addObserver(this, MVXCellStoppedMovingNotification, _document,
                        [this](const platform::Notification &n) { cellStoppedMoving(n); });
    _center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                        [this](const platform::Notification &) { refreshLocale(); });
    refreshLocale();
}

MVXCellManipulationViewController::~MVXCellManipulationViewController()
{
    // Notifications stop first, so nothing calls back into a half-destroyed controller. Both drag
    // trackers go before setCurrentCell(nullptr), whose hideViews() would otherwise try to end a
    // drag.
    _center.removeObserver(this);
    _sizeSliderDrag.reset();
    _rotationDrag.reset();
    _scheduler.cancel(changingStoppedKey());
    setCurrentCell(nullptr);
    // A parent view that died earlier took its controls along and cleared these pointers, and
    // deleting null does nothing. The buttons and the pop-up are children of the containers and go
    // with them.
    delete _buttonContainerT.data();
    delete _buttonContainerFF.data();
    delete _sizeSlider.data();
    delete _rotationSlider.data();
}

QString MVXCellManipulationViewController::changingStoppedKey()
{
    return QStringLiteral("MVXCellManipulationViewController.changingStopped");
}

// --- Controls

void MVXCellManipulationViewController::addCommands()
{
    using Tool = MVXOverlayImages::Tool;
    const auto add = [this](MVXCommand command, const QString &title, Tool tool, std::function<void()> run,
                            MVXWindowActions::Rule enabled) {
        QAction *action = _actions.add(command, title, {}, this, std::move(run), std::move(enabled));
        action->setIcon(MVXOverlayImages::toolIcon(tool));
        return action;
    };
    const auto hasCell = [this] { return _currentCell != nullptr; };
    const MVXWindowActions::Rule always;
    add(MVXCommand::EditCells, tr("Edit Cells"), Tool::CellMovement, [this] { setCellMovement(); }, always)
        ->setToolTip(tr("Move and resize the cell"));
    add(MVXCommand::EditPictures, tr("Edit Pictures"), Tool::ContentMovement, [this] { setContentMovement(); },
        always)
        ->setToolTip(tr("Move and resize the picture inside the cell"));
    add(MVXCommand::CropPictures, tr("Crop Pictures"), Tool::CropMovement, [this] { setCropMovement(); },
        [this] { return _currentCell && _currentCell->transformable(); })
        ->setToolTip(tr("Crop the picture"));
    for (const MVXCommand mode : {MVXCommand::EditCells, MVXCommand::EditPictures, MVXCommand::CropPictures})
        _actions.action(mode)->setCheckable(true);
    add(MVXCommand::RotateRight, tr("Rotate Right"), Tool::RotateRight, [this] { rotateRight(); }, hasCell);
    add(MVXCommand::RotateLeft, tr("Rotate Left"), Tool::RotateLeft, [this] { rotateLeft(); }, hasCell);
}

// The parent must already have a layout. The default action gives the button its icon, enabled
// state and check mark, so those are changed on the action, not here.
QToolButton *MVXCellManipulationViewController::makeButton(QWidget *parent, MVXCommand command)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(_actions.action(command));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(buttonSide, buttonSide);
    button->setAutoRaise(true);
    parent->layout()->addWidget(button);
    return button;
}

MVXCellManipulationViewController::ToolSet MVXCellManipulationViewController::makeToolSet(bool transformable)
{
    ToolSet set;
    set.container = new QWidget;
    set.container->setObjectName(transformable ? QStringLiteral("buttonContainerFF")
                                               : QStringLiteral("buttonContainerT"));
    set.container->setAutoFillBackground(true);
    QPalette palette = set.container->palette();
    palette.setColor(QPalette::Window, QColor(40, 40, 40, 220));
    set.container->setPalette(palette);
    auto *layout = new QHBoxLayout(set.container);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    set.cell = makeButton(set.container, MVXCommand::EditCells);
    set.content = makeButton(set.container, MVXCommand::EditPictures);
    if (transformable)
        set.crop = makeButton(set.container, MVXCommand::CropPictures);
    // addCommands() does not add the flip commands, so the registry is expected to hold them
    // before the controller is made.
    set.flip = makeButton(set.container, MVXCommand::FlipHorizontally);
    set.rotate = makeButton(set.container, MVXCommand::RotateRight);
    if (transformable)
        makeSizeMenu(set.container);
    // The bar gets its final size while still hidden, because placeControls() needs it. In the
    // fixed set four buttons of 28, three gaps of 2 and margins of 4 make 126 by 36.
    set.container->adjustSize();
    set.container->resize(set.container->sizeHint());
    return set;
}

void MVXCellManipulationViewController::makeSizeMenu(QWidget *parent)
{
    _sizePopUpButton = new QComboBox(parent);
    for (const SizeItem &item : sizeItems)
        _sizePopUpButton->addItem(tr(item.title), item.tag);
    parent->layout()->addWidget(_sizePopUpButton);
    // activated reports only a choice by the user, so the index that fillData() sets does not come
    // back as a resize.
    connect(_sizePopUpButton, &QComboBox::activated, this, [this](int index) { changeCellSize(index); });
}

// The fixed set has no crop button, so _cropMovementButton goes on pointing at the free set's
// button while the fixed set is active.
void MVXCellManipulationViewController::activate(const ToolSet &set)
{
    _buttonContainer = set.container;
    _cellMovementButton = set.cell;
    _contentMovementButton = set.content;
    _flipHorizontalButton = set.flip;
    _rotateRightButton = set.rotate;
    if (set.crop)
        _cropMovementButton = set.crop;
}

void MVXCellManipulationViewController::refreshLocale()
{
    if (_sizePopUpButton) {
        // Rows are hidden, not removed, so indices and findData() still cover every preset. Only
        // positive tags depend on the locale; rows with a tag of zero or less stay visible.
        const QList<int> tags = MVXCellUtils::tagsForCurrentLocale();
        auto *view = qobject_cast<QListView *>(_sizePopUpButton->view());
        for (int i = 0; i < _sizePopUpButton->count(); ++i) {
            const int tag = _sizePopUpButton->itemData(i).toInt();
            if (tag > 0 && view)
                view->setRowHidden(i, !tags.contains(tag));
        }
    }
    fillData();
}

// --- Current cell

void MVXCellManipulationViewController::setCurrentCell(MVXCellViewHost *cell)
{
    if (cell == _currentCell)
        return;
    // Both calls work on the old state: forgetCell() needs the old cell to find its model, and
    // hideViews() ends a slider drag that was meant for it.
    forgetCell();
    hideViews();
    _currentCell = cell;
    if (!cell) {
        _actions.validate();
        return;
    }
    // The set and the mode are settled before anything below reads them: repositionViews()
    // measures the active container, and the cell must not receive a crop mode it cannot have.
    if (cell->transformable()) {
        activate(_freeSet);
    } else {
        activate(_fixedSet);
        // Fixed layouts have no crop mode.
        if (_movementType == MVXCellMovementCrop)
            _movementType = MVXCellMovementCell;
    }
    cell->setCellMovementType(_movementType);
    _rotationSlider->setSnapToOrthogonal(cell->hasGalleryWrap() && _movementType == MVXCellMovementCell);
    repositionViews();
    observeCell();
    fillData();
    // Whether the picture can be cropped depends on the cell.
    _actions.validate();
}

// The notifications are split by effect: an updated cell or changed picture content reloads the
// values, while a changed cell model moves the controls. forgetCell() must undo each registration
// made here.
void MVXCellManipulationViewController::observeCell()
{
    MVXCellViewHost *cell = _currentCell;
    if (MVXCell *model = cell->cell()) {
        _center.addObserver(this, MVXCellUpdated, model, [this, model](const platform::Notification &n) {
            if (n.object.data() == model)
                fillData();
        });
        _center.addObserver(this, MVXModelCellChangedNotification, model,
                            [this](const platform::Notification &) { repositionViews(); });
        if (MVXImageContent *content = model->imageContent())
            _center.addObserver(this, MVXModelImageContentChangedNotification, content,
                                [this](const platform::Notification &) { fillData(); });
    }
}

void MVXCellManipulationViewController::forgetCell()
{
    MVXCellViewHost *cell = _currentCell;
    if (!cell)
        return;
    if (MVXCell *model = cell->cell()) {
        _center.removeObserver(this, MVXCellUpdated, model);
        _center.removeObserver(this, MVXModelCellChangedNotification, model);
        if (MVXImageContent *content = model->imageContent())
            _center.removeObserver(this, MVXModelImageContentChangedNotification, content);
    }
}

// True when the size and rotation controls act on the cell itself. In picture and crop mode,
// without a cell, or for a fixed-layout cell even in cell mode, they act on the picture instead.
bool MVXCellManipulationViewController::editsCell() const
{
    return _movementType == MVXCellMovementCell && _currentCell && _currentCell->transformable();
}

// --- Filling and placing

void MVXCellManipulationViewController::fillData()
{
    MVXCellViewHost *cell = _currentCell;
    if (!cell)
        return;
    // Without the blocker, loading a value would emit valueChanged, and changeContentSize() would
    // open a batch and edit the selection.
    const QSignalBlocker blockSlider(_sizeSlider.data());
    const bool percent = cell->showSizeAsPercentage();
    _sizeSlider->setSliderMode(percent ? MVXPPISlider::Percent : MVXPPISlider::Resolution);
    const QRectF f = cell->cellFrame();
    const QSizeF pixels = cell->getContentOriginalSize();
    const double s = cell->getContentScale();
    if (percent) {
        _sizeSlider->setCurrentPercent(s * 100.0);
    } else {
        const double pw = pixels.width();
        const double ph = pixels.height();
        // In cell mode the limit stops the shorter side at 50 points: 3000 x 2000 pixels give
        // min(60, 40) * 72 = 2880 ppi, a scale of 0.025. Otherwise it is the resolution at which
        // the picture fits the frame both upright and turned a quarter: in a 300 x 200 frame the
        // largest ratio is 3000 / 200 = 15, so 1080 ppi. An empty frame leaves the old limit,
        // which avoids dividing by zero.
        if (editsCell())
            _sizeSlider->setMaxPPI(std::min(pw / 50.0, ph / 50.0) * 72.0);
        else if (f.width() > 0 && f.height() > 0)
            _sizeSlider->setMaxPPI(
                std::max({pw / f.width(), ph / f.height(), pw / f.height(), ph / f.width()}) * 72.0);
        // Scale is points per pixel at 72 points to the inch, so 0.24 shows as 300 ppi. A scale of
        // zero has no resolution and leaves the slider's value alone.
        if (s > 0)
            _sizeSlider->setCurrentPPI(1.0 / s * 72.0);
    }
    _rotationSlider->setSnapToOrthogonal(cell->hasGalleryWrap() && _movementType == MVXCellMovementCell);
    _rotationSlider->setDoubleValue(editsCell() ? cell->getCellRotation() : cell->getContentRotation());
    updateModeButtons();
    if (_sizePopUpButton) {
        const bool transformable = cell->transformable();
        _sizePopUpButton->setVisible(transformable);
        if (transformable) {
            const MVXImage *image = cell->image();
            const QSizeF original = image ? image->originalSizeWithDefaultDPI(360.0) : QSizeF();
            const int tag = MVXCellUtils::sizeTagForFrameOriginalSize(f, original);
            const QSignalBlocker blockPopUp(_sizePopUpButton.data());
            // An unlisted tag makes findData() return -1, which leaves the pop-up with no
            // selection.
            _sizePopUpButton->setCurrentIndex(_sizePopUpButton->findData(tag));
        }
    }
}

void MVXCellManipulationViewController::updateModeButtons()
{
    _actions.action(MVXCommand::EditCells)->setChecked(_movementType == MVXCellMovementCell);
    _actions.action(MVXCommand::EditPictures)->setChecked(_movementType == MVXCellMovementContent);
    _actions.action(MVXCommand::CropPictures)->setChecked(_movementType == MVXCellMovementCrop);
}

// Works on plain rectangles only. The dial is centred in the cell, the slider sits inside its
// bottom edge and the buttons just below it; then the slider and buttons are shifted to stay in
// view, while the dial keeps its place.
MVXCellManipulationViewController::Placement
MVXCellManipulationViewController::placeControls(const QRectF &r, const QRectF &v, double sliderHeight,
                                                 const QSizeF &buttonsSize)
{
    Placement p;
    // The dial leaves 5 on each side of the cell's shorter dimension and is at most 90 across: a
    // 60 x 200 cell gets a dial of 50.
    double d = std::min(std::min(r.width(), r.height()) - 10.0, 90.0);
    double h = std::floor(d / 2);
    const QPointF c = r.center();

    const double w = std::min(r.width() - 20.0, 300.0);
    QRectF slider(r.x() + (r.width() - w) / 2, r.bottom() - sliderHeight - 10.0, w, sliderHeight);
    // The dial would run into the slider. The slider gives way by up to 10, and beyond that the
    // dial shrinks. In a 100 x 100 cell at the origin with a slider 20 high, the dial would end at
    // 95 and the slider starts at 70; the slider moves to 80 and the dial shrinks from 90 to 60,
    // ending at 80.
    if (c.y() + h > slider.y()) {
        const double overlap = c.y() + h - slider.y();
        if (overlap < 10.0) {
            slider.translate(0, overlap);
        } else {
            slider.translate(0, 10.0);
            h = slider.y() - c.y();
            d = 2 * h;
        }
    }
    p.dial = QRectF(c.x() - h, c.y() - h, d, d);

    QRectF buttons(QPointF(r.x() + (r.width() - buttonsSize.width()) / 2, r.bottom() + 5.0), buttonsSize);
    // The offset is taken before the bar is pushed sideways, so the slider moves along with it.
    // With the visible right edge at 800, a bar 200 wide at x 700 goes to 585, and the slider also
    // moves left by 115. The right edge is checked last and wins if both cannot be met.
    const double sliderOffset = slider.x() - buttons.x();
    if (buttons.x() < edgeGap)
        buttons.moveLeft(edgeGap);
    if (buttons.right() > v.right() - edgeGap)
        buttons.moveLeft(v.right() - buttons.width() - edgeGap);
    slider.moveLeft(buttons.x() + sliderOffset);

    if (!r.intersects(v)) {
        p.buttonsAndDialShown = false;
    } else if (buttons.bottom() > v.bottom() - edgeGap) {
        // b is the height of slider and buttons as one stack. If it fits between the dial and the
        // visible bottom, it is moved up to that edge; if not, it goes above the dial. With b 71,
        // a visible bottom of 720 and a dial ending at 545, room is 145, so the slider's top
        // becomes 720 - 71 - 15 = 634.
        const double b = buttons.bottom() - slider.y();
        const double room = v.bottom() - p.dial.bottom() - 2 * edgeGap;
        if (room > b)
            slider.moveTop(v.bottom() - b - edgeGap);
        else
            slider.moveTop(std::min(p.dial.top() - edgeGap - b, v.bottom() - b - edgeGap));
        // Unless the slider was pushed down for the dial, its usual gap to the buttons is 10 + 5,
        // the same as edgeGap, so the stack keeps its height.
        buttons.moveTop(slider.bottom() + edgeGap);
    }
    p.slider = slider;
    p.buttons = buttons;
    return p;
}

void MVXCellManipulationViewController::repositionViews()
{
    MVXCellViewHost *cell = _currentCell;
    if (!cell || !_delegate)
        return;
    const Placement p = placeControls(_delegate->overlayRectForCell(*cell), _delegate->currentVisibleOverlayRect(),
                                      _sizeSlider->height(), _buttonContainer->size());
    // In cell mode the dial's value already is the cell's angle, so no frame rotation is passed
    // besides it.
    _rotationSlider->setFrameRotation(editsCell() ? 0.0 : cell->getCellRotation());
    // toAlignedRect() rounds outwards, so a fractional position never cuts a control short. The
    // bar is only moved, since its size was an input to the placement.
    _sizeSlider->setGeometry(p.slider.toAlignedRect());
    _buttonContainer->move(p.buttons.topLeft().toPoint());
    _rotationSlider->setGeometry(p.dial.toAlignedRect());
    // The slider keeps its visibility: a drag of it may be under way.
    showControl(_buttonContainer, p.buttonsAndDialShown);
    showControl(_rotationSlider, p.buttonsAndDialShown);
    _buttonContainer->raise();
    _sizeSlider->raise();
}

void MVXCellManipulationViewController::followCell()
{
    // The size slider shows exactly while the tools do (repositionViews()
    // leaves it as it is); a slider's edit hides the others until it ends.
    if (_sizeSlider && !_sizeSlider->isHidden() && !_sentBeginUpdate)
        repositionViews();
}

void MVXCellManipulationViewController::showControl(QWidget *control, bool shown)
{
    // A control on no view would open a window of its own.
    if (control)
        control->setVisible(shown && control->parentWidget());
}

void MVXCellManipulationViewController::addToView(QWidget *view)
{
    for (QWidget *control : {_buttonContainerT.data(), _buttonContainerFF.data(), static_cast<QWidget *>(_sizeSlider),
                             static_cast<QWidget *>(_rotationSlider)}) {
        if (!control)
            continue;
        // setParent() hides a widget, so the state is read first and restored afterwards.
        // isHidden() is the control's own flag and does not depend on whether its parent is on
        // screen.
        const bool shown = !control->isHidden();
        control->setParent(view);
        control->setVisible(shown && view);
    }
}

void MVXCellManipulationViewController::removeFromSuperview()
{
    // The drag has to end while the sliders are still in place, since a hidden control gets no
    // mouse release.
    endSliderDrag();
    for (QWidget *control : {_buttonContainerT.data(), _buttonContainerFF.data(), static_cast<QWidget *>(_sizeSlider),
                             static_cast<QWidget *>(_rotationSlider)}) {
        if (!control)
            continue;
        control->hide();
        control->setParent(nullptr);
    }
}

void MVXCellManipulationViewController::showViews()
{
    repositionViews();
    setControlsVisible(true);
}

void MVXCellManipulationViewController::hideViews()
{
    setControlsVisible(false);
}

void MVXCellManipulationViewController::setControlsVisible(bool visible)
{
    // A hidden slider hears no release.
    if (!visible)
        endSliderDrag();
    // Only the active tool set ever shows.
    showControl(_buttonContainer == _buttonContainerT ? _buttonContainerFF : _buttonContainerT, false);
    showControl(_buttonContainer, visible);
    showControl(_sizeSlider, visible);
    showControl(_rotationSlider, visible);
}

void MVXCellManipulationViewController::cellStartedMoving()
{
    hideViews();
}

void MVXCellManipulationViewController::cellStoppedMoving(const platform::Notification &notification)
{
    const auto *cell = notification.userInfo.value(MVXCellViewControllerKey).value<QObject *>();
    if (!cell || cell != _currentCell)
        return;
    repositionViews();
    setControlsVisible(true);
}

// --- Actions

void MVXCellManipulationViewController::rotateBy(double step)
{
    const bool cell = editsCell();
    // The operations receive an absolute angle built from the current cell, not a step: with that
    // cell at 30, a right turn sends 120 and a left turn -60 for the whole selection. The angle is
    // not wrapped here.
    const double current = !_currentCell ? 0.0 : cell ? _currentCell->getCellRotation() : _currentCell->getContentRotation();
    _operations.beginGlobalUpdatingCells();
    if (cell)
        _operations.rotateSelectedCells(current + step);
    else
        _operations.rotateSelectedCellContents(current + step);
    _operations.endGlobalUpdatingCells();
}

void MVXCellManipulationViewController::rotateRight()
{
    rotateBy(90.0);
}

void MVXCellManipulationViewController::rotateLeft()
{
    rotateBy(-90.0);
}

void MVXCellManipulationViewController::changeCellSize(int index)
{
    if (!_sizePopUpButton)
        return;
    const int tag = _sizePopUpButton->itemData(index).toInt();
    // A negative tag stands for no size to apply, so no batch is opened for it.
    if (tag < 0)
        return;
    _operations.beginGlobalUpdatingCells();
    _operations.resizeSelectedCellsToPredefinedSize(tag);
    _operations.endGlobalUpdatingCells();
}

void MVXCellManipulationViewController::setMovementType(qint32 type)
{
    // The mode is stored first because repositionViews() below reads it through editsCell().
    _movementType = type;
    if (_currentCell)
        _currentCell->setCellMovementType(type);
    updateModeButtons();
    repositionViews();
    // The post comes back through observeCell()'s observer to fillData(), which reloads the slider
    // limit and the dial's angle for the new mode.
    if (MVXCell *model = _currentCell ? _currentCell->cell() : nullptr)
        _center.post(MVXCellUpdated, model);
}

void MVXCellManipulationViewController::setCellMovement()
{
    setMovementType(MVXCellMovementCell);
}

void MVXCellManipulationViewController::setContentMovement()
{
    setMovementType(MVXCellMovementContent);
}

void MVXCellManipulationViewController::setCropMovement()
{
    // A click on a checkable action has already flipped its check mark, so a refused crop must set
    // the marks back to the mode still in force.
    if (_currentCell && _currentCell->transformable())
        setMovementType(MVXCellMovementCrop);
    else
        updateModeButtons();
}

void MVXCellManipulationViewController::sliderEditBegins(QWidget *keepShown)
{
    if (_sentBeginUpdate)
        return;
    // Only the first change of a drag gets past the guard, so one batch is opened however many
    // values follow. While the flag is up, followCell() leaves the controls alone.
    _sentBeginUpdate = true;
    _operations.beginGlobalUpdatingCells();
    for (QWidget *control : {static_cast<QWidget *>(_sizeSlider), static_cast<QWidget *>(_rotationSlider)})
        if (control != keepShown)
            control->hide();
    _buttonContainer->hide();
}

void MVXCellManipulationViewController::scheduleChangingStopped()
{
    // Deferred work waits while the pointer is tracking, and each change
    // replaces the pending call: the batch closes once, after the drag.
    _scheduler.later(changingStoppedKey(), 0.0, this, [this] { changingStopped(); });
}

void MVXCellManipulationViewController::changeContentSize()
{
    const bool percent = _sizeSlider->sliderMode() == MVXPPISlider::Percent;
    const double value = percent ? _sizeSlider->currentPercent() : _sizeSlider->currentPPI();
    // Written as a negation so that NaN is rejected along with zero and negative values, before a
    // batch is opened or a division made.
    if (!(value > 0))
        return;
    // The inverse of what fillData() shows: 25 percent gives 0.25, and 300 ppi gives 72 / 300 =
    // 0.24.
    const double scale = percent ? value / 100.0 : 1.0 / (value / 72.0);
    sliderEditBegins(_sizeSlider);
    if (editsCell())
        _operations.resizeSelectedCellsAndContentToScale(scale);
    else
        _operations.resizeSelectedCellContents(scale);
    scheduleChangingStopped();
}

void MVXCellManipulationViewController::changeContentRotation(double degrees)
{
    // Passing through float leaves the angle in single precision, so 0.1 goes on as roughly
    // 0.1000000015.
    const double value = double(float(degrees));
    sliderEditBegins(_rotationSlider);
    if (editsCell())
        _operations.rotateSelectedCells(value);
    else
        _operations.rotateSelectedCellContents(value);
    scheduleChangingStopped();
}

void MVXCellManipulationViewController::endSliderDrag()
{
    // Both trackers can be null here: the destructor drops them before setCurrentCell(nullptr)
    // leads back to this method.
    if (_sizeSliderDrag)
        _sizeSliderDrag->end();
    if (_rotationDrag)
        _rotationDrag->end();
}

void MVXCellManipulationViewController::changingStopped()
{
    if (!_sentBeginUpdate)
        return;
    // The flag drops before the batch closes, so a followCell() set off by the closing edit can
    // place the controls again.
    _sentBeginUpdate = false;
    showControl(_sizeSlider, true);
    showControl(_rotationSlider, true);
    showControl(_buttonContainer, true);
    _operations.endGlobalUpdatingCells();
}

void MVXCellManipulationViewController::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    // The buttons hold the command a click runs now.
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Both sets are updated, so the one activated for the next cell already matches the keys being
    // held.
    for (const ToolSet *set : {&_fixedSet, &_freeSet}) {
        set->rotate->setDefaultAction(_actions.action(shift ? MVXCommand::RotateLeft : MVXCommand::RotateRight));
        set->flip->setDefaultAction(
            _actions.action(shift ? MVXCommand::FlipVertically : MVXCommand::FlipHorizontally));
    }
}
