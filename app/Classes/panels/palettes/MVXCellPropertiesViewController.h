#pragma once

#include "panels/palettes/MVXSelectedCellPalette.h"

#include <QList>

class MVXStepper;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QToolButton;

// The Cell properties palette: the represented cell's position and size in
// the user's unit and its rotation, each a field with a stepper; a button
// that turns the cells by 90 degrees; a pop-up of the preset print sizes of
// the user's unit and the picture's own size. A value the user sets edits
// every selected cell (one undo step each): x and y move them all by the
// same distance, width and height resize them (0 keeps a side; the canvas
// keeps every side at 50 points or more), and the rotation turns them. On a
// gallery-wrap cell the rotation snaps to the nearest quarter turn, steps by
// 90, and the field shows the snapped angle at once. The controls are enabled
// while the cell may be moved by hand (a free layout, a real picture).
// GUI thread only.
class MVXCellPropertiesViewController final : public MVXSelectedCellPalette
{
    Q_OBJECT

public:
    explicit MVXCellPropertiesViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXCellPropertiesViewController() override;

    // --- The represented cell's values, lengths in the user's unit
    double cellX() const { return _cellX; }
    double cellY() const { return _cellY; }
    double cellWidth() const { return _cellWidth; }
    double cellHeight() const { return _cellHeight; }
    double cellRotation() const { return _cellRotation; }
    // Set as the user does: the value is stored (and shown), then edits the
    // selected cells unless the palette fills itself.
    void setCellX(double x);
    void setCellY(double y);
    void setCellWidth(double width);
    void setCellHeight(double height);
    void setCellRotation(double degrees);

    // The size pop-up chose a preset (its item's tag): 0 or above resizes.
    void changeCellSize();
    void rotate90Degrees();

    // The angle a gallery-wrap cell takes for `degrees`: the first of 0, 90,
    // 180, 270 and 360 within 45 degrees below or less than 45 above;
    // angles below -45 or from 405 up stay as they are.
    static double snappedGalleryWrapRotation(double degrees);

    // --- Accordion content
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    std::optional<QString> getToolTip() const override;

    // --- The controls
    QDoubleSpinBox *cellXTranslationField() const { return _cellXTranslationField; }
    QDoubleSpinBox *cellYTranslationField() const { return _cellYTranslationField; }
    QDoubleSpinBox *cellWidthField() const { return _cellWidthField; }
    QDoubleSpinBox *cellHeightField() const { return _cellHeightField; }
    QDoubleSpinBox *cellRotationField() const { return _cellRotationField; }
    MVXStepper *cellRotationStepper() const { return _cellRotationStepper; }
    QComboBox *sizePopUpButton() const { return _sizePopUpButton; }
    QToolButton *cellRotate90Degrees() const { return _cellRotate90Degrees; }
    // The twelve: five fields, their five steppers, the size pop-up and the rotate button.
    QList<QWidget *> controls() const override;

protected:
    void fillFromCell(MVXCell &cell, const MVXShownCell &shown) override;
    void clearData() override;
    void localeChanged() override;

private:
    // The x or y the user set, in the unit: moves the selected cells.
    void moveTo(Qt::Orientation axis, double position);
    // The width or height the user set, in the unit: resizes the selected cells.
    void resizeTo(Qt::Orientation axis, double length);

    double _cellX = 0;
    double _cellY = 0;
    double _cellWidth = 0;
    double _cellHeight = 0;
    double _cellRotation = 0;

    QDoubleSpinBox *_cellXTranslationField = nullptr;
    QDoubleSpinBox *_cellYTranslationField = nullptr;
    QDoubleSpinBox *_cellWidthField = nullptr;
    QDoubleSpinBox *_cellHeightField = nullptr;
    QDoubleSpinBox *_cellRotationField = nullptr;
    MVXStepper *_cellXTranslationStepper = nullptr;
    MVXStepper *_cellYTranslationStepper = nullptr;
    MVXStepper *_cellWidthStepper = nullptr;
    MVXStepper *_cellHeightStepper = nullptr;
    MVXStepper *_cellRotationStepper = nullptr;
    QComboBox *_sizePopUpButton = nullptr;
    QToolButton *_cellRotate90Degrees = nullptr;
};
