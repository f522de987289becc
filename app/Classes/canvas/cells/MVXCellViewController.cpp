/*
 * Builds the views and helpers of one model cell on a page and keeps model and views in step in
 * both directions. Model changes arrive as notifications and are put into the container and the
 * image controller; view changes go back when the frame, rotation and z value are written to the
 * cell. The `_writing` flag marks such a write so that its own notification is not followed. Edits
 * run between editBeginning and editEnded, and the selected state is mirrored in the canvas's
 * selection. The delegate is needed up to the destructor, which deselects through it.
 */
#include "canvas/cells/MVXCellViewController.h"

#include "canvas/MVXCanvasEnvironment.h"
#include "canvas/MVXCellContextMenu.h"
#include "canvas/cells/MVXCellCanvas.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellPage.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewDelegate.h"
#include "canvas/cells/MVXImageViewController.h"
#include "canvas/drag/MVXCellDropTarget.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "scene/MVXScheduler.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellNotifications.h"
#include "views/cells/MVXImageCellView.h"
#include "views/cells/MVXSizeLabel.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"

#include <QGraphicsScene>

#include <utility>

// The order of construction follows the pointers handed on: the container comes before the image
// controller, that before the picture operations, and those before the geometry, which takes all
// three. The helpers' callbacks capture this controller or the delegate, so they must not be
// called once either is gone.
MVXCellViewController::MVXCellViewController(MVXCell *cell, MVXCellViewDelegate *delegate)
    : _cell(cell), _delegate(delegate)
{
    FOLVIO_ASSERT(cell && delegate, return);
    // Remembered for the write-backs, which leave a cell alone once it is on another page.
    _page = cell->page();
    const MVXSection *section = _page ? _page->section() : nullptr;
    _document = section ? section->document() : nullptr;
    _pageSide = std::make_unique<MVXCellPage>(*delegate);
    const MVXCanvasEnvironment &environment = delegate->canvas().environment();
    _center = environment.notificationCenter;
    _scheduler = environment.scheduler;
    FOLVIO_ASSERT(_center && _scheduler, return);

    const QRectF frame = cell->frame();
    _cellView = new MVXImageCellView(frame, *_center);
    _cellView->setDelegate(this);

    _containerView = new MVXCellContainerView(frame);
    _containerView->setRotation(cell->rotationValue());
    _containerView->setHost(this);
    // Owned by the decoration view, as a child item.
    new MVXCellDropTarget(*_containerView->decorationView(), *this);
    _containerView->setContentView(_cellView);
    _containerView->setBorderSettings(cell->borderSettings());
    _containerView->updateFrame(frame);

    if (MVXImageContent *content = cell->imageContent()) {
        // The edit flag is passed as a function, so the image controller reads its value at the
        // time it asks.
        _imageController = std::make_unique<MVXImageViewController>(content, _cellView, *_center, *_scheduler,
                                                                    [this] { return _editing; });
        _containerView->setImageViewDelegate(&_imageController->drawing());
    }
    _picture = std::make_unique<MVXCellPicture>(MVXCellPicture::Inputs{
        cell, _containerView, _imageController.get(), [this] { return transformable(); }});
    // Geometry asks for the answer fixed at the start of an edit, while the picture operations and
    // the gestures ask afresh each time.
    _geometry = std::make_unique<MVXCellGeometry>(MVXCellGeometry::Inputs{
        cell, _document, _containerView, _imageController.get(), _picture.get(),
        [delegate](const QRectF &frame) { return delegate->rectForFrame(frame); },
        [delegate] { return delegate->getConstrainingRect(); }, [this] { return transformableInEdit(); },
        [this] { updateCellContents(); }});
    _gestures = std::make_unique<MVXCellGestures>(MVXCellGestures::Inputs{
        this, &delegate->canvas(), _center, cell, _document, _containerView, [this] { return transformable(); },
        [this] { userResizedCell(); }});
    // Fetched now, so that the whole cell (its border's picture sides too)
    // draws again once the full picture has loaded.
    _cellView->image();
    // Comes after the views and helpers are made, because the handlers use them.
    observe();
    cellImageContentChanged();
}

// The image controller is told first, then the observers go, so that nothing posted by the steps
// below comes back here. Deselecting still needs the container and the delegate. The views' links
// back to this object are cut before the container is deleted. After cellDeleted the label and
// container are already gone, and deleting null does nothing.
MVXCellViewController::~MVXCellViewController()
{
    if (_imageController)
        _imageController->willBeDestroyed();
    if (_center)
        _center->removeObserver(this);
    setSelected(false);
    if (_cellView)
        _cellView->setDelegate(nullptr);
    _imageController.reset();
    if (_containerView)
        _containerView->setHost(nullptr);
    delete _sizeLabel.data();
    delete _containerView.data();
}

// Each observer is bound to one sender: the cell, its image content, its section or the document.
// A change of the section's borders or of the document's layout has the whole cell read again.
// Where there is no image content, section or document, its observers are left out.
void MVXCellViewController::observe()
{
    platform::NotificationCenter &center = *_center;
    center.addObserver(this, MVXCellDeleted, _cell, [this](const platform::Notification &) { cellDeleted(); });
    center.addObserver(this, MVXModelCellChangedNotification, _cell, [this](const platform::Notification &) {
        // The controller's own write is already on screen.
        if (!_writing)
            cellChanged();
    });
    if (MVXImageContent *content = _cell->imageContent())
        center.addObserver(this, MVXModelImageContentChangedNotification, content,
                           [this](const platform::Notification &) { cellImageContentChanged(); });
    const MVXPage *page = _cell->page();
    if (MVXSection *section = page ? page->section() : nullptr)
        center.addObserver(this, MVXBorderSettingsChanged, section,
                           [this](const platform::Notification &) { cellChanged(); });
    if (_document) {
        center.addObserver(this, MVXModelCurrentLayoutChangedNotification, _document,
                           [this](const platform::Notification &) { cellChanged(); });
        center.addObserver(this, MVXClosingDocumentNotification, _document,
                           [this](const platform::Notification &) { closingDocument(); });
    }
}

void MVXCellViewController::cellDeleted()
{
    setSelected(false);
    // The delegate must not destroy this controller within the call, since the lines below still
    // use its members.
    _delegate->removeCell(this);
    if (_imageController)
        _imageController->willBeDestroyed();
    _imageController.reset();
    delete _sizeLabel.data();
    delete _containerView.data();
}

// From here on model changes are no longer heard, and frame changes of the container no longer
// reach updateCell, though the delegate is still told of them.
void MVXCellViewController::closingDocument()
{
    _center->removeObserver(this);
    _followsContainer = false;
    if (_imageController)
        _imageController->willBeDestroyed();
}

MVXImage *MVXCellViewController::image() const
{
    const MVXImageContent *content = _cell ? _cell->imageContent() : nullptr;
    return content ? content->image() : nullptr;
}

// --- Geometry

QRectF MVXCellViewController::cellRect() const
{
    return _cell ? _cell->frame() : QRectF();
}

// The view's frame. During an edit it runs ahead of the model's frame, which cellRect returns,
// until the write-back.
QRectF MVXCellViewController::cellFrame() const
{
    return _containerView ? _containerView->contentFrame() : QRectF();
}

QRectF MVXCellViewController::superviewFrame() const
{
    return _containerView ? _containerView->superviewContainerFrame() : QRectF();
}

double MVXCellViewController::getCellRotation() const
{
    return _containerView ? _containerView->frameCenterRotation() : 0.0;
}

// A placeholder image holds the cell in place whatever the layout allows; a cell without an image
// is left to the delegate's answer.
bool MVXCellViewController::transformable() const
{
    const MVXImage *img = image();
    if (img && img->isPlaceholderImage())
        return false;
    return _delegate->transformable();
}

// During an edit this gives the answer taken at its beginning, so one drag keeps to one answer. A
// change of the cell or its image content drops it, and the next call asks anew.
bool MVXCellViewController::transformableInEdit() const
{
    return _transformableInEdit ? *_transformableInEdit : transformable();
}

bool MVXCellViewController::showSizeAsPercentage() const
{
    const MVXImage *img = image();
    return img && img->isPDFImage();
}

QSizeF MVXCellViewController::getContentOriginalSize() const
{
    const MVXImage *img = image();
    return img ? QSizeF(img->width(), img->height()) : QSizeF(0, 0);
}

MVXShownCell MVXCellViewController::shown() const
{
    // Filled by position, so the order here must follow the fields of MVXShownCell. The picture's
    // rotation and scale, or the two mirror flags, could change places and still compile.
    const MVXCellPicture &p = *_picture;
    return {getCellRotation(),         transformable(),          p.getContentRect(),
            p.getContentRotation(),    p.getContentScale(),      p.getContentIsFlippedHorz(),
            p.getContentIsFlippedVert(), p.getCellMovementType()};
}

// --- Selection and moving

void MVXCellViewController::setSelected(bool selected)
{
    setSelectedWasClicked(selected, false);
}

void MVXCellViewController::setSelectedKeepingExistingSelection(bool selected, bool keep)
{
    // Lives to the end of the function, so that clearing the old selection and selecting this cell
    // both fall within it.
    const MVXCanvasSelection::Batch batch(_delegate->canvas().selection());
    if (!keep)
        _delegate->canvas().operations().deselectAll();
    setSelectedWasClicked(selected, true);
}

// Shift wins over command: it selects this cell, keeps the others and extends the selection up to
// it. Command toggles this cell alone, and a plain click leaves it as the one selected.
void MVXCellViewController::selectWithShiftKeyPressedAndCmdKeyPressed(bool shift, bool command)
{
    if (shift) {
        // The call below opens a batch of its own on the same selection, so batches have to nest.
        const MVXCanvasSelection::Batch batch(_delegate->canvas().selection());
        setSelectedKeepingExistingSelection(true, true);
        _delegate->canvas().operations().selectCellsUpToCell(_cell);
    } else if (command) {
        setSelectedKeepingExistingSelection(!_selected, true);
    } else {
        setSelectedKeepingExistingSelection(true, false);
    }
}

void MVXCellViewController::setSelectedWasClicked(bool selected, bool clicked)
{
    // A click goes on even when the state stays the same, so the selection hears of a click on a
    // cell already selected.
    if (selected == _selected && !clicked)
        return;
    // The flag changes before the delegate is told, so a query from there reads the new state. A
    // repeated click reports no change.
    if (std::exchange(_selected, selected) != selected)
        _delegate->cellSelectionChanged(this);
    if (_containerView)
        _containerView->setNeedsDisplay();
    // Deselecting also ends picture and crop mode, in the container and in the image controller
    // alike.
    if (!selected) {
        setCellMovementType(MVXCellMovementNone);
        if (_imageController)
            _imageController->setCellMovementType(MVXCellMovementNone);
    }
    // The selection holds model cells; the model cell may be gone already.
    MVXCanvasSelection &selection = _delegate->canvas().selection();
    if (!selected)
        selection.deselect(_selectedCell);
    else if (_cell)
        selection.select(_cell, clicked);
    // Updated only now, after the deselection above has used the old value.
    _selectedCell = selected ? _cell.data() : nullptr;
}

// --- Edit bracket and write-back

void MVXCellViewController::editBeginning()
{
    const qint32 type = getCellMovementType();
    // The lock holds for a drag of the cell or its crop; for the other movement types it is off.
    if (_imageController)
        _imageController->setLockContainerScale(type == MVXCellMovementCell || type == MVXCellMovementCrop);
    _editing = true;
    _transformableInEdit = transformable();
    if (_containerView)
        _containerView->prepareEdit();
}

// The scale lock is lifted without looking at the movement type, which may have changed since the
// edit began.
void MVXCellViewController::editEnded()
{
    if (_imageController)
        _imageController->setLockContainerScale(false);
    _editing = false;
    _transformableInEdit.reset();
    if (_containerView)
        _containerView->unprepareEdit();
}

void MVXCellViewController::containerFrameChanged()
{
    if (_followsContainer)
        frameChanged();
    // The page's crop marks and cut guides follow the views to the end.
    _delegate->cellViewFrameChanged();
}

void MVXCellViewController::frameChanged()
{
    updateSizeLabel();
    // Cleared after the label has read it, so that the next frame change counts as a plain move
    // unless the user resizes again.
    _userUpdatedFrame = false;
    _delegate->updateCell(this);
}

MVXSizeLabel *MVXCellViewController::sizeLabel() const
{
    return _sizeLabel;
}

void MVXCellViewController::userResizedCell()
{
    // Stays set until the next frame change has been handled.
    _userUpdatedFrame = true;
    updateSizeLabel();
}

void MVXCellViewController::updateSizeLabel()
{
    // Made when it first shows: a label for every cell that merely moved
    // would follow each of them at every event of a drag, unseen. Asked
    // first, so that such a move reads nothing else.
    if (!_sizeLabel && !_userUpdatedFrame)
        return;
    QGraphicsScene *scene = _containerView ? _containerView->scene() : nullptr;
    if (!scene)
        return;
    if (!_sizeLabel) {
        _sizeLabel = new MVXSizeLabel(*_scheduler);
        // Adding the label passes it to the scene, which would delete it with itself. Qt takes an
        // item out of its scene when the item is deleted, so the destructor may still delete it
        // earlier.
        scene->addItem(_sizeLabel);
    }
    const QGraphicsItem *superview = _containerView->parentItem();
    const QRectF box = _containerView->superviewContainerFrame();
    // The box is in the coordinates of the container's parent and the label in those of the scene,
    // hence the mapping. Without a parent the two are the same.
    _sizeLabel->placeAbove(superview ? superview->mapRectToScene(box) : box);
    // The container is larger than the bordered cell by the handle margin on every side. With a
    // margin of 8, a container of 216 by 116 is labelled as 200 by 100.
    const double margin = 2 * MVXCellContainerView::handleMargin;
    const QSizeF bordered = _containerView->size() - QSizeF(margin, margin);
    _sizeLabel->setTextForCell(bordered, getContentScale(), showSizeAsPercentage(), *MVXMeasurementUtils::instance());
    if (_userUpdatedFrame)
        _sizeLabel->showForAWhile();
}

void MVXCellViewController::updateCellContents()
{
    updateCellContentsAtZIndex(_delegate->cellZIndex(this));
}

void MVXCellViewController::updateCellContentsAtZIndex(qsizetype zIndex)
{
    if (!_cell || !_containerView)
        return;
    // A cell deleted or moved to another page since the batch opened (a drop
    // of a drag) keeps what the model gave it: this view no longer shows it.
    if (_cell->isDeleted() || _cell->page() != _page)
        return;
    if (_imageController)
        _imageController->updateImageContent();
    // Covers the write only if the cell posts its change within the call; a later notification
    // would be followed like a foreign one.
    _writing = true;
    _cell->setFrameAndRotationAndZ(_containerView->contentFrame(), getCellRotation(), qint32(zIndex));
    _writing = false;
}

// Frame and rotation are taken from the model itself, so view changes not yet written stay out of
// this write. An equal z value is skipped, so a cell that kept its place is not written.
void MVXCellViewController::updateZIndex(qsizetype zIndex)
{
    if (!_cell || _cell->isDeleted() || _cell->page() != _page || _cell->zValue() == zIndex)
        return;
    _writing = true;
    _cell->setFrameAndRotationAndZ(_cell->frame(), _cell->rotationValue(), qint32(zIndex));
    _writing = false;
}

void MVXCellViewController::cellChanged()
{
    // The layout or the image may be another one now, so an answer fixed at the start of an edit
    // no longer counts.
    _transformableInEdit.reset();
    if (!_cell || !_containerView)
        return;
    {
        // Model-driven changes are never reported as edits.
        const MVXCanvasNode::FrameChangeSilencer silencer(*_containerView);
        _containerView->setRotation(_cell->rotationValue());
        _containerView->updateFrame(_cell->frame());
        _containerView->setBorderSettings(_cell->borderSettings());
    }
    // The delegate is told separately, because the silencer above keeps the container's own frame
    // reports from it.
    _delegate->cellViewFollowedCell();
    // The picture follows a new frame by itself; the model's placement,
    // which a step restores with the frame (undo, redo), is what it shows.
    if (_imageController)
        _imageController->initFromImageContent();
    MVXScheduler &scheduler = *_scheduler;
    // Both refreshes wait until the program is idle and are merged, so a change to many cells does
    // not redraw for each. Overview refreshes are merged for each document, cut mark refreshes by
    // name whatever the sender.
    scheduler.postWhenIdle(platform::Notification(MVXOverviewRefreshNotification, _document),
                           MVXScheduler::Coalescing::OnNameAndSender);
    scheduler.postWhenIdle(platform::Notification(MVXPageCutmarkRefreshNotification, _document),
                           MVXScheduler::Coalescing::OnName);
}

// Also run once at the end of construction. It leaves the views as they are and only asks for an
// overview refresh, here merged by name alone.
void MVXCellViewController::cellImageContentChanged()
{
    _transformableInEdit.reset();
    _scheduler->postWhenIdle(platform::Notification(MVXOverviewRefreshNotification, _document),
                                                     MVXScheduler::Coalescing::OnName);
}

// --- Operations on the views

double MVXCellViewController::getContentRotation() const
{
    return _picture->getContentRotation();
}

double MVXCellViewController::getContentScale() const
{
    return _picture->getContentScale();
}

qint32 MVXCellViewController::getCellMovementType() const
{
    return _picture->getCellMovementType();
}

void MVXCellViewController::setCellMovementType(qint32 type)
{
    _picture->setCellMovementType(type);
}

void MVXCellViewController::setForceColorCorrection(bool force)
{
    _picture->setForceColorCorrection(force);
}

// --- Commands

bool MVXCellViewController::isInFront() const
{
    // Asked of the delegate at each call, since the stacking order is not kept here.
    return _delegate->isInFront(this);
}

bool MVXCellViewController::isInBack() const
{
    return _delegate->isInBack(this);
}

// --- Borders and colour profiles

bool MVXCellViewController::hasGalleryWrap() const
{
    return _cell && _cell->borderSettings().isGalleryWrap();
}

bool MVXCellViewController::imageHasEmbeddedProfile() const
{
    const MVXImage *img = image();
    return img && !img->embeddedProfileName().isEmpty();
}

// True for an embedded profile or, failing that, for a profile set on the image; false without an
// image.
bool MVXCellViewController::imageHasColorProfile() const
{
    if (imageHasEmbeddedProfile())
        return true;
    const MVXImage *img = image();
    return img && !img->colorProfile().isEmpty();
}

// --- The page's side of the cell views' host

MVXCellPageHost &MVXCellViewController::page() const
{
    // The page side belongs to this controller, so the reference must not be kept beyond its life.
    return *_pageSide;
}

void MVXCellViewController::presentContextMenu(const QPoint &screenPosition)
{
    MVXCellContextMenu::present(*this, screenPosition);
}
