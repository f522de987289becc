#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class MVXDocumentScrollView;
class MVXRulerClient;
namespace platform {
class NotificationCenter;
}

// A ruler along the top (horizontal) or the left (vertical) edge of the
// canvas. It shows a scale in the user's unit (inches or centimetres) whose
// zero is the origin offset, and the active area, the paper of the current
// page: white between two black lines; outside it the ruler shows the window
// background and no marks. Blue markers show where the selected cell lies.
//
// Coordinates: the active area and the origin offset are given in document
// points; the ruler scales them by the zoom factor and moves them with the
// scroll position of its scroll view. Marker positions are in the
// coordinates of the scroll view's viewport (the client's). A press in the
// ruler goes to its client. GUI thread only.
class MVXRulerView : public QWidget
{
    Q_OBJECT

public:
    enum class Orientation { Horizontal = 0, Vertical = 1 };

    // Thickness of both rulers, pixels.
    static constexpr int ruleThickness = 22;
    // Length of a marker across the ruler, pixels.
    static constexpr int markerLength = 15;

    // A ruler of `scrollView`, which outlives it and places it. `center`
    // announces changes of the user's unit; it outlives the ruler.
    MVXRulerView(MVXDocumentScrollView *scrollView, Orientation orientation, platform::NotificationCenter &center);
    ~MVXRulerView() override;

    Orientation orientation() const { return _orientation; }

    // "Inches" or "Centimeters", from the user's unit.
    QString measurementUnit() const { return _measurementUnit; }
    void refreshLocale();

    // The zero of the scale, document points along the ruler.
    double originOffset() const { return _originOffset; }
    void setOriginOffset(double offset);

    // The paper of the current page, document points. A new ruler has
    // (40, 70, 500, 800) until its scroll view gives the real one.
    QRectF originalActiveArea() const { return _originalActiveArea; }
    void setActiveArea(const QRectF &area);
    // The active area in the ruler's own coordinates (zoomed, scrolled,
    // aligned to pixels); the ruler uses x and width (horizontal) or y and
    // height (vertical) of it.
    QRectF activeArea() const { return _activeArea; }

    double zoomFactor() const { return _zoomFactor; }
    // Anything but a finite positive factor is ignored.
    void setZoomFactor(double factor);

    // The scroll view scrolled: the active area follows.
    void scrollBoundsChanged();
    void calculateActiveArea();

    // Marker positions along the ruler, client coordinates; they replace the
    // previous ones.
    QList<double> markerLocations() const { return _markers; }
    void setMarkerLocations(const QList<double> &locations);
    void clearMarkers();

    MVXRulerClient *clientView() const { return _client; }
    // Not owned; nullptr: presses in the ruler do nothing.
    void setClientView(MVXRulerClient *client) { _client = client; }

    // A document coordinate along the ruler in the ruler's own coordinates.
    double rulerLocationForDocumentLocation(double location) const;
    // A client (viewport) coordinate along the ruler in the ruler's own coordinates.
    double rulerLocationForClientLocation(double location) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isHorizontal() const { return _orientation == Orientation::Horizontal; }
    QPointF rulerPointForDocumentPoint(const QPointF &point) const;
    double verticalRulerWidth() const;
    void drawBackground(QPainter &painter, const QRectF &bounds) const;
    void drawHashMarksAndLabels(QPainter &painter, const QRectF &bounds) const;
    void drawMarkers(QPainter &painter, const QRectF &bounds) const;

    MVXDocumentScrollView *_scrollView = nullptr;
    Orientation _orientation;
    platform::NotificationCenter &_center;
    MVXRulerClient *_client = nullptr;
    QString _measurementUnit;
    double _originOffset = 0.0;
    QRectF _originalActiveArea{40.0, 70.0, 500.0, 800.0};
    QRectF _activeArea;
    double _zoomFactor = 1.0;
    QList<double> _markers;
};
