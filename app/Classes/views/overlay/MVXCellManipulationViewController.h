#pragma once

#include "editing/MVXCommand.h"
#include "views/overlay/MVXImageRotationSlider.h"
#include "widgets/controls/MVXPPISlider.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QToolButton>

#include <memory>

class MVXCellManipulationDelegate;
class MVXCellViewHost;
class MVXDocument;
class MVXDragTracking;
class MVXScheduler;
class MVXSelectionOperations;
class MVXSliderDragTracking;
class MVXWindowActions;
class QWidget;
namespace platform {
class NotificationCenter;
struct Notification;
} // namespace platform

// The direct-edit tools that float over the canvas around the cell clicked
// last: buttons that choose what a drag on the cell edits (the cell, the
// picture in it, or its crop), rotate and flip buttons, a size slider that
// shows and sets the picture's resolution (or its scale for PDF pages), the
// rotation dial and a pop-up of preset print sizes.
//
// The buttons show the window's actions (QToolButton::setDefaultAction): the
// flip button Flip Horizontally, or Flip Vertically while Shift is held; the
// rotate button Rotate Right, or Rotate Left with Shift; and the edit modes,
// whose commands (Edit Cells, Edit Pictures, Crop Pictures) and the rotations
// the overlay adds to the window's registry, as their context.
//
// The controls are plain widgets placed on the canvas's scroll view
// (addToView) and repositioned around the cell whenever it, the zoom or the
// scroll position changes. They hide while any cell moves and come back
// when the current cell stops. Every change goes to the selected cells
// through the canvas's operations, inside one batch of cell edits: the buttons and the
// pop-up make one batch per click; a slider drag makes one batch for the
// whole drag, closed once the scheduler runs after the user lets go. While
// the size slider is held the scheduler is tracking, until the release or
// until the slider hides (the cell deselected mid-drag) or goes.
//
// The edit mode (movementType) outlives the current cell and is handed to
// each new one; a cell of a fixed layout turns crop mode into cell mode.
// GUI thread only.
class MVXCellManipulationViewController : public QObject
{
    Q_OBJECT

public:
    // `delegate`, `operations` (which the controls' changes go to), the
    // services and the registry `actions` outlive the controller; the
    // controls are made hidden and belong to no widget until addToView().
    MVXCellManipulationViewController(MVXCellManipulationDelegate *delegate, MVXSelectionOperations &operations,
                                      platform::NotificationCenter &center, MVXScheduler &scheduler,
                                      MVXWindowActions &actions);
    ~MVXCellManipulationViewController() override;

    MVXCellViewHost *currentCell() const { return _currentCell; }
    void setCurrentCell(MVXCellViewHost *cell);
    qint32 movementType() const { return _movementType; }

    // --- Placement
    // Where the controls go for a cell whose turned container's box is `cell`
    // when `visible` is the visible part of the canvas (both in the controls'
    // coordinates), for a slider `sliderHeight` high and a button bar of
    // `buttonsSize`.
    struct Placement
    {
        QRectF dial;
        QRectF slider;
        QRectF buttons;
        bool buttonsAndDialShown = true;
    };
    static Placement placeControls(const QRectF &cell, const QRectF &visible, double sliderHeight,
                                   const QSizeF &buttonsSize);

    void fillData();
    void repositionViews();
    // The pages were placed anew: the tools follow the cell to where it is
    // shown now, unless they are hidden while a cell moves or a slider edits.
    void followCell();
    void addToView(QWidget *view);
    void removeFromSuperview();
    void showViews();
    void hideViews();

    // --- Commands of the controls
    // Turns the selected cells (or, in picture mode, their pictures) a
    // quarter turn from the current cell's angle, as one edit.
    void rotateLeft();
    void rotateRight();
    // The size slider moved (one batch over the whole drag).
    void changeContentSize();
    // The dial turned (one batch over the whole drag).
    void changeContentRotation(double degrees);
    // The preset pop-up chose the item at `index`.
    void changeCellSize(int index);
    void setCellMovement();
    void setContentMovement();
    void setCropMovement();
    // Closes the batch a slider drag opened and shows the controls again.
    void changingStopped();
    // The modifier keys changed: the rotate and flip buttons hold the command
    // a click runs now (left and vertical with Shift).
    void flagsChanged(Qt::KeyboardModifiers modifiers);
    // The preset sizes of the user's unit show, the others hide.
    void refreshLocale();

    // --- The controls (owned by the widget they are added to, else by the controller)
    QWidget *buttonContainer() const { return _buttonContainer; }
    QWidget *fixedButtonContainer() const { return _buttonContainerT; }
    QWidget *freeButtonContainer() const { return _buttonContainerFF; }
    MVXPPISlider *sizeSlider() const { return _sizeSlider; }
    MVXImageRotationSlider *rotationSlider() const { return _rotationSlider; }
    QComboBox *sizePopUpButton() const { return _sizePopUpButton; }
    QToolButton *cellMovementButton() const { return _cellMovementButton; }
    QToolButton *contentMovementButton() const { return _contentMovementButton; }
    QToolButton *cropMovementButton() const { return _cropMovementButton; }
    QToolButton *rotateRightButton() const { return _rotateRightButton; }
    QToolButton *flipHorizontalButton() const { return _flipHorizontalButton; }
    bool sentBeginUpdate() const { return _sentBeginUpdate; }
    // The scheduler key of the pending end of a slider drag.
    static QString changingStoppedKey();

private:
    struct ToolSet
    {
        QWidget *container = nullptr;
        QToolButton *cell = nullptr;
        QToolButton *content = nullptr;
        QToolButton *crop = nullptr;
        QToolButton *flip = nullptr;
        QToolButton *rotate = nullptr;
    };
    void addCommands();
    ToolSet makeToolSet(bool transformable);
    QToolButton *makeButton(QWidget *parent, MVXCommand command);
    void rotateBy(double step);
    void makeSizeMenu(QWidget *parent);
    void activate(const ToolSet &set);
    void observeCell();
    void forgetCell();
    bool editsCell() const;
    void setMovementType(qint32 type);
    void updateModeButtons();
    void sliderEditBegins(QWidget *keepShown);
    // The drag of the size slider or of the dial ends now, whether or not the user let go.
    void endSliderDrag();
    void scheduleChangingStopped();
    void cellStartedMoving();
    void cellStoppedMoving(const platform::Notification &notification);
    void setControlsVisible(bool visible);
    static void showControl(QWidget *control, bool shown);

    MVXCellManipulationDelegate *_delegate = nullptr;
    MVXSelectionOperations &_operations;
    platform::NotificationCenter &_center;
    MVXScheduler &_scheduler;
    MVXWindowActions &_actions;
    QPointer<MVXDocument> _document;
    QPointer<MVXCellViewHost> _currentCell;
    qint32 _movementType = 2;
    bool _sentBeginUpdate = false;
    // The scheduler tracks while the size slider or the dial is held.
    std::unique_ptr<MVXSliderDragTracking> _sizeSliderDrag;
    std::unique_ptr<MVXDragTracking> _rotationDrag;

    ToolSet _fixedSet;
    ToolSet _freeSet;
    QPointer<QWidget> _buttonContainerT;
    QPointer<QWidget> _buttonContainerFF;
    QPointer<QWidget> _buttonContainer;
    QPointer<QToolButton> _cellMovementButton;
    QPointer<QToolButton> _contentMovementButton;
    QPointer<QToolButton> _cropMovementButton;
    QPointer<QToolButton> _flipHorizontalButton;
    QPointer<QToolButton> _rotateRightButton;
    QPointer<QComboBox> _sizePopUpButton;
    QPointer<MVXPPISlider> _sizeSlider;
    QPointer<MVXImageRotationSlider> _rotationSlider;
};
