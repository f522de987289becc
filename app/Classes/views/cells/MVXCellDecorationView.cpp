/*
 * Paints an overlay around a cell's picture and turns mouse input on it into selection and
 * gestures. contentFrameChanged() lays the view out from the content view and the container's
 * border settings; innerRect() takes the margin off again, and handles() builds the handle squares
 * on that rectangle. Painting, hit testing and cursor choice work from those same squares. A press
 * looks up the handle, stores it with the host's gestures, settles the selection and only then
 * calls the container, which also receives the moves and the release. Selection, edit mode and
 * active handle are read from the host, so without one nothing is painted and no handle exists.
 */
#include "views/cells/MVXCellDecorationView.h"

#include "document/image/MVXImage.h"
#include "views/MVXAutoscroll.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellViewHost.h"
#include "widgets/desktop/MVXCursor.h"

#include "platform/Assert.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QHash>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <array>
#include <cmath>

namespace {

// Strokes `rect` with a one-point line inside it.
void strokeFrame(QPainter &painter, const QRectF &rect, const QColor &color)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    painter.fillRect(QRectF(x, y, w, 1), color);
    painter.fillRect(QRectF(x, y + h - 1, w, 1), color);
    painter.fillRect(QRectF(x, y + 1, 1, h - 2), color);
    painter.fillRect(QRectF(x + w - 1, y + 1, 1, h - 2), color);
}

// The warning shown on pictures without a colour profile, `side` pixels
// square at `pixelRatio`: made once per size (a style's icon is looked up and
// scaled anew at every paint otherwise), again when the style changes.
QPixmap cautionPixmap(int side, qreal pixelRatio)
{
    // Both statics last as long as the program and are shared by all decoration views; they have
    // no lock, which relies on painting from the GUI thread only.
    static const QStyle *madeFor = nullptr;
    static QHash<QPair<int, qreal>, QPixmap> made;
    const QStyle *style = QApplication::style();
    if (style != madeFor) {
        made.clear();
        madeFor = style;
    }
    // Looking up a new key inserts a null pixmap, which is the sign that it still has to be made.
    // The reference stays valid because nothing else is inserted before the return.
    QPixmap &pixmap = made[{side, pixelRatio}];
    if (pixmap.isNull())
        pixmap = style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(QSize(side, side), pixelRatio);
    return pixmap;
}

// The caution icon in the top-left `side` points of the cell. Upright it is
// drawn from a pixmap of the size it shows, on whole pixels: scaling the
// point-sized icon on every paint cost a tenth of a repaint at fit.
void drawCautionIcon(QPainter &painter, double side)
{
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform world = painter.worldTransform();
    // A rotation or shear cannot be reduced to a whole-pixel rectangle, so the icon is then drawn
    // in the cell's own points and the painter turns it.
    if (world.type() > QTransform::TxScale) {
        const int points = int(side);
        painter.drawPixmap(QRect(0, 0, points, points), cautionPixmap(points, pixelRatio));
        return;
    }
    const QRectF shown = world.mapRect(QRectF(0.0, 0.0, side, side));
    // A 24-point icon at a scale of 0.5 gives 12 pixels; the lower limit of 1 keeps the size valid
    // when the view is zoomed far out.
    const int pixels = std::max(1, qRound(shown.width()));
    // With the transform reset, the position is in device coordinates and the pixmap is not scaled
    // again. The old transform must come back afterwards, since paintNode() goes on to draw the
    // frame and handles in view coordinates.
    painter.setWorldTransform(QTransform());
    painter.drawPixmap(shown.topLeft().toPoint(), cautionPixmap(pixels, pixelRatio));
    painter.setWorldTransform(world);
}

// The resize cursors clockwise from the top-left corner of an upright cell.
constexpr std::array<const QCursor &(*)(), 8> resizeCursors{
    &MVXCursor::mvxLeftTopRightBottomResizeCursor, &MVXCursor::mvxVerticalResizeCursor,
    &MVXCursor::mvxLeftBottomRightTopResizeCursor, &MVXCursor::mvxHorizontalResizeCursor,
    &MVXCursor::mvxLeftTopRightBottomResizeCursor, &MVXCursor::mvxVerticalResizeCursor,
    &MVXCursor::mvxLeftBottomRightTopResizeCursor, &MVXCursor::mvxHorizontalResizeCursor,
};

} // namespace

QColor MVXCellDecorationView::itemDecorationColor()
{
    return QColor::fromRgbF(0.5f, 0.5f, 1.0f);
}

QColor MVXCellDecorationView::lightItemDecorationColor()
{
    return QColor::fromRgbF(0.8f, 0.8f, 0.8f);
}

QColor MVXCellDecorationView::dragItemDecorationColor()
{
    return QColor(Qt::red);
}

QColor MVXCellDecorationView::dragPositioningDecorationColor()
{
    // Half transparent, so that the picture stays visible under the mark.
    return QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.5f);
}

MVXCellDecorationView::MVXCellDecorationView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setFrame(frame);
    // Presses of other buttons are not delivered here and go on to what lies beneath. Hover events
    // have to be switched on, or hoverMoveEvent() would not run and the cursor would not change.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

void MVXCellDecorationView::setContentView(MVXCanvasNode *view)
{
    // Nothing here listens to the content view, so contentFrameChanged() has to be called again
    // whenever its frame or the border settings change. Passing null leaves the present frame as
    // it is.
    _contentView = view;
    if (view)
        contentFrameChanged();
}

void MVXCellDecorationView::contentFrameChanged()
{
    if (!_contentView)
        return;
    // Both views are children of the container, so the content view's frame can serve directly as
    // the basis for this one. Under another parent the border corrections are skipped.
    QRectF f = _contentView->frame();
    if (const auto *container = qobject_cast<const MVXCellContainerView *>(parentNode())) {
        const MVXCellBorderSettings settings = container->borderSettings();
        if (settings.isGalleryWrap()) {
            const double overlap = settings.borderOverlap();
            f.adjust(overlap, overlap, -overlap, -overlap);
        }
        // Tested apart from the overlap, so both can apply. A content frame of 300 by 200 with an
        // overlap of 3 and a border frame of 20 shrinks to 294 by 194, then to 254 by 154, and
        // ends as 264 by 164 with the margin.
        if (settings.borderType() == 4) {
            const double wrap = settings.borderFrame();
            f.adjust(wrap, wrap, -wrap, -wrap);
        }
    }
    setFrame(f.adjusted(-margin, -margin, margin, margin));
    update();
}

// --- Handles

QRectF MVXCellDecorationView::innerRect() const
{
    // Undoes the growth made in contentFrameChanged(), so both must use the same margin.
    return bounds().adjusted(margin, margin, -margin, -margin);
}

qint32 MVXCellDecorationView::movementType() const
{
    return _host ? _host->getCellMovementType() : MVXCellMovementNone;
}

bool MVXCellDecorationView::isSelected() const
{
    return _host && _host->isSelected();
}

QPointF MVXCellDecorationView::centerPointForHandleTypeIndent(qint32 handle, double indent) const
{
    // A corner moves inwards on both axes, an edge midpoint only across its own edge. For an inner
    // rectangle at (5, 5) of 100 by 50, the right handle is at (105, 30) without indent and at
    // (101, 30) with an indent of 4.
    const QRectF r = innerRect();
    const double left = r.left() + indent, right = r.right() - indent;
    const double top = r.top() + indent, bottom = r.bottom() - indent;
    switch (handle) {
    case MVXCellHandleTopLeft: return QPointF(left, top);
    case MVXCellHandleTop: return QPointF(r.center().x(), top);
    case MVXCellHandleTopRight: return QPointF(right, top);
    case MVXCellHandleRight: return QPointF(right, r.center().y());
    case MVXCellHandleBottomRight: return QPointF(right, bottom);
    case MVXCellHandleBottom: return QPointF(r.center().x(), bottom);
    case MVXCellHandleBottomLeft: return QPointF(left, bottom);
    case MVXCellHandleLeft: return QPointF(left, r.center().y());
    default: return QPointF();
    }
}

QList<MVXCellDecorationView::Handle> MVXCellDecorationView::handles() const
{
    // Built anew at each call, so a change of selection or edit mode takes effect at once. The
    // order of the list matters: where squares overlap on a small cell, handleAtPoint() returns
    // the lower code.
    QList<Handle> list;
    const qint32 type = movementType();
    if (type == MVXCellMovementContent || !isSelected())
        return list;
    const double s = cellHandleSize;
    // Relies on the handle codes running from 0 to 7 without a gap, corners even and edge
    // midpoints odd.
    for (qint32 code = MVXCellHandleTopLeft; code <= MVXCellHandleLeft; ++code) {
        // Cell mode resizes from the corners only.
        if (type == MVXCellMovementCell && code % 2 == 1)
            continue;
        const QPointF p = centerPointForHandleTypeIndent(code, 0.0);
        // Rounded so that the squares start on whole points: an anchor at 105 gives a square from
        // 101 to 109.
        list.append({code, QRectF(std::round(p.x() - s / 2), std::round(p.y() - s / 2), s, s)});
    }
    return list;
}

QRectF MVXCellDecorationView::rectForHandle(qint32 handle) const
{
    // Callers test for MVXCellHandleNone first, as the mouse and hover handlers below do.
    FOLVIO_ASSERT(handle != MVXCellHandleNone, return QRectF());
    for (const Handle &entry : handles())
        if (entry.handle == handle)
            return entry.rect;
    return QRectF();
}

qint32 MVXCellDecorationView::handleAtPoint(const QPointF &point) const
{
    for (const Handle &entry : handles()) {
        const QRectF &r = entry.rect;
        // Each axis leaves out one end, so two squares that touch never share a point. For a
        // square from 101 to 109 across and 1 to 9 down, x = 101 and y = 9 hit, while x = 109 or y
        // = 1 miss.
        if (r.left() <= point.x() && point.x() < r.right() && r.top() < point.y() && point.y() <= r.bottom())
            return entry.handle;
    }
    return MVXCellHandleNone;
}

QRectF MVXCellDecorationView::frameRect() const
{
    const QRectF r = innerRect();
    const QPointF topLeft(std::round(r.left()), std::round(r.top()));
    // strokeFrame() draws inside its rectangle, so the extra point puts the far lines just past
    // the inner edge: an inner rectangle from 5 to 105 gives a right line from 105 to 106.
    const QPointF bottomRight(std::round(r.right()) + 1, std::round(r.bottom()) + 1);
    return QRectF(topLeft, bottomRight);
}

// --- Cursors

const QCursor &MVXCellDecorationView::cursorForHandle(qint32 handle) const
{
    const auto *container = qobject_cast<const MVXCellContainerView *>(parentNode());
    const double rotation = container ? container->frameCenterRotation() : 0.0;
    // One step in the cursor table stands for 45 degrees: a rotation of 30 rounds to 1 step, one
    // of 20 to none.
    const int steps = int(std::round(rotation / 45.0));
    const int count = int(resizeCursors.size());
    // The remainder of a negative number is negative in C++, hence the added count: at -90 degrees
    // the top-left handle gives -2, which becomes index 6. The table holds functions, so the entry
    // found is called to get the cursor.
    return resizeCursors[size_t(((steps + handle) % count + count) % count)]();
}

const QCursor &MVXCellDecorationView::cursorAtPoint(const QPointF &point) const
{
    const qint32 handle = handleAtPoint(point);
    if (handle != MVXCellHandleNone)
        return cursorForHandle(handle);
    const qint32 type = movementType();
    return type == MVXCellMovementContent || type == MVXCellMovementCrop ? MVXCursor::mvxContentMoveCursor()
                                                                          : MVXCursor::mvxCellMoveCursor();
}

// --- Drops

void MVXCellDecorationView::setDragInProgress(bool inProgress)
{
    if (inProgress == _dragInProgress)
        return;
    // paintNode() shows the frame while this is set, in the drag colour, even on a cell that is
    // not selected.
    _dragInProgress = inProgress;
    update();
}

void MVXCellDecorationView::setDrawDragPosition(bool draw)
{
    if (draw == _drawDragPosition)
        return;
    // The mark is painted along with the frame, so this flag alone shows nothing on a cell whose
    // frame is hidden.
    _drawDragPosition = draw;
    update();
}

void MVXCellDecorationView::setCurrentDropPosition(qint32 position)
{
    if (position == _currentDropPosition)
        return;
    _currentDropPosition = position;
    update();
}

qint32 MVXCellDecorationView::dropPositionForX(double x, double width, qsizetype itemCount)
{
    // At a width of 300, a single cell has zones of 100: x = 99 is left, 150 centre, 201 right.
    // Several cells have zones of 150, so 149 is left and 151 right.
    const double zone = itemCount <= 1 ? width / 3 : width / 2;
    if (x < zone)
        return MVXCellDropPositionLeft;
    if (x > width - zone)
        return MVXCellDropPositionRight;
    return MVXCellDropPositionCenter;
}

// --- Drawing

void MVXCellDecorationView::paintNode(QPainter &painter, const MVXRenderContext &context)
{
    // Editing aids belong to the canvas on screen, never to prints or pictures of a page.
    if (!_host || !context.isOnScreen() || !_host->page().shouldShowCellDecorations())
        return;
    const bool selected = isSelected();
    const qint32 type = movementType();
    const bool showFrame = _host->page().shouldShowLayoutRects() || selected || _dragInProgress;
    const bool showHandles = selected && _host->transformable() &&
                             (type == MVXCellMovementCell || type == MVXCellMovementCrop);

    // Comes before the early return below, because the warning does not depend on selection or
    // layout rectangles. Being drawn first, it lies under the frame and handles.
    const MVXImage *image = _host->image();
    if (image && !image->isPlaceholderImage() && !_host->imageHasColorProfile())
        drawCautionIcon(painter, cautionIconSize);
    if (!showFrame && !showHandles)
        return;
    // A drag outranks the selection, so a selected cell's handles change colour with its frame
    // during a drop.
    const QColor color = _dragInProgress ? dragItemDecorationColor()
                         : selected      ? itemDecorationColor()
                                         : lightItemDecorationColor();
    if (showFrame) {
        const QRectF frame = frameRect();
        strokeFrame(painter, frame, color);
        if (_drawDragPosition)
            drawDropPosition(painter, frame);
    }
    if (!showHandles)
        return;
    // mousePressEvent() sets this and mouseReleaseEvent() clears it. MVXCellHandleNone matches no
    // entry, so every handle is then drawn as inactive.
    const qint32 active = _host->gestures().activeDecorationHandle();
    for (const Handle &entry : handles()) {
        // Cell mode fills its handles and marks the active one white; crop mode the other way round.
        const bool isActive = entry.handle == active;
        const bool filled = type == MVXCellMovementCell ? !isActive : isActive;
        painter.fillRect(entry.rect, filled ? color : QColor(Qt::white));
        strokeFrame(painter, entry.rect, color);
    }
}

void MVXCellDecorationView::drawDropPosition(QPainter &painter, const QRectF &frame) const
{
    const double w3 = frame.width() / 3;
    const double h3 = frame.height() / 3;
    const QColor color = dragPositioningDecorationColor();
    if (_currentDropPosition == MVXCellDropPositionLeft || _currentDropPosition == MVXCellDropPositionRight) {
        // A wedge along the left or right edge.
        const double edge = _currentDropPosition == MVXCellDropPositionLeft ? frame.left() : frame.right();
        // The right wedge mirrors the left one. In a frame of 300 by 150 at the origin, the left
        // wedge runs through (0, 0), (100, 50), (100, 100) and (0, 150).
        const double inner = _currentDropPosition == MVXCellDropPositionLeft ? edge + w3 : edge - w3;
        QPainterPath wedge;
        wedge.moveTo(edge, frame.top());
        wedge.lineTo(inner, frame.top() + h3);
        wedge.lineTo(inner, frame.bottom() - h3);
        wedge.lineTo(edge, frame.bottom());
        wedge.closeSubpath();
        painter.fillPath(wedge, color);
    } else {
        // Any other position marks the middle ninth; in the same frame that is 100 by 50 at (100,
        // 50), which meets the wedges' inner sides without overlapping them.
        painter.fillRect(QRectF(frame.left() + w3, frame.top() + h3, w3, h3), color);
    }
}

// --- Mouse

void MVXCellDecorationView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_host) {
        event->ignore();
        return;
    }
    // Accepting the press makes this view the mouse grabber, so the moves and the release that
    // follow arrive here even when the pointer has left it.
    event->accept();
    MVXCellViewHost &controller = *_host;
    // Clears what an earlier press may have left, so a press beside the handles starts with none
    // active.
    controller.gestures().setActiveDecorationHandle(MVXCellHandleNone);
    // Looked up before the selection changes: an unselected cell has no handles yet, so its first
    // press selects it, even at a spot where a handle then appears.
    const qint32 handle = handleAtPoint(event->pos());
    if (handle != MVXCellHandleNone) {
        controller.gestures().setActiveDecorationHandle(handle);
        update(rectForHandle(handle));
    }
    // Our Command key is Control.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool command = event->modifiers().testFlag(Qt::ControlModifier);
    // A cell that is already selected makes no new selection call, whatever the modifier keys.
    // Handles need a selection, so a press on one takes this branch.
    if (controller.isSelected())
        controller.setSelectedWasClicked(true, true);
    else if (handle == MVXCellHandleNone)
        controller.selectWithShiftKeyPressedAndCmdKeyPressed(shift, command);
    // The container runs the gesture that follows.
    if (auto *container = qobject_cast<MVXCellContainerView *>(parentNode()))
        container->mouseDown(event->scenePos(), event->modifiers());
}

void MVXCellDecorationView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The container gets scene positions because this view moves with the cell being dragged,
    // which would shift its own coordinates under the pointer.
    event->accept();
    if (auto *container = qobject_cast<MVXCellContainerView *>(parentNode()))
        container->mouseDragged(event->scenePos(), event->modifiers());
    // The canvas follows a pointer that leaves it.
    autoscrollForDrag(*event);
}

void MVXCellDecorationView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    // Comes before the host test, so scrolling ends even if the host was cleared during the drag.
    endAutoscrollForDrag(*event);
    if (!_host)
        return;
    const qint32 handle = _host->gestures().activeDecorationHandle();
    if (handle != MVXCellHandleNone) {
        // update() only schedules a repaint, so the square is painted after the handle has been
        // cleared and shows as inactive. The clearing also precedes the container's mouseUp(),
        // which can no longer read the active handle from the host's gestures.
        update(rectForHandle(handle));
        _host->gestures().setActiveDecorationHandle(MVXCellHandleNone);
    }
    if (auto *container = qobject_cast<MVXCellContainerView *>(parentNode()))
        container->mouseUp();
}

void MVXCellDecorationView::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const qint32 handle = handleAtPoint(event->pos());
    if (handle != MVXCellHandleNone)
        update(rectForHandle(handle));
    // An item has one cursor for its whole area, so it is chosen again at each move to tell
    // handles from the rest of the cell.
    setCursor(cursorAtPoint(event->pos()));
}
