/*
 * Lays out, paints and handles clicks for a row of segments. The geometry starts from each
 * segment's wanted width, which shownWidthCap() limits when room is short; segmentRect() turns
 * that into rectangles, and both painting and hit testing use them, so what is drawn is what can
 * be clicked. The selection lives in two places: _selected, and a flag per segment that counts in
 * SelectAny tracking. A press only remembers its segment; the release changes the selection and
 * then emits the signal.
 */
#include "widgets/controls/MVXSegmentedControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The frame's line width; the first segment starts half a pixel inside it.
constexpr double frameLineWidth = 1.0;
// Room either side of a label in a segment that fits its label.
constexpr double labelPadding = 9.0;
// The frame shows between neighbouring segments.
constexpr double segmentGap = 0.5;

// What is not segment across a control of `count` segments: the frame, the
// gaps, and the pixel the last segment leaves at the right edge.
double frameAcross(int count)
{
    // For three segments this is 1 + 0.5 + 1 + 2 × 0.5 = 3.5. It has to agree with the offsets in
    // segmentRect(), or the labels would no longer fit at the size hint.
    return frameLineWidth + segmentGap + 1.0 + segmentGap * std::max(count - 1, 0);
}

QColor calibratedWhite(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}

} // namespace

MVXSegmentedControl::MVXSegmentedControl(QWidget *parent)
    : QWidget(parent), _frameColor(calibratedWhite(0.37)), _selectedGradient{calibratedWhite(0.86), calibratedWhite(0.66)},
      _unselectedGradient{calibratedWhite(0.66), calibratedWhite(0.5)}
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MVXSegmentedControl::setSegmentCount(int count)
{
    // A negative count empties the control. A selection that pointed at a removed segment is
    // dropped below, so _selected stays a valid index or -1.
    _segments.resize(std::max(count, 0));
    if (_selected >= segmentCount())
        _selected = -1;
    updateGeometry();
    update();
}

QString MVXSegmentedControl::labelForSegment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? _segments[segment].label : QString();
}

void MVXSegmentedControl::setLabelForSegment(const QString &label, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    _segments[segment].label = label;
    updateGeometry();
    update();
}

void MVXSegmentedControl::setWidthForSegment(double width, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // A negative width becomes 0, which means the segment fits its label again.
    _segments[segment].width = std::max(width, 0.0);
    updateGeometry();
    update();
}

double MVXSegmentedControl::widthForSegment(int segment) const
{
    if (segment < 0 || segment >= segmentCount())
        return 0.0;
    const Segment &s = _segments[segment];
    if (s.width > 0.0)
        return s.width;
    // Rounded up to a whole pixel: a label 30.4 wide gives 30.4 + 18 = 48.4, so 49.
    return std::ceil(fontMetrics().horizontalAdvance(s.label) + 2 * labelPadding);
}

void MVXSegmentedControl::setTrackingMode(TrackingMode mode)
{
    if (mode == _trackingMode)
        return;
    _trackingMode = mode;
    // Rebuilds the flags from _selected, so a single selection carries over into SelectAny, and
    // going back to SelectOne leaves no stale flags behind.
    for (int segment = 0; segment < segmentCount(); ++segment)
        _segments[segment].selected = segment == _selected;
    update();
}

int MVXSegmentedControl::tagForSegment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? _segments[segment].tag : 0;
}

void MVXSegmentedControl::setTagForSegment(int tag, int segment)
{
    if (segment >= 0 && segment < segmentCount())
        _segments[segment].tag = tag;
}

bool MVXSegmentedControl::isSelectedForSegment(int segment) const
{
    if (segment < 0 || segment >= segmentCount())
        return false;
    return _trackingMode == TrackingMode::SelectOne ? segment == _selected : _segments[segment].selected;
}

void MVXSegmentedControl::setSelectedForSegment(bool selected, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // Only one segment can be on here, so turning off a segment that is not selected changes
    // nothing, and turning off the selected one leaves none.
    if (_trackingMode == TrackingMode::SelectOne) {
        if (selected)
            setSelectedSegment(segment);
        else if (segment == _selected)
            setSelectedSegment(-1);
        return;
    }
    _segments[segment].selected = selected;
    _selected = segment;
    update();
}

void MVXSegmentedControl::setSelectedSegment(int segment)
{
    const int selected = segment >= 0 && segment < segmentCount() ? segment : -1;
    // In SelectAny this only ever turns a segment on; passing -1 clears _selected but leaves the
    // flags of the other segments as they are.
    if (_trackingMode == TrackingMode::SelectAny && selected >= 0)
        _segments[selected].selected = true;
    if (selected == _selected)
        return;
    _selected = selected;
    update();
}

void MVXSegmentedControl::setFrameColor(const QColor &color)
{
    _frameColor = color;
    update();
}

void MVXSegmentedControl::setSelectedGradient(const MVXGradientColors &gradient)
{
    _selectedGradient = gradient;
    update();
}

void MVXSegmentedControl::setUnselectedGradient(const MVXGradientColors &gradient)
{
    _unselectedGradient = gradient;
    update();
}

void MVXSegmentedControl::setCornerRadius(double radius)
{
    _cornerRadius = radius;
    update();
}

double MVXSegmentedControl::shownWidthCap() const
{
    // In a control narrower than its labels every segment is held to one
    // width: the longest labels are cut first, short ones stay whole.
    std::vector<double> widths;
    for (int segment = 0; segment < segmentCount(); ++segment)
        widths.push_back(widthForSegment(segment));
    // Going from narrow to wide, a segment keeps its width if all those remaining could be that
    // wide too; otherwise the rest share what is left equally. Two segments wanting 40 and 100 in
    // a control 123 wide have 123 - 3 = 120 to share: 40 × 2 fits, leaving 80, and 100 does not,
    // so the cap is 80.
    std::sort(widths.begin(), widths.end());
    double left = std::max(width() - frameAcross(segmentCount()), 0.0);
    for (size_t i = 0; i < widths.size(); ++i) {
        const double others = double(widths.size() - i);
        if (widths[i] * others > left)
            return left / others;
        left -= widths[i];
    }
    // Everything fits: an infinite cap leaves each width unchanged in std::min(). An empty control
    // ends here too.
    return std::numeric_limits<double>::infinity();
}

QRectF MVXSegmentedControl::segmentRect(int segment) const
{
    if (segment < 0 || segment >= segmentCount())
        return QRectF();
    const double cap = shownWidthCap();
    double x = frameLineWidth + segmentGap;
    for (int i = 0; i < segment; ++i)
        x += std::min(widthForSegment(i), cap) + segmentGap;
    const bool last = segment == segmentCount() - 1;
    // The last segment takes whatever remains, so spare width goes to it alone. With wanted widths
    // of 40 and 100 in a control 123 wide, the second starts at 1.5 + 40 + 0.5 = 42 and gets 123 -
    // 42 - 1 = 80.
    const double w = last ? width() - x - 1.0 : std::min(widthForSegment(segment), cap);
    return QRectF(x, 0.0, std::max(w, 0.0), height());
}

int MVXSegmentedControl::segmentAt(const QPointF &point) const
{
    for (int segment = 0; segment < segmentCount(); ++segment)
        if (segmentRect(segment).contains(point))
            return segment;
    return -1;
}

QSize MVXSegmentedControl::sizeHint() const
{
    double w = frameAcross(segmentCount());
    for (int segment = 0; segment < segmentCount(); ++segment)
        w += widthForSegment(segment);
    return QSize(int(std::ceil(w)), fontMetrics().height() + 8);
}

QSize MVXSegmentedControl::minimumSizeHint() const
{
    // The least a segment needs to show a cut label: an ellipsis 12 wide takes 30 with its
    // padding, so two segments need at least 63.
    const double ellipsis = std::ceil(fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * labelPadding);
    return QSize(int(std::ceil(frameAcross(segmentCount()) + segmentCount() * ellipsis)), sizeHint().height());
}

void MVXSegmentedControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The segments keep inside the frame's round corners.
    QPainterPath frame;
    frame.addRoundedRect(rect(), _cornerRadius, _cornerRadius);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole shape is filled with the frame colour first; the border and the separators are
    // simply what the segments painted on top leave uncovered.
    painter.fillPath(frame, _frameColor);
    painter.setClipPath(frame);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QRectF dirty = event->rect();
    for (int segment = 0; segment < segmentCount(); ++segment) {
        const QRectF area = segmentRect(segment);
        if (!area.intersects(dirty))
            continue;
        // The light start colour at the top.
        MVXDrawGradient(painter, area.adjusted(segmentGap, 1.0, -segmentGap, -1.0),
                        isSelectedForSegment(segment) ? _selectedGradient : _unselectedGradient, -90.0);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        const QString &whole = _segments[segment].label;
        // One pixel of tolerance keeps rounding from cutting a label that fits. Below that, the
        // text is shortened to the room inside the padding: a segment shown 40 wide leaves 22 for
        // its label.
        const QString label = area.width() + 1.0 >= widthForSegment(segment)
                                  ? whole
                                  : fontMetrics().elidedText(whole, Qt::ElideRight,
                                                             int(std::max(area.width() - 2 * labelPadding, 0.0)));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
}

void MVXSegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // This is -1 when the press lands on the frame or a gap, and the release then does nothing.
    _pressed = segmentAt(event->position());
}

void MVXSegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int pressed = _pressed;
    _pressed = -1;
    // Releasing elsewhere cancels the click. Since segmentAt() returns only existing segments, the
    // match also proves that the index is still valid if the segment count changed during the
    // press.
    if (pressed < 0 || segmentAt(event->position()) != pressed)
        return;
    if (_trackingMode == TrackingMode::SelectAny)
        setSelectedForSegment(!_segments[pressed].selected, pressed);
    else
        setSelectedSegment(pressed);
    // Sent after the selection has changed, so a slot that asks the control reads the new state.
    emit segmentClicked(pressed);
}
