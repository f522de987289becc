#pragma once

#include "scene/MVXCanvasNode.h"
#include "layout/geometry/MVXEdgeInsets.h"

#include <QImage>

#include <memory>
#include <optional>

class MVXMenuPresenter;
class MVXPageViewDelegate;
class QMenu;

// One sheet of paper on the canvas: the view of one page of the document.
// The page view controller sizes it and adds the page's content nodes (crop
// marks, cells, margin shading, guides). The page view itself draws the paper
// (white with a drop shadow, the torn edge on roll paper, the hatched
// non-printable strips with the outline of the printable area, the layout
// placeholders), offers the page's context menu and turns a mouse release on
// it into deselecting (unless Shift is held) and making the page current.
// Its content nodes draw inside its bounds (the scene relies on that).
// On a canvas that takes left presses (the marquee) it passes them on, so
// only the other buttons' releases reach it there.
//
// Coordinates: the paper starts at (72, 12) of the view (edgeInsets); on roll
// paper the view is taller by rollEdgeHeight() for the torn edge.
//
// Off screen (print bands, thumbnails) only the white paper is drawn; in
// print rendering negative non-printable insets widen it beyond the paper.
// GUI thread only, except prepareView() and restoreView().
class MVXPageView : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXPageView(QGraphicsItem *parent = nullptr);
    ~MVXPageView() override;

    // The margin between the view's bounds and the paper: 12, 72, 12, 72.
    static MVXEdgeInsets edgeInsets();
    // Height of the torn paper edge below roll paper, whole points.
    static unsigned rollEdgeHeight();

    // Not owned; nullptr: the view decides nothing and offers no menu.
    void setDelegate(MVXPageViewDelegate *delegate) { _delegate = delegate; }
    MVXPageViewDelegate *delegate() const { return _delegate; }
    // Who shows the context menu; the standard presenter unless set. Not owned.
    void setMenuPresenter(MVXMenuPresenter *presenter) { _menuPresenter = presenter; }

    // Distances from each paper edge to the printable area, points; negative
    // reaches beyond the edge.
    MVXEdgeInsets nonPrintableInsets() const { return _nonPrintableInsets; }
    void setNonPrintableInsets(const MVXEdgeInsets &insets);
    bool showNonPrintableArea() const { return _showNonPrintableArea; }
    // Only stores; the caller redraws.
    void setShowNonPrintableArea(bool show) { _showNonPrintableArea = show; }

    // edgeInsets() plus the non-printable insets, side by side (on roll paper
    // the bottom inset as stored): the printable content within the bounds.
    MVXEdgeInsets contentInsets() const;
    // The paper within the bounds (the bounds less edgeInsets()); on roll
    // paper with the torn edge below it.
    QRectF paperRect() const;

    // The context menu for a click at `point` (view coordinates); nullptr when
    // the page offers none. Its actions call the delegate.
    std::unique_ptr<QMenu> menuForPoint(const QPointF &point);
    // A mouse button went up over the page.
    void mouseUp(Qt::KeyboardModifiers modifiers);

    // Around a print or preview rendering, from any thread: the delegate's
    // decoration calls run on the GUI thread (the caller waits for them).
    // prepareView answers the context to hand to restoreView; nullopt when
    // the delegate keeps nothing to hide.
    std::optional<bool> prepareView();
    void restoreView(std::optional<bool> context);

    // The paper and everything on it, drawn off screen at 72 dpi, or as large
    // as fits into `bounds` (device pixels) when they are given.
    QImage thumbnailImage(const QSize &bounds = QSize()) const;

    void paintNode(QPainter &painter, const MVXRenderContext &context) override;
    // The bounds and the part of the paper's shadow that falls below them.
    QRectF boundingRect() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    struct PaperGeometry;
    PaperGeometry paperGeometry(bool isPrint) const;
    void drawNonPrintableArea(QPainter &painter, const PaperGeometry &geometry) const;
    void drawLayoutPlaceholders(QPainter &painter) const;

    MVXPageViewDelegate *_delegate = nullptr;
    MVXMenuPresenter *_menuPresenter = nullptr;
    MVXEdgeInsets _nonPrintableInsets;
    bool _showNonPrintableArea = false;
};
