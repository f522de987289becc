#pragma once

#include <QSlider>

// The overlay's size slider: a horizontal slider over positions 0 to 1000
// that shows and sets either a picture's resolution in ppi or, for PDF
// pages, its scale in percent. Three equal thirds of the track each cover
// one range, so the common values get most of the track:
//   resolution: maximum → 400, 400 → 200, 200 → 72 ppi (larger to the right);
//   percent:    25 → 75, 75 → 133, 133 → 200 percent.
// Values outside the track clamp to its ends. GUI thread only.
class MVXPPISlider : public QSlider
{
    Q_OBJECT

public:
    enum Mode { Resolution = 0, Percent = 1 };
    static constexpr int positions = 1000;

    explicit MVXPPISlider(QWidget *parent = nullptr);

    int sliderMode() const { return _mode; }
    void setSliderMode(int mode) { _mode = mode == Percent ? Percent : Resolution; }

    // The resolution at the left end; below 400 it becomes 410.
    double maxPPI() const { return _maxPPI; }
    void setMaxPPI(double ppi);

    double currentPPI() const { return ppiForPosition(value(), _maxPPI); }
    void setCurrentPPI(double ppi);
    double currentPercent() const { return percentForPosition(value()); }
    void setCurrentPercent(double percent);

    static double ppiForPosition(double position, double maxPPI);
    static int positionForPPI(double ppi, double maxPPI);
    static double percentForPosition(double position);
    static int positionForPercent(double percent);

private:
    int _mode = Resolution;
    double _maxPPI = 410.0;
};
