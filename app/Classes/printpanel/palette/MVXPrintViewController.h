#pragma once

#include "widgets/accordion/MVXAccordionContentDelegate.h"

#include <QString>
#include <QWidget>

#include <optional>

class MVXPrintPaletteLayout;
class MVXPrintSettings;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace platform {
class NotificationCenter;
}

// The print palette of a document window: shows the document's print
// settings (MVXPrintSettings) and edits them. Printer, media, print quality,
// paper source and page size (with a custom size the user types), and the
// output options: borderless printing, finest details, rendering intent with
// black-point compensation, crop marks, copies and the pages to print. What
// the palette shows is filled from the settings whenever they change, never
// as an edit; what the user does goes to the settings.
//
// In the accordion the palette folds what it does not show: the custom-size
// fields while no custom size is chosen, and the advanced settings
// (rendering intent, black-point compensation, crop marks) until the user
// asks for them; its height follows in one animation (MVXPrintPaletteLayout).
//
// `settings` must outlive the palette's use: the palette reads it only
// while it is there. GUI thread only.
class MVXPrintViewController final : public QWidget, public MVXAccordionContentDelegate
{
    Q_OBJECT

public:
    explicit MVXPrintViewController(MVXPrintSettings &settings, QWidget *parent = nullptr);
    ~MVXPrintViewController() override;

    MVXPrintSettings &settings() const { return _settings; }

    // The custom fields are shown.
    bool showsCustomSize() const;
    // The message shown under the custom fields for the last refused value; empty when none.
    QString customSizeError() const;

    // --- Layout
    // The advanced settings are shown; not at first. Setting it lays the
    // palette out.
    bool showsAdvancedSettings() const;
    void setShowsAdvancedSettings(bool shows);
    // The advanced-settings button: shows or hides them and names what it
    // goes back to ("Basic settings" while they are shown, else "Advanced settings").
    void advancedSettingsPressed();
    MVXPrintPaletteLayout &paletteLayout() const { return *_paletteLayout; }

    // --- MVXAccordionContentDelegate
    QImage accordionImage() const override;
    QString accordionButtonTitle() const override;
    std::optional<QString> getToolTip() const override;
    void setContentDidChangeHeightBlock(HeightChanged block) override;
    void initAccordionContent() override;
    std::optional<double> accordionSheetHeight() const override;

    // --- Controls
    QComboBox *printerPopUp() const { return _printerPopUp; }
    QComboBox *paperStockPopUp() const { return _paperStockPopUp; }
    QComboBox *printQualityPopUp() const { return _printQualityPopUp; }
    QComboBox *paperSourcePopUp() const { return _paperSourcePopUp; }
    QComboBox *pageSizePopUpButton() const { return _pageSizePopUpButton; }
    QLabel *pageSizeLabel() const { return _pageSizeLabel; }
    QLineEdit *sizeWidthText() const { return _sizeWidthText; }
    QLineEdit *sizeHeightText() const { return _sizeHeightText; }
    QWidget *customSizeContainer() const { return _customSizeContainer; }
    QWidget *advancedSettingsView() const { return _advancedSettingsView; }
    QPushButton *advancedSettingsButton() const { return _advancedSettingsButton; }
    QCheckBox *finestDetailsButton() const { return _finestDetailsButton; }
    QCheckBox *borderlessPrintingButton() const { return _borderlessPrintingButton; }
    // Items carry their intent as data.
    QComboBox *renderingIntentPopUp() const { return _renderingIntentPopUp; }
    QCheckBox *blackPointCheckmark() const { return _blackPointCheckmark; }
    // Buttons 0 (no crop marks) and 1 (crop marks); the pop-up's items carry their mode as data.
    QButtonGroup *cropMarksMatrix() const { return _cropMarksMatrix; }
    QComboBox *cropMarksPopUp() const { return _cropMarksPopUp; }
    QSpinBox *copiesField() const { return _copiesField; }
    // Buttons 0 (all pages) and 1 (from, to).
    QButtonGroup *pagesMatrix() const { return _pagesMatrix; }
    QSpinBox *pagesFromField() const { return _pagesFromField; }
    QSpinBox *pagesToField() const { return _pagesToField; }
    // The window starts print runs with it and disables it while one runs.
    QPushButton *printButton() const { return _printButton; }

    // A pop-up of the palette: as narrow as the sidebar needs, whatever its
    // items (the chosen one is elided).
    static QComboBox *makePopUp(QWidget *parent);

private:
    // Unit labels of the custom fields carry this tag.
    static constexpr int UnitLabelTag = 7000;
    // Space above each block of controls.
    static constexpr int BlockSpacing = 6;

    // The selection (MVXPrintViewController.cpp)
    void buildView();
    void connectSelection();
    // Fills every control from the settings.
    void showSettings();
    void showSelection();
    void showMedia();

    // Output options (MVXPrintViewControllerOptions.cpp)
    // Rendering intent, black-point compensation and crop marks.
    QWidget *buildAdvancedSettingsView();
    QWidget *buildCopiesAndPagesView();
    void showOptions();
    void showCropMarks(int mode);
    // The crop-mark mode the controls choose: 0 for none, else the pop-up's.
    int chosenCropMarkMode() const;

    // Page sizes (MVXPrintViewControllerPageSize.cpp)
    QWidget *buildCustomSizeView();
    void showPageSizes();
    void showRollSelection();
    void showCustomFields();
    void selectedPageSizeChanged();
    // A value typed into a custom field: stored and made the custom size
    // when the source's limits allow it, else refused with a message.
    void commitCustomField(QLineEdit *field, Qt::Orientation orientation);
    void showCustomSizeError(const std::optional<QString> &error);

    MVXPrintSettings &_settings;
    // The settings' centre, which outlives the palette (the settings may go first).
    platform::NotificationCenter &_center;

    QComboBox *_printerPopUp = nullptr;
    QComboBox *_paperStockPopUp = nullptr;
    QComboBox *_printQualityPopUp = nullptr;
    QComboBox *_paperSourcePopUp = nullptr;
    QComboBox *_pageSizePopUpButton = nullptr;
    QLabel *_pageSizeLabel = nullptr;
    QWidget *_customSizeContainer = nullptr;
    QLineEdit *_sizeWidthText = nullptr;
    QWidget *_heightRow = nullptr;
    QLineEdit *_sizeHeightText = nullptr;
    QLabel *_customSizeErrorLabel = nullptr;
    QCheckBox *_finestDetailsButton = nullptr;
    QCheckBox *_borderlessPrintingButton = nullptr;
    QComboBox *_renderingIntentPopUp = nullptr;
    QCheckBox *_blackPointCheckmark = nullptr;
    QButtonGroup *_cropMarksMatrix = nullptr;
    QComboBox *_cropMarksPopUp = nullptr;
    QSpinBox *_copiesField = nullptr;
    QButtonGroup *_pagesMatrix = nullptr;
    QSpinBox *_pagesFromField = nullptr;
    QSpinBox *_pagesToField = nullptr;
    QPushButton *_printButton = nullptr;
    QWidget *_advancedSettingsView = nullptr;
    QPushButton *_advancedSettingsButton = nullptr;
    MVXPrintPaletteLayout *_paletteLayout = nullptr;
};
