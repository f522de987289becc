#pragma once

#include "panels/palettes/MVXSelectedCellPalette.h"

#include <QList>

#include <memory>

class MVXPPISlider;
class MVXSliderDragTracking;
class MVXStepper;
class QColor;
class QDoubleSpinBox;
class QLabel;
class QToolButton;

// The Image properties palette: where the picture sits in the represented
// cell (its rectangle in the user's unit, proportions kept when one side is
// typed), its rotation with a quarter-turn button, its mirroring, and its
// size as the effective resolution in ppi (in percent for PDF pages), in a
// field coloured with the slider's warning colour and on the resolution
// slider. Every value the user sets edits every selected cell as one undo
// step; a whole drag of the slider is one step too.
//
// The slider ends at the highest useful resolution: where the picture's
// shorter side is 50 points (the smallest cell) when the cell and its picture
// are resized together, else where the picture just spans the cell in one
// direction. Resolutions above it are taken as it. A resolution or
// percentage of 0 or less means no size and is ignored. GUI thread only.
class MVXImageContentPropertiesViewController final : public MVXSelectedCellPalette
{
    Q_OBJECT

public:
    explicit MVXImageContentPropertiesViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXImageContentPropertiesViewController() override;

    // --- The represented cell's picture, lengths in the user's unit
    double contentX() const { return _contentX; }
    double contentY() const { return _contentY; }
    double contentWidth() const { return _contentWidth; }
    double contentHeight() const { return _contentHeight; }
    double contentRotation() const { return _contentRotation; }
    // Pixels per inch, or percent for PDF pages.
    double contentPPI() const { return _contentPPI; }
    // Set as the user does: stored and shown, then edits the selected cells
    // unless the palette fills itself.
    void setContentX(double x);
    void setContentY(double y);
    void setContentWidth(double width);
    void setContentHeight(double height);
    void setContentRotation(double degrees);
    void setContentPPI(double value);

    void rotate90Degrees();
    void imgFlipHorzChecked();
    void imgFlipVertChecked();
    // The slider moved (by the user): the size follows; a drag is one step.
    void changedPPISlider();
    // Closes the batch of the slider's changes.
    void changingStopped();
    // The palette holds the batch of a slider drag open.
    bool sentBeginUpdate() const { return _sentBeginUpdate; }
    // The scheduler key of the pending end of a slider drag.
    static QString changingStoppedKey();

    // --- Accordion content
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    std::optional<QString> getToolTip() const override;

    // --- The controls
    QDoubleSpinBox *imgXTranslation() const { return _imgXTranslation; }
    QDoubleSpinBox *imgYTranslation() const { return _imgYTranslation; }
    QDoubleSpinBox *imgWidth() const { return _imgWidth; }
    QDoubleSpinBox *imgHeight() const { return _imgHeight; }
    QDoubleSpinBox *imgRotation() const { return _imgRotation; }
    QDoubleSpinBox *imgPPIEdit() const { return _imgPPIEdit; }
    QLabel *imgPPIUnits() const { return _imgPPIUnits; }
    MVXPPISlider *imgPPISlider() const { return _imgPPISlider; }
    MVXStepper *imgPPIStepper() const { return _imgPPIStepper; }
    QToolButton *imgFlipHorz() const { return _imgFlipHorz; }
    QToolButton *imgFlipVert() const { return _imgFlipVert; }
    QToolButton *imgRotate90Degrees() const { return _imgRotate90Degrees; }
    // The sixteen: six fields, their six steppers, the slider and three buttons.
    QList<QWidget *> controls() const override;

protected:
    void fillFromCell(MVXCell &cell, const MVXShownCell &shown) override;
    void clearData() override;
    QList<ModelObservation> modelObservations(MVXCell &cell) const override;

private:
    enum class RectSide { X, Y, Width, Height };
    void setContentRectSide(RectSide side, double value);
    // Gives the selected cells' pictures `rect` (points, in the cell).
    void updateCellsWithRect(const QRectF &rect);
    // The background of the resolution field.
    void showPPIColor(const QColor &color);
    // A picture without a usable size: no resolution shown.
    void showNoSize();
    // The user holds the slider down (the gesture is tracked).
    bool sliderHeld() const;
    // The slider's drag ends now, whether or not the user let go.
    void endSliderDrag();
    QToolButton *makeButton(const QString &title, bool checkable);

    double _contentX = 0;
    double _contentY = 0;
    double _contentWidth = 0;
    double _contentHeight = 0;
    double _contentRotation = 0;
    double _contentPPI = 0;
    bool _sentBeginUpdate = false;

    QDoubleSpinBox *_imgXTranslation = nullptr;
    QDoubleSpinBox *_imgYTranslation = nullptr;
    QDoubleSpinBox *_imgWidth = nullptr;
    QDoubleSpinBox *_imgHeight = nullptr;
    QDoubleSpinBox *_imgRotation = nullptr;
    QDoubleSpinBox *_imgPPIEdit = nullptr;
    MVXStepper *_imgXTranslationStepper = nullptr;
    MVXStepper *_imgYTranslationStepper = nullptr;
    MVXStepper *_imgWidthStepper = nullptr;
    MVXStepper *_imgHeightStepper = nullptr;
    MVXStepper *_imgRotationStepper = nullptr;
    MVXStepper *_imgPPIStepper = nullptr;
    QLabel *_imgPPIUnits = nullptr;
    MVXPPISlider *_imgPPISlider = nullptr;
    QToolButton *_imgFlipHorz = nullptr;
    QToolButton *_imgFlipVert = nullptr;
    QToolButton *_imgRotate90Degrees = nullptr;
    std::unique_ptr<MVXSliderDragTracking> _sliderDrag;
};
