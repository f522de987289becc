#pragma once

#include "views/overlay/MVXCellManipulationDelegate.h"

#include <QObject>

#include <memory>

class MVXCellManipulationViewController;
class MVXMainDocumentViewController;

// Puts the cell overlay on a canvas: owns the overlay's controller, answers
// it for the canvas (geometry in the scroll view's coordinates, operations
// on the selected cells) and drives it: a cell selected by a click becomes
// the overlay's current cell and the controls show around it on the scroll
// view; deselecting that cell takes them away; scrolling, resizing and
// zooming place them again; a closing document clears the current cell.
// GUI thread only.
class MVXCellManipulationHost : public QObject, public MVXCellManipulationDelegate
{
    Q_OBJECT

public:
    // `canvas` outlives the host.
    explicit MVXCellManipulationHost(MVXMainDocumentViewController &canvas);
    ~MVXCellManipulationHost() override;

    MVXCellManipulationViewController &overlay() const { return *_overlay; }

    // --- MVXCellManipulationDelegate
    MVXDocument *getDocument() const override;
    QRectF overlayRectForCell(const MVXCellViewController &cell) const override;
    QRectF currentVisibleOverlayRect() const override;
    void beginGlobalUpdatingCells() override;
    void endGlobalUpdatingCells() override;
    void rotateSelectedCells(double degrees) override;
    void rotateSelectedCellContents(double degrees) override;
    void flipSelectedCellContentsHorizontally() override;
    void flipSelectedCellContentsVertically() override;
    void resizeSelectedCellsAndContentToScale(double scale) override;
    void resizeSelectedCellContents(double scale) override;
    void resizeSelectedCellsToPredefinedSize(int tag) override;

private:
    void cellSelected(const QVariantMap &userInfo);
    void cellDeselected(const QVariantMap &userInfo);

    MVXMainDocumentViewController &_canvas;
    std::unique_ptr<MVXCellManipulationViewController> _overlay;
};
