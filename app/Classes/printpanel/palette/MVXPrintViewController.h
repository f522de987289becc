#pragma once

#include "printpanel/menus/MVXCustomSizeLimits.h"
#include "printpanel/menus/MVXMediaMenu.h"
#include "printpanel/menus/MVXPageSizeMenu.h"

#include "platform/store/Observation.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class MVXDocument;
class MVXManagePrinting;
class MVXPageSize;
class MVXPaperSource;
class MVXPrintInfo;
class MVXPrintMedia;
class MVXPrintQuality;
class MVXPrinter;
class MVXPrinterModel;
struct MVXConfiguredPrintersChange;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class UndoManager;
class UserDefaults;
} // namespace platform

// The print settings palette of a document window: printer, media, print
// quality, paper source and page size (with a custom size the user types),
// and the finest-details choice the quality allows.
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
// `document` (with its print info) and `printManager` must outlive the
// palette, or removeObservers() must have run. GUI thread only.
class MVXPrintViewController final : public QWidget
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
    // The print info's borderless choice.
    bool printBorderless() const { return _printBorderless; }

    void setSelectedPrinter(std::shared_ptr<MVXPrinter> printer);
    void setSelectedMedia(std::shared_ptr<MVXPrintMedia> media);
    void setSelectedQualityIndex(qint64 index);
    void setSelectedPaperSource(std::shared_ptr<MVXPaperSource> source);
    void setSelectedPageSize(std::shared_ptr<MVXPageSize> size);
    void setPrintFinestDetails(bool finest);
    // Rebuilds the media menu from the printer's media and selects one.
    void reloadPrintMedia();

    // --- Page sizes
    // Rebuilds the size menu for the selected source and selects the entry
    // for the current size.
    void updatePaperSizePopup();
    const MVXPageSizeMenu &pageSizeMenu() const { return _sizeMenu; }
    bool isSelectedPageSizeCustom() const;
    bool showsCustomSize() const { return _showsCustomSize; }
    // The custom fields in the user's unit; the height is infinite while a
    // roll page is set.
    double customWidth() const { return _customWidth; }
    double customHeight() const { return _customHeight; }
    // The selected source's limits in the user's unit.
    const MVXCustomSizeLimits &customSizeLimits() const { return _customLimits; }
    // The message shown under the custom fields for the last refused value; empty when none.
    QString customSizeError() const;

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
    QCheckBox *finestDetailsButton() const { return _finestDetailsButton; }
    // The window starts print runs with it and disables it while one runs.
    QPushButton *printButton() const { return _printButton; }

    // Ends every observation of the document, the print info, the printer
    // manager and the notifications; the window calls it when it closes.
    void removeObservers();

signals:
    void selectedICCProfileChanged();

private:
    // Unit labels of the custom fields carry this tag.
    static constexpr int UnitLabelTag = 7000;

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
    void printBorderlessChanged(bool borderless);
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
    bool _printBorderless = false;
    bool _showsCustomSize = false;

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
    QPushButton *_printButton = nullptr;
};
