#pragma once

#include <QColor>
#include <QSlider>

// A horizontal slider over knob positions 0 to 1000 that shows and sets
// either a picture's effective print resolution in ppi or, for PDF pages,
// its scale in percent. Three thirds of the track each cover one range, so
// the common values get most of the track:
//   resolution: maxPPI → 400, 400 → 200, 200 → 72 ppi (larger to the right);
//   percent:    25 → 75, 75 → 133, 133 → 200 percent.
// Values outside the track clamp to its ends; both ends read exactly (72 ppi,
// 200 percent). The slider knows no images: its users set the maximum and the
// value and read the value back (resolution = 72 / content scale, percent =
// content scale × 100).
//
// Its track is an 8-point bar coloured as colorForValue() marks values: yellow
// at the high-resolution end, green in the middle, orange to red at the
// low-resolution end. GUI thread only.
class MVXPPISlider : public QSlider
{
    Q_OBJECT

public:
    enum Mode { Resolution = 0, Percent = 1 };
    static constexpr int positions = 1000;
    static constexpr double barHeight = 8.0;

    explicit MVXPPISlider(QWidget *parent = nullptr);

    int sliderMode() const { return _mode; }
    // Any value but Percent means Resolution.
    void setSliderMode(int mode) { _mode = mode == Percent ? Percent : Resolution; }

    // The resolution at the left end, 25000 at first. Below 400 (or not a
    // number) it becomes 410; exactly 400 makes the whole first third 400 ppi.
    double maxPPI() const { return _maxPPI; }
    void setMaxPPI(double ppi);
    static constexpr double minPPI() { return 72.0; }
    static constexpr double minPercent() { return 25.0; }
    static constexpr double maxPercent() { return 200.0; }

    double currentPPI() const { return ppiForPosition(value(), _maxPPI); }
    void setCurrentPPI(double ppi);
    double currentPercent() const { return percentForPosition(value()); }
    void setCurrentPercent(double percent);

    // The warning colour of a resolution or percentage in the current mode:
    // yellow above 400 ppi or below 75 %, red below 200 ppi or above 133 %,
    // green between (ends included).
    QColor colorForValue(double value) const;

    static double ppiForPosition(double position, double maxPPI);
    static int positionForPPI(double ppi, double maxPPI);
    static double percentForPosition(double position);
    static int positionForPercent(double percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _mode = Resolution;
    double _maxPPI = 25000.0;
};
