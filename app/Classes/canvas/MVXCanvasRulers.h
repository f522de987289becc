#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class MVXCell;
class MVXCellViewController;
class MVXMainDocumentViewController;

// The rulers of one canvas: shown or hidden (the pages are arranged again in
// the room left), showing the paper of the current page without a roll's
// torn edge, with markers around the cell clicked last while it stays
// selected. The markers follow that cell's view as it moves or changes size
// and the canvas as it scrolls and zooms. Owned by the canvas, made once its
// scroll view and selection exist. GUI thread only.
class MVXCanvasRulers final : public QObject
{
    Q_OBJECT

public:
    explicit MVXCanvasRulers(MVXMainDocumentViewController &canvas);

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

    MVXMainDocumentViewController &_canvas;
    QPointer<MVXCellViewController> _markedCell;
    QMetaObject::Connection _markedCellConnection;
};
