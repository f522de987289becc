#pragma once

#include "panels/palettes/MVXSelectedCellPalette.h"

#include <QColor>
#include <QList>

class MVXCellBorderSettings;
class MVXColorWell;
class MVXStepper;
class QComboBox;
class QDoubleSpinBox;

// The Gallery Wrap properties palette: how the represented cell's picture
// wraps round a stretcher: the kind of wrap (the border type; 2 paints the
// sides in a colour, which only then shows), the width of the visible frame
// and of the back side in the user's unit, the overlap in tenths of the unit
// (0 to 5) and the colour. Every value the user sets gives the represented
// cell's whole set of wrap values to every selected cell, as one undo step;
// their per-side widths stay. GUI thread only.
class MVXGalleryWrapPropertiesViewController final : public MVXSelectedCellPalette
{
    Q_OBJECT

public:
    // The greatest overlap, in tenths of the user's unit.
    static constexpr unsigned maximumOverlap = 5;

    explicit MVXGalleryWrapPropertiesViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXGalleryWrapPropertiesViewController() override;

    int borderType() const { return _borderType; }
    double frameWidth() const { return _frameWidth; }
    double backsideWidth() const { return _backsideWidth; }
    unsigned overlap() const { return _overlap; }
    QColor borderColor() const { return _borderColor; }
    // Set as the user does: stored and shown, then saved unless the palette fills itself.
    void setBorderType(int type);
    void setFrameWidth(double width);
    void setBacksideWidth(double width);
    void setOverlap(unsigned tenths);
    void setBorderColor(const QColor &color);

    // The tenths of `units`' unit shown for an overlap of `points`, rounded
    // and kept within 0 to 5 (also for a negative or undefined one).
    static unsigned overlapTenths(double points, const MVXMeasurementUtils &units);

    // --- Accordion content
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    std::optional<QString> getToolTip() const override;

    // --- The controls
    QComboBox *borderTypeButton() const { return _borderTypeButton; }
    QDoubleSpinBox *frameWidthField() const { return _frameWidthField; }
    QDoubleSpinBox *backsideWidthField() const { return _backsideWidthField; }
    QDoubleSpinBox *overlapField() const { return _overlapField; }
    MVXColorWell *borderColorWell() const { return _borderColorWell; }
    QList<QWidget *> controls() const override;

protected:
    void fillFromCell(MVXCell &cell, const MVXShownCell &shown) override;
    void clearData() override;

private:
    void showType();
    // Gives every selected cell the palette's wrap on the represented cell's settings.
    void saveChanges();

    int _borderType = 0;
    double _frameWidth = 0;
    double _backsideWidth = 0;
    unsigned _overlap = 0;
    QColor _borderColor = Qt::black;

    QComboBox *_borderTypeButton = nullptr;
    QDoubleSpinBox *_frameWidthField = nullptr;
    MVXStepper *_frameWidthStepper = nullptr;
    QDoubleSpinBox *_backsideWidthField = nullptr;
    MVXStepper *_backsideWidthStepper = nullptr;
    QDoubleSpinBox *_overlapField = nullptr;
    MVXStepper *_overlapStepper = nullptr;
    MVXColorWell *_borderColorWell = nullptr;
};
