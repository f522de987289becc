/*
 * Paints one page's paper and turns mouse input on it into delegate calls. Each paint measures the
 * paper in paperGeometry, fills it white and, on screen only, adds the torn roll edge, the
 * non-printable strips and the layout placeholders, in that order. A context click builds its menu
 * from what the delegate allows, and the items added here look the delegate up again when they
 * run. prepareView and restoreView form a pair around a rendering, the first one's answer being
 * handed to the second. Without a delegate the paper is still drawn, as a sheet and not as a roll.
 */
#include "views/MVXPageView.h"

#include "scene/MVXMenuPresenter.h"
#include "scene/MVXSubtreeRenderer.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/MVXCanvasImages.h"
#include "views/MVXPageViewDelegate.h"

#include "platform/Dispatch.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsView>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>

// The measurements of one paint, in view coordinates. paperGeometry fills in all but
// edgeExtension, which paintNode sets once it has drawn the torn edge.
struct MVXPageView::PaperGeometry
{
    QRectF paper;     // the sheet, without the torn edge
    QRectF printable; // where the printer prints
    QRectF fill;      // what is painted white
    MVXEdgeInsets insets;
    bool roll = false;
    double edgeExtension = 0.0; // how far the strips reach into the torn edge
};

namespace {

QRectF insetRect(const QRectF &rect, const MVXEdgeInsets &insets)
{
    return MVXRectTools::insetRectRotatedByRadiansInsets(rect, 0.0, insets);
}

// Rectangles on device pixel edges, as the screen shows them crisp.
QRectF alignedToDevicePixels(const QPainter &painter, const QRectF &rect)
{
    const QTransform transform = painter.deviceTransform();
    // A rotated or sheared rectangle would map to its larger bounding box, so it is left as it is.
    if (transform.type() > QTransform::TxScale)
        return rect;
    const QRectF device = transform.mapRect(rect);
    const QRectF rounded(QPointF(std::round(device.left()), std::round(device.top())),
                         QPointF(std::round(device.right()), std::round(device.bottom())));
    return transform.inverted().mapRect(rounded);
}

const QString pageMenuTitle = QStringLiteral("Page");

// The colour the view filled its viewport with before painting the pages,
// when it is one opaque colour: what lies under a page's shadow.
QColor backdrop(const MVXRenderContext &context)
{
    // A graphics view is the parent of its viewport widget. Without one the answer is an invalid
    // colour, as it is for patterns, gradients and translucent brushes.
    const auto *view = context.viewport ? qobject_cast<const QGraphicsView *>(context.viewport->parentWidget()) : nullptr;
    if (!view)
        return QColor();
    QBrush brush = view->backgroundBrush();
    if (brush.style() == Qt::NoBrush && view->scene())
        brush = view->scene()->backgroundBrush();
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return QColor();
    return brush.color();
}

} // namespace

MVXPageView::MVXPageView(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // Everything on the page draws inside it (the cells inside the clipped
    // paper), so painting and item lookups skip the contents of pages out of
    // view: their cost follows the pages in view, not the document's length.
    setFlag(QGraphicsItem::ItemContainsChildrenInShape);
}

MVXPageView::~MVXPageView() = default;

MVXEdgeInsets MVXPageView::edgeInsets()
{
    return MVXEdgeInsets{12.0, 72.0, 12.0, 72.0};
}

unsigned MVXPageView::rollEdgeHeight()
{
    // The image is measured on the first call only; later calls reuse the height.
    static const unsigned height = unsigned(MVXCanvasImages::paperEdge().height());
    return height;
}

void MVXPageView::setNonPrintableInsets(const MVXEdgeInsets &insets)
{
    _nonPrintableInsets = insets;
    update();
}

QRectF MVXPageView::boundingRect() const
{
    // The bounds already hold 12 points below the paper, so only the rest of the shadow is added:
    // an extent of 20 would add 8. The non-printable insets play no part here, which is why their
    // setter only repaints.
    return bounds().adjusted(0.0, 0.0, 0.0, MVXCanvasImages::shadowExtent() - edgeInsets().bottom);
}

MVXEdgeInsets MVXPageView::contentInsets() const
{
    const MVXEdgeInsets edge = edgeInsets();
    // Non-printable insets of 10 on each side give 22 at top and bottom and 82 at left and right.
    return MVXEdgeInsets{edge.top + _nonPrintableInsets.top, edge.left + _nonPrintableInsets.left,
                         edge.bottom + _nonPrintableInsets.bottom, edge.right + _nonPrintableInsets.right};
}

QRectF MVXPageView::paperRect() const
{
    return insetRect(bounds(), edgeInsets());
}

// The left inset, then the top one, chooses between three cases; right and bottom follow along.
// Only print rendering lets the white fill differ from the paper.
MVXPageView::PaperGeometry MVXPageView::paperGeometry(bool isPrint) const
{
    PaperGeometry g;
    g.roll = _delegate && _delegate->isRollWare();
    g.paper = paperRect();
    g.insets = _nonPrintableInsets;
    // The torn edge comes off the height before the cases below, so that neither the printable
    // area nor the fill reaches into it.
    if (g.roll) {
        g.insets.bottom = 0.0;
        g.paper.setHeight(g.paper.height() - rollEdgeHeight());
    }
    const MVXEdgeInsets &i = g.insets;
    // Margins at the sides: all four insets shape the printable area.
    if (i.left > 0.0) {
        g.printable = insetRect(g.paper, i);
        g.fill = g.paper;
    } else if (i.top < 0.0) {
        // No left margin and a negative top: the whole paper is printable, and in print the white
        // grows past its edges by the negative insets.
        g.printable = g.paper;
        g.fill = isPrint ? insetRect(g.paper, i) : g.paper;
    } else {
        // No left margin, top zero or more: only top and bottom limit the printable area. In print
        // the side insets widen the white, so -9 on both sides turns a width of 595 into 613.
        g.printable = insetRect(g.paper, MVXEdgeInsets{i.top, 0.0, i.bottom, 0.0});
        g.fill = isPrint ? insetRect(g.paper, MVXEdgeInsets{0.0, i.left, 0.0, i.right}) : g.paper;
    }
    return g;
}

void MVXPageView::paintNode(QPainter &painter, const MVXRenderContext &context)
{
    PaperGeometry g = paperGeometry(context.isPrint());
    const bool onScreen = context.isOnScreen();
    if (onScreen)
        MVXCanvasImages::drawPaper(painter, g.fill, backdrop(context));
    else
        painter.fillRect(g.fill, Qt::white);
    if (g.roll && onScreen) {
        // Starts one unit above the paper's end, so that the edge overlaps the white and leaves no
        // gap.
        const QRectF edge(g.paper.left(), g.paper.bottom() - 1.0, g.paper.width(), rollEdgeHeight());
        painter.save();
        // Pattern brushes tile from the brush origin; without this the edge image would start at
        // an arbitrary row and column of the strip.
        painter.setBrushOrigin(edge.topLeft());
        painter.fillRect(edge, QBrush(MVXCanvasImages::paperEdge()));
        painter.restore();
        // The side strips and the outline run halfway into the torn edge.
        g.edgeExtension = rollEdgeHeight() / 2.0;
    }
    if (!onScreen)
        return;
    if (_showNonPrintableArea)
        drawNonPrintableArea(painter, g);
    // Comes after the strips, because drawNonPrintableArea fills the printable area white and
    // would cover the placeholders.
    drawLayoutPlaceholders(painter);
}

void MVXPageView::drawNonPrintableArea(QPainter &painter, const PaperGeometry &g) const
{
    const QRectF &p = g.paper;
    const QRectF &i = g.printable;
    const double e = g.edgeExtension;
    QPainterPath strips;
    if (g.insets.left > 0.0)
        strips.addRect(QRectF(p.left(), p.top(), i.left() - p.left(), p.height() + e));
    if (g.insets.top > 0.0)
        strips.addRect(QRectF(p.left(), p.top(), p.width(), i.top() - p.top()));
    if (g.insets.right > 0.0)
        strips.addRect(QRectF(i.right(), p.top(), p.right() - i.right(), p.height() + e));
    if (g.insets.bottom > 0.0)
        strips.addRect(QRectF(p.left(), i.bottom(), p.width(), p.bottom() - i.bottom()));
    // Zero and negative insets add no strip; with no strip at all the outline is left out too.
    if (strips.isEmpty())
        return;
    painter.save();
    painter.fillPath(strips, QBrush(MVXCanvasImages::hatching()));
    painter.fillRect(i, Qt::white);
    painter.setPen(QPen(QColor::fromRgbF(0.8f, 0.8f, 0.8f), 1.0));
    painter.setBrush(Qt::NoBrush);
    if (g.roll) {
        // Open at the bottom, since a roll goes on there; both side lines end inside the torn
        // edge.
        const QPointF points[] = {QPointF(i.left(), i.bottom() + e), i.topLeft(), i.topRight(),
                                  QPointF(i.right(), i.bottom() + e)};
        painter.drawPolyline(points, 4);
    } else {
        painter.drawRect(i);
    }
    painter.restore();
}

void MVXPageView::drawLayoutPlaceholders(QPainter &painter) const
{
    if (!_delegate)
        return;
    const QList<MVXLayoutPlaceholder> cells = _delegate->layoutCells();
    if (cells.isEmpty())
        return;
    const MVXEdgeInsets edge = edgeInsets();
    QFont font = QApplication::font();
    font.setPixelSize(25);
    const QColor fill = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
    const QColor frame = QApplication::palette().color(QPalette::Midlight);
    painter.save();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (const MVXLayoutPlaceholder &cell : cells) {
        // Placeholder rectangles count from the paper's corner: one at (10, 10) lies at (82, 22)
        // in the view.
        const QRectF moved = cell.rect.translated(edge.left, edge.top);
        if (cell.rotation == 0.0) {
            const QRectF rect = alignedToDevicePixels(painter, moved);
            painter.fillRect(rect, fill);
            painter.setPen(QPen(frame, 1.0));
            // A pen one unit wide straddles its path; moving in by half its width keeps the frame
            // within the filled rectangle.
            painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
            // Index 0 gets no number.
            if (cell.imageIndex >= 1) {
                const QString text = QString::number(cell.imageIndex);
                const QSizeF size = metrics.size(Qt::TextSingleLine, text);
                painter.setPen(Qt::white);
                painter.drawText(QRectF(rect.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size),
                                 Qt::AlignCenter, text);
            }
        } else {
            // Rotation turns about the painter's origin, so the origin first moves to the
            // rectangle's top-left corner. Turned placeholders are not aligned to pixels and show
            // no number.
            painter.save();
            painter.translate(moved.topLeft());
            painter.rotate(cell.rotation);
            const QRectF rect(QPointF(0.0, 0.0), moved.size());
            painter.fillRect(rect, fill);
            painter.setPen(QPen(frame, 1.0));
            painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.restore();
        }
    }
    painter.restore();
}

std::unique_ptr<QMenu> MVXPageView::menuForPoint(const QPointF &point)
{
    if (!_delegate)
        return nullptr;
    const bool transformable = _delegate->transformable();
    const bool customCutmarks = _delegate->allowsCustomCutmarks();
    if (!transformable && !customCutmarks)
        return nullptr;
    auto menu = std::make_unique<QMenu>(pageMenuTitle);
    // The menu may outlive the page's controller (a rebuild while it is up):
    // its items reach the delegate through the view, at the moment they run.
    const QPointer<MVXPageView> view(this);
    // Adds an item whose action runs only if both view and delegate still exist by then. The
    // actions capture the point by value, because they run after menuForPoint has returned.
    const auto addItem = [&](const QString &title, const QString &tip,
                             std::function<void(MVXPageViewDelegate &)> action) {
        QAction *item = menu->addAction(title);
        item->setToolTip(tip);
        QObject::connect(item, &QAction::triggered, menu.get(), [view, action = std::move(action)] {
            if (view && view->delegate())
                action(*view->delegate());
        });
        return item;
    };
    if (transformable) {
        // addActions does not take ownership, so the delegate's actions outlive the menu.
        if (!_delegate->isRollWare())
            menu->addActions(_delegate->pageCommands());
        if (customCutmarks)
            menu->addSeparator();
    }
    if (customCutmarks) {
        if (_delegate->hasGuideAtPoint(point)) {
            addItem(tr("Delete cut mark"), tr("Don't cut the page at this position"),
                    [point](MVXPageViewDelegate &d) { d.deleteGuideAtPoint(point); });
            if (_delegate->allowsAutomaticCutting())
                addItem(tr("Toggle manual cut mark"), QString(),
                        [point](MVXPageViewDelegate &d) { d.toggleManualGuideAtPoint(point); });
        } else {
            // Whether the cut is manual is asked when the item runs, not when the menu is built.
            // The y includes the top margin: 112 means 100 below the paper's top.
            addItem(tr("Add cut mark"), tr("Cut the page at this position"), [point](MVXPageViewDelegate &d) {
                d.cutPageAt(point.y(), !d.allowsAutomaticCutting());
            });
        }
    }
    return menu;
}

void MVXPageView::mouseUp(Qt::KeyboardModifiers modifiers)
{
    if (!_delegate)
        return;
    if (!modifiers.testFlag(Qt::ShiftModifier))
        _delegate->deselectAllCellsInDocument();
    _delegate->activatePage();
}

std::optional<bool> MVXPageView::prepareView()
{
    std::optional<bool> context;
    // The call blocks until the block has run, which is what lets it write to the local variable.
    // The delegate is checked on the GUI thread, where it is set.
    platform::performOnMainThreadAndWait([&] {
        if (_delegate)
            context = _delegate->hideDecorationsAndGuides();
    });
    return context;
}

void MVXPageView::restoreView(std::optional<bool> context)
{
    // Tests whether there is a value, not what it is: a stored false still goes to the delegate.
    if (!context)
        return;
    platform::performOnMainThreadAndWait([&] {
        if (_delegate)
            _delegate->showDecorationsAndGuides(*context);
    });
}

QImage MVXPageView::thumbnailImage(const QSize &bounds) const
{
    MVXRenderContext context;
    context.target = MVXRenderTarget::Other;
    const QRectF paper = paperRect();
    double dpi = 72.0;
    // The tighter side decides: paper of 595 by 842 in 200 by 200 gives a factor of about 0.2375
    // and so about 17.1 dpi.
    if (bounds.isValid() && !paper.isEmpty()) {
        // A hair below the exact fit, so that the size, rounded up, stays within the bounds.
        dpi *= std::min(bounds.width() / paper.width(), bounds.height() / paper.height()) * (1.0 - 1e-9);
    }
    return MVXSubtreeRenderer::renderImage(*this, paper, dpi, context);
}

void MVXPageView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A left press belongs to the canvas behind the page when it takes one:
    // it starts a marquee there, which may select cells on this page.
    const QGraphicsItem *canvas = parentItem();
    if (event->button() == Qt::LeftButton && canvas && canvas->acceptedMouseButtons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    // Accepted so that the release comes here.
    event->accept();
}

void MVXPageView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    mouseUp(event->modifiers());
}

void MVXPageView::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The menu needs the position in view coordinates, the presenter below the one on the screen.
    std::unique_ptr<QMenu> menu = menuForPoint(event->pos());
    if (!menu)
        return;
    event->accept();
    MVXMenuPresenter &presenter = _menuPresenter ? *_menuPresenter : MVXMenuPresenter::standard();
    presenter.presentMenu(std::move(menu), event->screenPos());
}
