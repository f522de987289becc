#pragma once

#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "canvas/cells/MVXCellGestures.h"
#include "editing/MVXEditingCanvas.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellViewHost.h"
#include "views/cells/MVXImageCellView.h"
#include "views/cells/MVXImageCellViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

class MVXCellGeometry;
class MVXCellPage;
class MVXCellPicture;
class MVXCellViewDelegate;
class MVXImage;
class MVXPage;
class MVXImageViewController;
class MVXScheduler;
class MVXSizeLabel;
namespace platform {
class NotificationCenter;
}

// The controller of one cell on one page. The page view controller makes one
// per cell and is its delegate. It owns the cell's container view (with the
// image content view inside) and the image view controller that places the
// picture.
//
// Two-phase editing: geometry operations change the views only; the page
// controller records every controller whose container frame changed during a
// batch of cell edits and, when the batch ends, has it write the picture
// placement and then the cell's frame, rotation and z into the model
// (updateCellContents). Model changes (undo, palettes, layout rebuilds) come
// back through cellChanged(), which moves the views without reporting them
// as edits.
//
// It is the host of its cell's views and of the cell tools while they show
// its cell: they reach the cell and its page through MVXCellViewHost only.
// The page's side of that host (MVXCellPage), the mouse gestures on the cell
// (MVXCellGestures), the picture's and the cell's geometry operations
// (MVXCellPicture, MVXCellGeometry) are parts of their own that it owns.
//
// Lengths are page points (origin at the paper's top-left, y down) unless a
// name says frame (the page view's coordinates); angles are degrees.
// GUI thread only.
class MVXCellViewController : public MVXCellViewHost, public MVXImageCellViewDelegate
{
    Q_OBJECT

public:
    // `cell` must lie on a page of a document; `delegate` outlives the controller.
    MVXCellViewController(MVXCell *cell, MVXCellViewDelegate *delegate);
    ~MVXCellViewController() override;

    MVXCell *cell() const override { return _cell; }
    MVXDocument *document() const { return _document; }
    MVXCellViewDelegate *delegate() const { return _delegate; }
    // The container view; nullptr after the cell was deleted. Owned.
    MVXCellContainerView *view() const { return _containerView; }
    MVXImageCellView *cellView() const { return _cellView; }
    // nullptr for a cell without image content.
    MVXImageViewController *imageController() const { return _imageController.get(); }
    MVXImage *image() const override;

    // --- Geometry
    // The model frame.
    QRectF cellRect() const;
    QRectF cellFrame() const override;
    QRectF superviewFrame() const;
    double getCellRotation() const override;
    bool transformable() const override;
    bool showSizeAsPercentage() const override;
    // Pixel size of the image; (0, 0) without one.
    QSizeF getContentOriginalSize() const override;
    // What the palettes read of the cell as it shows now.
    MVXShownCell shown() const;

    // --- Selection
    bool isSelected() const override { return _selected; }
    void setSelected(bool selected);
    void setSelectedWasClicked(bool selected, bool clicked) override;
    void setSelectedKeepingExistingSelection(bool selected, bool keep);
    void selectWithShiftKeyPressedAndCmdKeyPressed(bool shift, bool command) override;

    // --- Size label
    // The label above the cell; nullptr until it first shows, when the user
    // resized the cell on a canvas (gestures().cellResizedByUser()). It then
    // hides itself a while later (and the next frame change shows it again),
    // and follows the cell while hidden.
    MVXSizeLabel *sizeLabel() const;

    // --- Edit bracket and write-back
    void editBeginning();
    void editEnded();
    bool isEditing() const { return _editing; }
    // Writes the view state into the model: the picture placement, then the cell.
    void updateCellContents();
    // The same, for a caller that knows the cell's place in its page's z
    // order (0: at the back), as a batch over the whole page does.
    void updateCellContentsAtZIndex(qsizetype zIndex);
    // Only the cell's z, where it is not `zIndex` already.
    void updateZIndex(qsizetype zIndex);

    // --- Operations on the views (the page writes them when its batch closes)
    MVXCellGeometry &geometry() { return *_geometry; }
    const MVXCellGeometry &geometry() const { return *_geometry; }
    MVXCellPicture &picture() { return *_picture; }
    const MVXCellPicture &picture() const { return *_picture; }
    // What a drag on the cell moves, and the picture's placement as the
    // cell's views ask for it: the picture operations answer.
    double getContentRotation() const override;
    double getContentScale() const override;
    qint32 getCellMovementType() const override;
    void setCellMovementType(qint32 type) override;
    void setForceColorCorrection(bool force) override;

    // --- Place in the page's stack
    bool isInFront() const;
    bool isInBack() const;

    // --- Borders and colour profiles
    bool hasGalleryWrap() const override;
    bool imageHasEmbeddedProfile() const;
    bool imageHasColorProfile() const override;

    // --- MVXCellViewHost: the page's side is answered by the delegate; the
    // mouse gestures on the cell are a part of their own
    MVXCellPageHost &page() const override;
    MVXCellGestures &gestures() const override { return *_gestures; }
    void containerFrameChanged() override;
    void presentContextMenu(const QPoint &screenPosition) override;

    // --- MVXImageCellViewDelegate
    MVXImage *imageForView() const override { return image(); }

private:
    void observe();
    // Applies the model to the views (never reported as an edit).
    void cellChanged();
    void cellImageContentChanged();
    void cellDeleted();
    void closingDocument();
    void frameChanged();
    // transformable(), read once when an edit of the cell begins: the page
    // moves each selected cell at every event of a drag, and the answer comes
    // from the cell, its picture and the image in the store.
    bool transformableInEdit() const;
    void userResizedCell();
    void updateSizeLabel();

    // What writing the cell back and moving it read, for every selected cell
    // at every event of an edit and at its end: kept together, at the front.
    QPointer<MVXCell> _cell;
    // The page the controller shows the cell on.
    QPointer<MVXPage> _page;
    QPointer<MVXCellContainerView> _containerView;
    std::unique_ptr<MVXImageViewController> _imageController;
    bool _writing = false;
    bool _editing = false;
    bool _selected = false;
    // What transformable() said when the edit began, until the edit ends or
    // the model changes the cell or its picture.
    std::optional<bool> _transformableInEdit;

    QPointer<MVXDocument> _document;
    MVXCellViewDelegate *_delegate = nullptr;
    // The canvas's services, which outlive it (the end of life needs no delegate).
    platform::NotificationCenter *_center = nullptr;
    MVXScheduler *_scheduler = nullptr;
    QPointer<MVXImageCellView> _cellView;
    QPointer<MVXSizeLabel> _sizeLabel;
    // The frame was last changed by a resize of the user.
    bool _userUpdatedFrame = false;
    std::unique_ptr<MVXCellPage> _pageSide;
    std::unique_ptr<MVXCellPicture> _picture;
    std::unique_ptr<MVXCellGeometry> _geometry;
    std::unique_ptr<MVXCellGestures> _gestures;
    // The model cell the selection holds for this controller while it is
    // selected; the cell itself may go first.
    MVXCell *_selectedCell = nullptr;
    // Until the document closes, the controller follows its container's frame.
    bool _followsContainer = true;
};
