#pragma once

#include "panels/accordion/MVXAccordionContentDelegate.h"
#include "printpanel/menus/MVXCustomSizeLimits.h"
#include "printpanel/menus/MVXMediaMenu.h"
#include "printpanel/menus/MVXPageSizeMenu.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "platform/Error.h"
#include "platform/store/Observation.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MVXDocument;
class MVXManagePrinting;
class MVXPageSize;
class MVXPaperSource;
class MVXPrintInfo;
class MVXPrintPaletteLayout;
class MVXPrintMedia;
class MVXPrintQuality;
class MVXPrinter;
class MVXPrinterModel;
struct MVXConfiguredPrintersChange;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace platform {
class UndoManager;
class UserDefaults;
} // namespace platform

// The print settings palette of a document window: printer, media, print
// quality, paper source and page size (with a custom size the user types),
// and the output options: borderless printing where the selection allows it,
// the finest details the quality allows, rendering intent with black-point
// compensation, crop marks, copies and the pages to print. It builds the
// print configuration a run prints with.
//
// The document's print info keeps names (printer queue, media, quality,
// paper source) and the page size; the palette holds the matching objects
// of the printer's model and keeps both in step. A choice in the palette is
// written into the print info at once as one undoable step named "Change
// Print Settings" (the page size is named by the print info itself); a
// change of the print info made elsewhere is brought into the palette, and
// undo and redo only bring the palette back to what the print info holds,
// writing nothing. Names that do not resolve leave the palette as it is, and
// a missing selection leaves the stored name alone. Opening the palette on a
// document whose names all resolve changes nothing in the document.
//
// Choosing a paper source sets the page size; switching between a roll and
// sheets posts MVXPrinterPaperSourceChangeNotification (object: the
// document) on the default centre.
//
// In the accordion the palette folds what it does not show: the custom-size
// fields while no custom size is chosen, and the advanced settings
// (rendering intent, black-point compensation, crop marks) until the user
// asks for them; its height follows in one animation (MVXPrintPaletteLayout).
//
// `document` (with its print info) and `printManager` must outlive the
// palette, or removeObservers() must have run. GUI thread only.
class MVXPrintViewController final : public QWidget, public MVXAccordionContentDelegate
{
    Q_OBJECT

public:
    MVXPrintViewController(MVXDocument *document, MVXManagePrinting &printManager, QWidget *parent = nullptr);
    ~MVXPrintViewController() override;

    MVXDocument *document() const { return _document; }

    // --- The selection. Each setter writes the print info and goes on down
    // the chain printer, media, quality, paper source, page size.
    std::shared_ptr<MVXPrinter> selectedPrinter() const { return _selectedPrinter; }
    std::shared_ptr<MVXPrintMedia> selectedMedia() const { return _selectedMedia; }
    // An index into the media's quality settings; -1 for none.
    qint64 selectedQualityIndex() const { return _selectedQualityIndex; }
    // nullptr when the index is outside the media's settings.
    std::shared_ptr<MVXPrintQuality> selectedQuality() const;
    std::shared_ptr<MVXPaperSource> selectedPaperSource() const { return _selectedPaperSource; }
    std::shared_ptr<MVXPageSize> selectedPageSize() const { return _selectedPageSize; }
    // The printer's paper sources for the selected quality.
    QList<std::shared_ptr<MVXPaperSource>> paperSources() const;
    bool isRollPaperSelected() const;
    // The selected quality's ICC profile for the printer's ink set; empty
    // without one. Announced by selectedICCProfileChanged().
    QByteArray selectedICCProfile() const;
    bool printFinestDetails() const { return _printFinestDetails; }

    void setSelectedPrinter(std::shared_ptr<MVXPrinter> printer);
    void setSelectedMedia(std::shared_ptr<MVXPrintMedia> media);
    void setSelectedQualityIndex(qint64 index);
    void setSelectedPaperSource(std::shared_ptr<MVXPaperSource> source);
    void setSelectedPageSize(std::shared_ptr<MVXPageSize> size);
    // Rebuilds the media menu from the printer's media and selects one.
    void reloadPrintMedia();

    // --- Output options. A change is written into the print info at once
    // (named "Change Print Settings"); a change of the print info is brought
    // back into the options.
    // Whether borderless printing is possible: the paper source allows it,
    // the page size does (its "IVEC_Borderless", when it has IVEC values)
    // and the media does on that source at the selected quality.
    bool borderlessEnabled() const;
    // The borderless choice while borderless printing is possible. When it
    // stops being possible the choice becomes (and is written as) false.
    bool printBorderless() const { return _printBorderless && borderlessEnabled(); }
    void setPrintBorderless(bool borderless);
    void setPrintFinestDetails(bool finest);
    // The selected rendering intent: 1 absolute colorimetric, 2 relative
    // colorimetric, 3 perceptual, 4 saturation; -1 when none is selected. A
    // stored intent outside 1 to 4 is shown as perceptual.
    qint64 renderingIntent() const;
    void setRenderingIntent(qint64 intent);
    // Black-point compensation for the selected intent: the intent's bit of
    // the print info's blackPointFlags. Always on for perceptual and off for
    // absolute colorimetric, which the check box then does not offer; the
    // flags change only when the shown state does.
    bool blackPointCompensation() const { return _blackPointCompensation; }
    void setBlackPointCompensation(bool on);
    // 0 without crop marks, else the mode the pages draw them in (1 to 3).
    int cropMarkMode() const;
    // Copies and pages as stored; values below 1 are taken as 1.
    int numberOfCopies() const { return _numberOfCopies; }
    void setNumberOfCopies(int copies);
    // 0: all pages; 1: the pages from pagesFrom() to pagesTo(), counted from
    // 1 over all sections.
    qint64 pagesMatrixSelectionIndex() const { return _pagesMatrixSelectionIndex; }
    void setPagesMatrixSelectionIndex(qint64 index);
    int pagesFrom() const { return _pagesFrom; }
    int pagesTo() const { return _pagesTo; }
    void setPagesFrom(int page);
    void setPagesTo(int page);
    // A first or last page the user entered, as it is kept: never beyond
    // the document's pages, the last raised to the first, the first raising
    // the last. Entering either chooses the page range.
    int validatePagesFrom(int page);
    int validatePagesTo(int page);

    // --- The print configuration
    // What a print or proof run prints with (see MVXPrintConfiguration):
    // the selection, the options, the pages chosen and the value of the
    // automatic-cutting `mode`. A last page below the first is raised to it
    // first (written as a step). An error names what is missing: a
    // selection, or a page to print.
    platform::Result<QVariantMap> configurationWithAutoCutMode(qint32 mode);
    // The pages a run would print now (a last page below the first raised
    // to it, written as a step); empty when there are none.
    MVXPageRange printedPageRange();
    // Why no configuration can be made now; nullopt when one can. Writes nothing.
    std::optional<QString> configurationProblem() const;
    // The document's name as its window shows it without decoration
    // ("Holiday.folvio", "Untitled"); the configuration names the job with
    // it, less the document extension. "Untitled" until set.
    void setDocumentDisplayName(std::function<QString()> displayName) { _documentDisplayName = std::move(displayName); }

    // --- Page sizes
    // Rebuilds the size menu for the selected source and selects the entry
    // for the current size.
    void updatePaperSizePopup();
    const MVXPageSizeMenu &pageSizeMenu() const { return _sizeMenu; }
    bool isSelectedPageSizeCustom() const;
    bool showsCustomSize() const;
    // The custom fields in the user's unit; the height is infinite while a
    // roll page is set.
    double customWidth() const { return _customWidth; }
    double customHeight() const { return _customHeight; }
    // The selected source's limits in the user's unit.
    const MVXCustomSizeLimits &customSizeLimits() const { return _customLimits; }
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

    // Ends every observation of the document, the print info, the printer
    // manager and the notifications; the window calls it when it closes.
    void removeObservers();

    // A pop-up of the palette: as narrow as the sidebar needs, whatever its
    // items (the chosen one is elided).
    static QComboBox *makePopUp(QWidget *parent);

signals:
    void selectedICCProfileChanged();
    // The selection, an option or the print info changed: whether a
    // configuration can be made may have changed too.
    void printSettingsChanged();

private:
    // Unit labels of the custom fields carry this tag.
    static constexpr int UnitLabelTag = 7000;
    // Space above each block of controls.
    static constexpr int BlockSpacing = 6;

    // Construction (MVXPrintViewController.cpp)
    void buildView();
    void startUp();
    void startObserving();
    // The print info's names and flags brought into the palette, in chain order.
    void followPrintInfo();
    void printInfoChanged(const QString &key);
    void printerNameChanged(const QString &queueName);
    void printMediaChanged(const QString &mediaName);
    void printQualityChanged(const QString &qualityName);
    void printSourceChanged(const QString &sourceName);
    void configuredPrintersChanged(const MVXConfiguredPrintersChange &change);
    // Writes `value` under the print-info attribute `key` unless it is stored
    // already, writes are held, or undo or redo is restoring the print info.
    void writePrintInfo(const QString &key, const QVariant &value);
    // Names the step of the writes made since the last naming.
    void setPrintInfoUndoAction();
    // The names the palette resolved, written where they differ from what
    // is stored, as no undo step.
    void writeResolvedNames();
    bool isReplayingUndo() const;
    bool writesHeld() const;
    platform::UndoManager *undoManager() const;

    // Selection (MVXPrintViewControllerSelection.cpp)
    MVXPrinterModel *selectedModel() const;
    platform::UserDefaults &defaults() const;
    std::shared_ptr<MVXPaperSource> defaultPaperSource();
    void showPrinters();
    void showMedia();
    void showQualities();
    void showPaperSources();
    void showFinestDetails();

    // Output options (MVXPrintViewControllerOptions.cpp)
    // Rendering intent, black-point compensation and crop marks.
    QWidget *buildAdvancedSettingsView();
    QWidget *buildCopiesAndPagesView();
    // The print info's options brought into the palette.
    void followOptions();
    // Brings the option stored under the print-info attribute `key` into
    // the palette; nothing for another key.
    void followOption(const QString &key);
    // After any change of the selection: borderless printing may have become
    // possible or impossible.
    void updateBorderlessEnabled();
    // The size menu and the check box follow the borderless choice and whether it is possible.
    void followBorderless();
    void showBorderless();
    void renderingIntentChanged(qint64 storedIntent);
    // The intent whose black-point bit the check box shows: the selected
    // one, perceptual when none is.
    int currentIntent() const;
    void showBlackPointCompensation();
    void cropMarkStateChanged();
    void cropMarkModeChanged();
    void writeCropMarkMode(int mode);
    void printInfoCropMarkModeChanged(int mode);
    void showCopies();
    void showPages();
    // Stores `count` in `stored` and writes it under `key`, unless it is stored already.
    void writeCount(int &stored, const QString &key, int count);
    qsizetype documentPageCount() const;

    // The print configuration (MVXPrintViewControllerConfiguration.cpp)
    MVXPrintConfiguration::Selection configurationSelection() const;
    // The pages chosen now; `to` in: the last page, out: raised to the first when below it.
    MVXPageRange pageRange(int &to) const;

    // Page sizes (MVXPrintViewControllerPageSize.cpp)
    // A page: a positive finite width and a positive height (infinite for a roll).
    static bool isUsablePageSize(const QSizeF &points);
    void selectPageWithSizeInPoints(const QSizeF &points);
    void documentPageSizeChanged();
    // The size menu's entry for `points`; the custom fields take a size that
    // no entry has when the custom entry stands for it.
    qsizetype entryIndexForSize(const QSizeF &points);
    void didSelectPageSize(int index);
    void writePageSize(const QSizeF &points);
    void setShowsCustomSize(bool shows);
    void setCustomWidthAndHeight(const QSizeF &points);
    QSizeF customPageSizeInMillimeters() const;
    std::shared_ptr<MVXPageSize> makeCustomPageSize() const;
    void updateCustomPageSizeItem();
    void updateCustomPageSize();
    void updateCustomSizeLimits();
    void showCustomFields();
    // A value typed into a custom field: stored and made the custom size
    // when the source's limits allow it, else refused with a message.
    void commitCustomField(QLineEdit *field, double &stored, bool isWidth);
    void showCustomSizeError(const std::optional<QString> &error);
    void rollSelectionChanged();
    void refreshLocale();

    MVXDocument *_document;
    MVXPrintInfo *_printInfo;
    MVXManagePrinting &_printManager;

    std::shared_ptr<MVXPrinter> _selectedPrinter;
    std::shared_ptr<MVXPrintMedia> _selectedMedia;
    qint64 _selectedQualityIndex = -1;
    std::shared_ptr<MVXPaperSource> _selectedPaperSource;
    std::shared_ptr<MVXPageSize> _selectedPageSize;
    bool _printFinestDetails = false;
    // The borderless choice as stored, whether or not it is possible now.
    bool _printBorderless = false;
    // borderlessEnabled() as last seen, to tell when it changes.
    bool _borderlessEnabled = false;
    // The borderless printing the size menu was built for.
    bool _sizeMenuBorderless = false;
    bool _blackPointCompensation = false;
    int _numberOfCopies = 1;
    qint64 _pagesMatrixSelectionIndex = 0;
    int _pagesFrom = 1;
    int _pagesTo = 1;
    std::function<QString()> _documentDisplayName;

    // The printers in the order the printer pop-up lists them.
    QList<std::shared_ptr<MVXPrinter>> _listedPrinters;
    MVXMediaMenu _mediaMenu;
    MVXPageSizeMenu _sizeMenu;
    double _customWidth = 0;
    double _customHeight = 0;
    // The unit the custom fields hold their numbers in.
    int _customUnit = -1;
    MVXCustomSizeLimits _customLimits;

    // Set while the palette writes the document's page size, and during
    // start-up: the size menu does not follow the document then.
    bool _updatedInternally = false;
    int _heldWrites = 0;
    bool _unnamedWrites = false;
    bool _observing = false;
    std::vector<store::Observation> _observations;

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
