/*
 * Paints a canvas ruler and keeps it in step with zoom, scrolling and the user's unit. The setters
 * store their values and request a repaint; calculateActiveArea turns the paper rectangle into
 * ruler pixels, so a change of paper, zoom or scroll position has to run it before the next paint.
 * Painting works in layers that overwrite each other: background and paper band, the scale over
 * the full length, covers outside the paper, then the markers. Mouse events go to the client in
 * the ruler's own coordinates.
 */
#include "views/MVXRulerView.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXRulerClient.h"

#include "platform/NotificationCenter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

constexpr double pointsPerInch = 72.0;
// An inch is 2.54 cm, which makes a centimetre about 28.35 points.
constexpr double pointsPerCentimetre = 72.0 / 2.54;
// Labels keep at least this many pixels apart, ticks at least this many.
constexpr double minimumLabelSpacing = 36.0;
constexpr double minimumTickSpacing = 5.0;

// Edges rounded to whole pixels, as the screen shows them crisp.
QRectF alignedToPixels(const QRectF &rect)
{
    // Rounds the edges, not the size, so each edge lands on its nearest pixel: left 10.4 and right
    // 30.6 become 10 and 31, a width of 21 where the exact one is 20.2.
    return QRectF(QPointF(std::round(rect.left()), std::round(rect.top())),
                  QPointF(std::round(rect.right()), std::round(rect.bottom())));
}

// How the scale is divided at a zoom: labels every `labelUnits` units, ticks
// `ticksPerLabel` times between two labels.
struct ScaleSteps
{
    int labelUnits = 1;
    int ticksPerLabel = 1;
};

// Takes the first label step that is wide enough, then the finest subdivision that still fits. At
// zoom 1 an inch is 72 pixels: a label every inch and 8 ticks of 9 pixels. A centimetre is about
// 28.3 pixels, less than the 36 a label needs, so labels come every 2 cm with 2 ticks between
// them.
ScaleSteps scaleSteps(double pixelsPerUnit, bool centimetres)
{
    ScaleSteps steps;
    static const int labelChoices[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    for (const int units : labelChoices) {
        // Assigned before the test, so the largest step, 1000, stays if none reaches the spacing.
        steps.labelUnits = units;
        if (units * pixelsPerUnit >= minimumLabelSpacing)
            break;
    }
    const double labelPixels = steps.labelUnits * pixelsPerUnit;
    // Within one unit: eighths of an inch, millimetres; across several units: one tick per unit.
    const QList<int> subdivisions = steps.labelUnits > 1 ? QList<int>{steps.labelUnits}
                                    : centimetres        ? QList<int>{10, 5, 2}
                                                         : QList<int>{8, 4, 2};
    // If no subdivision fits, ticksPerLabel stays 1 and only labelled ticks remain: at 2.88 pixels
    // per unit labels come every 20 units, and 20 ticks in those 57.6 pixels would be too dense.
    for (const int n : subdivisions) {
        if (labelPixels / n >= minimumTickSpacing) {
            steps.ticksPerLabel = n;
            break;
        }
    }
    return steps;
}

} // namespace

MVXRulerView::MVXRulerView(MVXDocumentScrollView *scrollView, Orientation orientation,
                           platform::NotificationCenter &center)
    : QWidget(scrollView), _scrollView(scrollView), _orientation(orientation), _center(center)
{
    setAutoFillBackground(false);
    if (_scrollView)
        connect(_scrollView, &MVXDocumentScrollView::contentBoundsChanged, this, &MVXRulerView::scrollBoundsChanged);
    // The callback captures this, so the destructor has to remove the observer, or a later
    // notification would reach a destroyed ruler.
    _center.addObserver(this, MVXCurrentLocaleDidChangeNotification, nullptr,
                        [this](const platform::Notification &) { refreshLocale(); });
    // The unit string and the pixel area start empty; both are filled here so that the first paint
    // has a scale and a paper band.
    refreshLocale();
    calculateActiveArea();
}

MVXRulerView::~MVXRulerView()
{
    _center.removeObserver(this);
}

void MVXRulerView::refreshLocale()
{
    const bool centimetres = MVXMeasurementUtils::instance()->measurementToUse() == MVXMeasurementUtils::Centimeters;
    _measurementUnit = centimetres ? QStringLiteral("Centimeters") : QStringLiteral("Inches");
    update();
}

// Moves only the zero of the scale; the paper band does not depend on it, so the active area is
// not recalculated.
void MVXRulerView::setOriginOffset(double offset)
{
    _originOffset = offset;
    update();
}

void MVXRulerView::setActiveArea(const QRectF &area)
{
    _originalActiveArea = area;
    calculateActiveArea();
    update();
}

void MVXRulerView::setZoomFactor(double factor)
{
    // A zero (or broken) factor would put the paper at infinity.
    if (!std::isfinite(factor) || factor <= 0.0)
        return;
    _zoomFactor = factor;
    calculateActiveArea();
    update();
}

void MVXRulerView::scrollBoundsChanged()
{
    calculateActiveArea();
    update();
}

// Zooms first and then subtracts the scroll position, which therefore counts in zoomed pixels.
// With zoom 2, a vertical ruler 22 wide and a horizontal scroll of 30, document x 40 becomes 80 +
// 22 - 30 = 72. Without a scroll view, or with its rulers hidden, only the zoom applies.
QPointF MVXRulerView::rulerPointForDocumentPoint(const QPointF &point) const
{
    QPointF zoomed = point * _zoomFactor;
    if (_scrollView && _scrollView->rulersVisible()) {
        // The horizontal ruler also spans the corner above the vertical one;
        // the vertical one starts below the horizontal one, level with the canvas.
        const QPointF scroll = _scrollView->contentBoundsOrigin();
        zoomed += QPointF(verticalRulerWidth() - scroll.x(), -scroll.y());
    }
    return zoomed;
}

double MVXRulerView::verticalRulerWidth() const
{
    const MVXRulerView *vertical = _scrollView ? _scrollView->verticalRuler() : nullptr;
    return vertical ? vertical->width() : 0.0;
}

double MVXRulerView::rulerLocationForDocumentLocation(double location) const
{
    // The axes are mapped independently, so one number can stand in for both and the unused result
    // is dropped.
    const QPointF point = rulerPointForDocumentPoint(QPointF(location, location));
    return isHorizontal() ? point.x() : point.y();
}

// Viewport coordinates already include zoom and scroll; what remains is the corner above the
// vertical ruler, which the horizontal ruler also covers.
double MVXRulerView::rulerLocationForClientLocation(double location) const
{
    if (isHorizontal() && _scrollView && _scrollView->rulersVisible())
        return location + verticalRulerWidth();
    return location;
}

// The size takes only the zoom, because scrolling moves the paper without resizing it.
void MVXRulerView::calculateActiveArea()
{
    const QRectF &o = _originalActiveArea;
    _activeArea = alignedToPixels(
        QRectF(rulerPointForDocumentPoint(o.topLeft()), QSizeF(o.width() * _zoomFactor, o.height() * _zoomFactor)));
}

void MVXRulerView::setMarkerLocations(const QList<double> &locations)
{
    _markers = locations;
    update();
}

void MVXRulerView::clearMarkers()
{
    _markers.clear();
    update();
}

void MVXRulerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const QRectF bounds = alignedToPixels(QRectF(rect()));
    drawBackground(painter, bounds);
    drawHashMarksAndLabels(painter, bounds);
    // Drawn last, so that the covers painted over the scale cannot hide a marker outside the
    // paper.
    drawMarkers(painter, bounds);
}

void MVXRulerView::drawBackground(QPainter &painter, const QRectF &b) const
{
    const QRectF &a = _activeArea;
    painter.fillRect(b, palette().color(QPalette::Window));
    painter.fillRect(isHorizontal() ? QRectF(a.left(), 0.0, a.width(), b.height())
                                    : QRectF(0.0, a.top(), b.width(), a.height()),
                     Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    if (isHorizontal()) {
        // The first and the last pixel column of the band, which the covers leave alone.
        painter.drawLine(QPointF(a.left() + 0.5, b.top()), QPointF(a.left() + 0.5, b.bottom()));
        painter.drawLine(QPointF(a.right() - 0.5, b.top()), QPointF(a.right() - 0.5, b.bottom()));
    } else {
        painter.drawLine(QPointF(b.left(), a.top() + 0.5), QPointF(b.right(), a.top() + 0.5));
        // Lies in the pixel row just below the band; the lower cover in drawHashMarksAndLabels
        // starts one pixel under the edge so that this line survives.
        painter.drawLine(QPointF(b.left(), a.bottom() + 0.5), QPointF(b.right(), a.bottom() + 0.5));
    }
}

void MVXRulerView::drawHashMarksAndLabels(QPainter &painter, const QRectF &b) const
{
    // The spelling must match the string set in refreshLocale; any other value draws inches.
    const bool centimetres = _measurementUnit == QLatin1String("Centimeters");
    const double unitPoints = centimetres ? pointsPerCentimetre : pointsPerInch;
    const double pixelsPerUnit = unitPoints * _zoomFactor;
    const ScaleSteps steps = scaleSteps(pixelsPerUnit, centimetres);
    const double zero = rulerLocationForDocumentLocation(_originOffset);
    const double tickPixels = steps.labelUnits * pixelsPerUnit / steps.ticksPerLabel;
    const double length = isHorizontal() ? b.width() : b.height();
    const double thickness = isHorizontal() ? b.height() : b.width();

    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1.0));
    // The baseline along the edge that faces the canvas.
    if (isHorizontal())
        painter.drawLine(QPointF(b.left(), b.bottom() - 0.5), QPointF(b.right(), b.bottom() - 0.5));
    else
        painter.drawLine(QPointF(b.right() - 0.5, b.top()), QPointF(b.right() - 0.5, b.bottom()));

    // Runs at least one tick past either end. With zero at 102 and ticks of 9 pixels, first is
    // floor(-11.3) - 1 = -13, which lands at -15, just before the ruler starts.
    const long long first = (long long)std::floor(-zero / tickPixels) - 1;
    const long long last = (long long)std::ceil((length - zero) / tickPixels) + 1;
    for (long long i = first; i <= last; ++i) {
        // Each position is computed from the zero and rounded on its own, so rounding errors do
        // not add up along the ruler. The half centres the one-pixel line on a pixel.
        const double at = std::round(zero + double(i) * tickPixels) + 0.5;
        // The % operator keeps the sign of i, so the remainder is shifted to be non-negative: with
        // 8 ticks per label, i = -3 gives 5, and ticks before the zero get the right lengths.
        const long long inLabel = ((i % steps.ticksPerLabel) + steps.ticksPerLabel) % steps.ticksPerLabel;
        const bool major = inLabel == 0;
        const bool half = !major && steps.ticksPerLabel % 2 == 0 && inLabel == steps.ticksPerLabel / 2;
        // At a thickness of 22 the ticks are 18, 8.8 and 5.5 pixels long.
        const double tick = major ? thickness - 4.0 : half ? thickness / 2.5 : thickness / 4.0;
        if (isHorizontal())
            painter.drawLine(QPointF(at, b.bottom() - tick), QPointF(at, b.bottom()));
        else
            painter.drawLine(QPointF(b.right() - tick, at), QPointF(b.right(), at));
        if (!major)
            continue;
        // Here i is a multiple of ticksPerLabel, so the division is exact on both sides of the
        // zero: with 8 ticks and one unit per label, i = -16 gives -2.
        const QString label = QString::number(i / steps.ticksPerLabel * steps.labelUnits);
        if (isHorizontal())
            painter.drawText(QPointF(at + 2.0, b.top() + 9.0), label);
        else
            painter.drawText(QPointF(b.left() + 2.0, at + 10.0), label);
    }

    // Nothing of the scale outside the paper; the baseline stays.
    const QRectF &a = _activeArea;
    const QColor background = palette().color(QPalette::Window);
    if (isHorizontal()) {
        // Painted after the labels, so one that starts on the paper but runs past its edge is cut
        // there. The covers end one pixel short of the bottom, where the baseline runs.
        painter.fillRect(QRectF(0.0, 0.0, a.left(), b.bottom() - 1.0), background);
        painter.fillRect(QRectF(a.right(), 0.0, b.right() - a.right(), b.bottom() - 1.0), background);
    } else {
        painter.fillRect(QRectF(0.0, 0.0, b.right() - 1.0, a.top() - 1.0), background);
        painter.fillRect(QRectF(0.0, a.bottom() + 1.0, b.right() - 1.0, b.bottom() - a.bottom() - 1.0), background);
    }
}

void MVXRulerView::drawMarkers(QPainter &painter, const QRectF &b) const
{
    painter.setPen(QPen(QColor(0, 0, 255), 1.0));
    // Markers are viewport positions, so scrolling and zooming do not move them; they stay until
    // setMarkerLocations or clearMarkers replaces them.
    for (const double location : _markers) {
        const double at = std::round(rulerLocationForClientLocation(location)) + 0.5;
        if (isHorizontal())
            painter.drawLine(QPointF(at, b.bottom() - markerLength), QPointF(at, b.bottom()));
        else
            painter.drawLine(QPointF(b.right() - markerLength, at), QPointF(b.right(), at));
    }
}

void MVXRulerView::mousePressEvent(QMouseEvent *event)
{
    // Without a client the base handler ignores the press, and Qt offers it to the parent widget.
    if (!_client) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    _client->rulerViewHandleMouseDown(*this, event->position());
}

void MVXRulerView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries the held buttons in buttons(); its button() is Qt::NoButton.
    if (!_client || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    _client->rulerViewHandleMouseDragged(*this, event->position());
}

void MVXRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    // On release the button has already left buttons(), so button() tells which one was let go.
    if (!_client || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    _client->rulerViewHandleMouseUp(*this, event->position());
}
