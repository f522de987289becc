#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class MVXCanvasArrangement;
class MVXCanvasSelection;
class MVXCell;
class MVXCellViewController;
class MVXDocumentScrollView;
class MVXPageViewController;

// The rulers of one canvas: shown or hidden (the pages are arranged again in
// the room left), showing the paper of the current page without a roll's
// torn edge, with markers around the cell clicked last while it stays
// selected. The markers follow that cell's view as it moves or changes size
// and the canvas as it scrolls and zooms. Its inputs are given at
// construction. Owned by the canvas. GUI thread only.
class MVXCanvasRulers final : public QObject
{
    Q_OBJECT

public:
    struct Inputs
    {
        // The canvas's selection and where its pages lie; they outlive the rulers.
        MVXCanvasSelection *selection = nullptr;
        const MVXCanvasArrangement *arrangement = nullptr;
        // The scrolling canvas, which holds the rulers; it may go first.
        MVXDocumentScrollView *scrollView = nullptr;
        // The current page's controller; nullptr: none.
        std::function<const MVXPageViewController *()> currentPage;
        // The controller showing a model cell; nullptr: none.
        std::function<MVXCellViewController *(const MVXCell *)> controllerForCell;
        // The rulers were shown or hidden: the pages take the room left.
        std::function<void()> roomChanged;
    };

    explicit MVXCanvasRulers(Inputs inputs);

    bool isVisible() const;
    void setVisible(bool visible);
    // The rulers show the paper of the current page and the markers the
    // marked cell where it is now.
    void update();
    // The cell the markers show; nullptr: none.
    MVXCellViewController *markedCell() const;

signals:
    // The marked cell's view moved or changed size.
    void markedCellMoved();

private:
    void cellClicked(MVXCell *cell);
    void selectionChanged();
    void mark(MVXCellViewController *controller);
    void updateMarkers();

    Inputs _inputs;
    QPointer<MVXDocumentScrollView> _scrollView;
    QPointer<MVXCellViewController> _markedCell;
    QMetaObject::Connection _markedCellConnection;
};
