#pragma once

#include "scene/MVXCanvasNode.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

class MVXMainDocumentViewDelegate;
class MVXMarqueeBand;

// The canvas background: the node that holds the page views. A drag with
// the left button on it (or on a page, which passes its left presses here)
// is a marquee: a band follows the mouse, every change of its rectangle is
// reported to the delegate, and the release point is reported at the end.
// The canvas scrolls when the mouse leaves it during a marquee.
//
// Coordinates are the node's own: document points, y down. GUI thread only.
class MVXDocumentView : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXDocumentView(QGraphicsItem *parent = nullptr);
    ~MVXDocumentView() override;

    // Not owned; nullptr: marquees report nothing.
    void setDelegate(MVXMainDocumentViewDelegate *delegate) { _delegate = delegate; }
    MVXMainDocumentViewDelegate *delegate() const { return _delegate; }

    // The last marquee rectangle reported; empty at creation and kept between marquees.
    QRectF marqueeSelectionBounds() const { return _marqueeSelectionBounds; }
    // The band while a marquee runs; nullptr otherwise.
    MVXMarqueeBand *selectionView() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void trackMarquee(const QPointF &point);
    void removeBand();

    MVXMainDocumentViewDelegate *_delegate = nullptr;
    QRectF _marqueeSelectionBounds;
    QPointer<MVXMarqueeBand> _selectionView;
    QPointF _marqueeStart;
};
