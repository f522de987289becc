#pragma once

#include "widgets/controls/MVXControlPainting.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

// A row of segments of which one at most is selected, drawn as a rounded
// frame in `frameColor` with each segment filled by a gradient, light at the
// top: `selectedGradient` for the selected segment, `unselectedGradient` for
// the others. The last segment reaches to one pixel before the right edge.
//
// A click (press and release over the same segment) selects the segment and
// sends segmentClicked(); setSelectedSegment() sends nothing. In SelectAny
// tracking each segment is selected on its own and a click toggles it.
// Each segment may carry a tag that says what it stands for to its owner.
// GUI thread only.
class MVXSegmentedControl : public QWidget
{
    Q_OBJECT

public:
    enum class TrackingMode {
        SelectOne, // at most one segment is selected
        SelectAny, // each segment is selected or not on its own
    };

    explicit MVXSegmentedControl(QWidget *parent = nullptr);

    TrackingMode trackingMode() const { return _trackingMode; }
    void setTrackingMode(TrackingMode mode);

    int segmentCount() const { return int(_segments.size()); }
    // Adds or removes segments at the end; new ones have no label.
    void setSegmentCount(int count);
    QString labelForSegment(int segment) const;
    void setLabelForSegment(const QString &label, int segment);
    // The width given to `segment`; 0 (the default) fits its label.
    void setWidthForSegment(double width, int segment);
    double widthForSegment(int segment) const;

    // What `segment` stands for; 0 (the default) for nothing and outside the control.
    int tagForSegment(int segment) const;
    void setTagForSegment(int tag, int segment);

    // The selected segment (with SelectAny, the one clicked or set last);
    // -1 when none is.
    int selectedSegment() const { return _selected; }
    // A segment outside the control selects none.
    void setSelectedSegment(int segment);
    bool isSelectedForSegment(int segment) const;
    // With SelectOne, selecting a segment deselects the others.
    void setSelectedForSegment(bool selected, int segment);

    QColor frameColor() const { return _frameColor; }
    void setFrameColor(const QColor &color);
    MVXGradientColors selectedGradient() const { return _selectedGradient; }
    void setSelectedGradient(const MVXGradientColors &gradient);
    MVXGradientColors unselectedGradient() const { return _unselectedGradient; }
    void setUnselectedGradient(const MVXGradientColors &gradient);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);

    // Where `segment` lies in the control; empty outside it.
    QRectF segmentRect(int segment) const;
    // The segment under `point`; -1 for none.
    int segmentAt(const QPointF &point) const;

    // As wide as its labels; given less room (a size policy that lets it
    // shrink), the longest segments narrow first, to one width, and cut
    // their labels short, down to an ellipsis each.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user clicked `segment`, which is now selected.
    void segmentClicked(int segment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double shownWidthCap() const;

    struct Segment
    {
        QString label;
        double width = 0.0;
        int tag = 0;
        // With SelectAny; SelectOne keeps _selected alone.
        bool selected = false;
    };

    QList<Segment> _segments;
    TrackingMode _trackingMode = TrackingMode::SelectOne;
    int _selected = -1;
    int _pressed = -1;
    QColor _frameColor;
    MVXGradientColors _selectedGradient;
    MVXGradientColors _unselectedGradient;
    double _cornerRadius = 3.5;
};
