#pragma once

#include "panels/palettes/MVXSelectedCellPalette.h"

#include <QColor>
#include <QList>

#include <optional>

class MVXBorderedView;
class MVXCellBorderSettings;
class MVXColorWell;
class MVXStepper;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QToolButton;

// The Border properties palette: the widths of the four sides, the colour
// (alpha included) with a switch for a transparent border, and whether one
// width serves all four sides.
//
// Where the section's layout places the cells (grid, pack, custom) it edits
// the section's border, which every cell of the section shows, and ignores
// the selection; in a free layout it edits the represented cell's border and
// gives it to every selected cell. Which of the two is chosen again at every
// change of the layout. With nothing to edit (a free layout, nothing
// selected) the controls are disabled and a notice shows.
//
// Widths are shown in pixels (points) or in the user's unit, as the user
// chose in the palette's pop-up (kept in MVXPreferencesBorderSettingsUsePixels);
// the choice only changes what is shown (the services' user defaults, which
// this palette needs besides what every palette needs). Every value the user sets saves the
// whole border as one undo step; a side above 0 makes the border type 1,
// all four at 0 type 0. GUI thread only.
class MVXBorderPropertiesViewController final : public MVXSelectedCellPalette
{
    Q_OBJECT

public:
    // The tag of the units pop-up's item for the user's unit (0: pixels).
    static constexpr int unitsItemTag = 1234;

    explicit MVXBorderPropertiesViewController(const MVXPaletteServices &services, QWidget *parent = nullptr);
    ~MVXBorderPropertiesViewController() override;

    // Whether the palette edits the section's border (else the cells').
    bool useGlobalBorder() const { return _useGlobalBorder; }
    bool usePixel() const { return _usePixel; }

    double borderTop() const { return _widths[Top]; }
    double borderLeft() const { return _widths[Left]; }
    double borderBottom() const { return _widths[Bottom]; }
    double borderRight() const { return _widths[Right]; }
    QColor borderColor() const { return _borderColor; }
    bool useSameWidths() const { return _useSameWidths; }
    bool useTransparentBorder() const { return _useTransparentBorder; }
    // Set as the user does: stored and shown, then saved unless the palette fills itself.
    void setBorderTop(double width) { setBorderWidth(Top, width); }
    void setBorderLeft(double width) { setBorderWidth(Left, width); }
    void setBorderBottom(double width) { setBorderWidth(Bottom, width); }
    void setBorderRight(double width) { setBorderWidth(Right, width); }
    void setBorderColor(const QColor &color);
    // On: right, bottom and left take the top width.
    void setUseSameWidths(bool same);
    // The colour with alpha 0 (on) or 1 (off).
    void setUseTransparentBorder(bool transparent);

    // The units pop-up chose pixels, or the user's unit.
    void pxSelected();
    void unitsSelected();

    // --- Accordion content
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    std::optional<QString> getToolTip() const override;

    // --- The controls
    QDoubleSpinBox *borderTopField() const { return _fields[Top]; }
    QDoubleSpinBox *borderLeftField() const { return _fields[Left]; }
    QDoubleSpinBox *borderBottomField() const { return _fields[Bottom]; }
    QDoubleSpinBox *borderRightField() const { return _fields[Right]; }
    QComboBox *usePixelsButton() const { return _usePixelsButton; }
    QToolButton *chainWidthsButton() const { return _chainWidthsButton; }
    MVXColorWell *borderColorWell() const { return _borderColorWell; }
    QCheckBox *transparentBorderButton() const { return _transparentBorderButton; }
    MVXBorderedView *selectNotice() const { return _selectNotice; }
    // The widths with their steppers, the colour and same widths; the units
    // pop-up and the transparency switch stay enabled.
    QList<QWidget *> controls() const override;

protected:
    void fillData() override;
    void fillFromCell(MVXCell &cell, const MVXShownCell &shown) override;
    void clearData() override;
    void localeChanged() override;
    void canvasChanged() override;
    void selectionChanged() override;
    QList<ModelObservation> modelObservations(MVXCell &cell) const override;

private:
    enum Side { Top, Left, Bottom, Right, SideCount };

    // The section's border or the represented cell's; nullopt: nothing to edit.
    std::optional<MVXCellBorderSettings> source() const;
    void fillFromSettings(const MVXCellBorderSettings &settings);
    void setBorderWidth(Side side, double width);
    void showWidths();
    void currentLayoutChanged();
    void saveChanges();
    void setUsePixel(bool pixels);

    double _widths[SideCount] = {};
    QColor _borderColor = Qt::black;
    bool _useSameWidths = true;
    bool _useTransparentBorder = false;
    bool _usePixel = false;
    bool _useGlobalBorder = false;

    QDoubleSpinBox *_fields[SideCount] = {};
    MVXStepper *_steppers[SideCount] = {};
    QComboBox *_usePixelsButton = nullptr;
    QToolButton *_chainWidthsButton = nullptr;
    MVXColorWell *_borderColorWell = nullptr;
    QCheckBox *_transparentBorderButton = nullptr;
    MVXBorderedView *_selectNotice = nullptr;
};

inline const QString MVXPreferencesBorderSettingsUsePixels = QStringLiteral("MVXPreferencesBorderSettingsUsePixels");
