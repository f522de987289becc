#pragma once

#include "printpanel/menus/MVXCustomSizeLimits.h"
#include "printpanel/menus/MVXMediaMenu.h"
#include "printpanel/menus/MVXPageSizeMenu.h"
#include "printpanel/settings/MVXPrintOutputOptions.h"
#include "printpanel/settings/MVXPrintSettingsWrites.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include "platform/Error.h"
#include "platform/store/Observation.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QVariant>

#include <functional>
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
namespace platform {
class NotificationCenter;
class UndoManager;
class UserDefaults;
} // namespace platform

// The print settings of one document: its print info resolved to the objects
// of the printer's model (printer, media, print quality, paper source, page
// size) and its output options (borderless printing where the selection
// allows it, the finest details the quality allows, and those that do not
// depend on the selection, outputOptions()), checked against each other, and
// the configuration a print or proof run prints with. The print palette shows
// and edits it; the output runs, the soft proof and the window read it.
//
// The print info keeps names (printer queue, media, quality, paper source)
// and the page size; the settings hold the matching objects and keep both in
// step. A choice made here is written into the print info at once as one
// undoable step named "Change Print Settings" (the page size is named by the
// print info itself); a change of the print info made elsewhere is brought
// in, and undo and redo only bring the settings back to what the print info
// holds, writing nothing. Names that do not resolve leave the settings as
// they are, and a missing selection leaves the stored name alone. Settings
// made for a document whose names all resolve change nothing in the document.
//
// Choosing a paper source sets the page size; switching between a roll and
// sheets posts MVXPrinterPaperSourceChangeNotification (object: the
// document) on the settings' centre, where the canvas listens.
//
// `document` (with its print info), `printManager` and `center` must outlive
// the settings, or removeObservers() must have run. GUI thread only.
class MVXPrintSettings final : public QObject, private MVXPrintSettingsWrites
{
    Q_OBJECT

public:
    MVXPrintSettings(MVXDocument *document, MVXManagePrinting &printManager, platform::NotificationCenter &center,
                     QObject *parent = nullptr);
    ~MVXPrintSettings() override;

    MVXDocument *document() const { return _document; }
    // Where the settings listen and post; views of the settings listen there too.
    platform::NotificationCenter &notificationCenter() const { return _center; }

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
    // The configured printers, sorted by their descriptions ignoring case.
    const QList<std::shared_ptr<MVXPrinter>> &printers() const { return _listedPrinters; }
    // The selected printer's media under their headings; empty without a printer.
    const MVXMediaMenu &mediaMenu() const { return _mediaMenu; }
    // The printer's paper sources for the selected quality.
    QList<std::shared_ptr<MVXPaperSource>> paperSources() const;
    bool isRollPaperSelected() const;
    // Whether the document is on roll paper: the selected source says so,
    // else (no source selected) the document's page size does.
    bool isRollPaper() const;
    // The selected quality's ICC profile for the printer's ink set; empty
    // without one. Announced by selectedICCProfileChanged().
    QByteArray selectedICCProfile() const;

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
    bool printFinestDetails() const { return _printFinestDetails; }
    // Whether the selected quality offers the finest details (they are
    // turned off when it does not).
    bool finestDetailsAllowed() const { return _finestDetailsAllowed; }
    void setPrintFinestDetails(bool finest);
    // Whether borderless printing is possible: the paper source allows it,
    // the page size does (its "IVEC_Borderless", when it has IVEC values)
    // and the media does on that source at the selected quality.
    bool borderlessEnabled() const;
    // The borderless choice while borderless printing is possible. When it
    // stops being possible the choice becomes (and is written as) false.
    bool printBorderless() const { return _printBorderless && borderlessEnabled(); }
    void setPrintBorderless(bool borderless);
    // The rendering intent, crop marks, copies and the pages to print.
    MVXPrintOutputOptions &outputOptions() { return _outputOptions; }
    const MVXPrintOutputOptions &outputOptions() const { return _outputOptions; }

    // --- The print configuration
    // What a print or proof run prints with (see MVXPrintConfiguration):
    // the selection, the options, the pages chosen and the value of the
    // automatic-cutting `mode`. A last page below the first is raised to it
    // first (written as a step). An error names what is missing: a
    // selection, or a page to print.
    platform::Result<MVXPrintConfiguration> configurationWithAutoCutMode(qint32 mode);
    // Why no configuration can be made now; nullopt when one can. Writes nothing.
    std::optional<QString> configurationProblem() const;
    // The document's name as its window shows it without decoration
    // ("Holiday.folvio", "Untitled"); the configuration names the job with
    // it, less the document extension. "Untitled" until set.
    void setDocumentDisplayName(std::function<QString()> displayName) { _documentDisplayName = std::move(displayName); }

    // --- Page sizes
    // The sizes the selected source offers; empty without a source.
    const MVXPageSizeMenu &pageSizeMenu() const { return _sizeMenu; }
    // The menu entry that stands for the page size; -1 for none.
    qsizetype pageSizeEntry() const { return _sizeEntry; }
    // The user chose the menu's entry `index`; a separator chooses nothing.
    void choosePageSizeEntry(qsizetype index);
    // Rebuilds the size menu for the selected source and takes the entry
    // for the current size.
    void updatePageSizeMenu();
    bool isSelectedPageSizeCustom() const;
    // The custom size in the user's unit; the height is infinite while a
    // roll page is set.
    double customWidth() const { return _customWidth; }
    double customHeight() const { return _customHeight; }
    // The selected source's limits in the user's unit.
    const MVXCustomSizeLimits &customSizeLimits() const { return _customLimits; }
    // A custom width or height the user entered in the user's unit (nullopt:
    // not a number): kept and made the custom size when the source's limits
    // allow it; else the message saying why it is refused, and nothing changes.
    std::optional<QString> enterCustomLength(Qt::Orientation orientation, std::optional<double> value);

    // Ends every observation of the document, the print info, the printer
    // manager and the notifications; done when the document closes.
    void removeObservers();

signals:
    // Anything of the settings changed; sent once per change from outside,
    // when the settings are whole again.
    void changed();
    void selectedICCProfileChanged();
    // Another page size was selected (and the custom size may have been chosen).
    void selectedPageSizeChanged();
    // The custom width or height changed.
    void customSizeChanged();

private:
    using ChangeBatch = MVXPrintSettingsChangeBatch;

    // Construction and the print info (MVXPrintSettings.cpp)
    void startUp();
    void startObserving();
    // The print info's names and flags brought in, in chain order.
    void followPrintInfo();
    // The print info followed writing nothing, then what had to be chosen
    // otherwise written as no undo step: a document opens on its own settings.
    void resolveStoredNames();
    // The printer the document names is configured but waits for its model.
    bool storedPrinterIsWaiting() const;
    void printInfoChanged(const QString &key);
    void printerNameChanged(const QString &queueName);
    void printMediaChanged(const QString &mediaName);
    void printQualityChanged(const QString &qualityName);
    void printSourceChanged(const QString &sourceName);
    void configuredPrintersChanged(const MVXConfiguredPrintersChange &change);
    // --- MVXPrintSettingsWrites
    void writePrintInfo(const QString &key, const QVariant &value) override;
    void setPrintInfoUndoAction() override;
    void beginChange() override { ++_batchDepth; }
    void endChange() override;
    // The names resolved, written where they differ from what is stored, as no undo step.
    void writeResolvedNames();
    bool isReplayingUndo() const;
    bool writesHeld() const;
    platform::UndoManager *undoManager() const;

    // Selection (MVXPrintSettingsSelection.cpp)
    MVXPrinterModel *selectedModel() const;
    platform::UserDefaults &defaults() const;
    std::shared_ptr<MVXPaperSource> defaultPaperSource();
    void listPrinters();
    void rollSelectionChanged();

    // Borderless printing (MVXPrintSettingsBorderless.cpp)
    // After any change of the selection: borderless printing may have become
    // possible or impossible.
    void updateBorderlessEnabled();
    // The size menu offers borderless sizes exactly while borderless is printed.
    void followBorderless();

    // The print configuration (MVXPrintSettingsConfiguration.cpp)
    MVXPrintConfiguration::Selection configurationSelection() const;

    // Page sizes (MVXPrintSettingsPageSize.cpp)
    // A page: a positive finite width and a positive height (infinite for a roll).
    static bool isUsablePageSize(const QSizeF &points);
    void selectPageWithSizeInPoints(const QSizeF &points);
    void documentPageSizeChanged();
    // The size menu's entry for `points`; the custom size takes a size that
    // no entry has when the custom entry stands for it.
    qsizetype entryIndexForSize(const QSizeF &points);
    void writePageSize(const QSizeF &points);
    void setCustomWidthAndHeight(const QSizeF &points);
    QSizeF customPageSizeInMillimeters() const;
    std::shared_ptr<MVXPageSize> makeCustomPageSize() const;
    void updateCustomPageSizeItem();
    void updateCustomPageSize();
    void updateCustomSizeLimits();
    void refreshLocale();

    MVXDocument *_document;
    MVXPrintInfo *_printInfo;
    MVXManagePrinting &_printManager;
    platform::NotificationCenter &_center;

    std::shared_ptr<MVXPrinter> _selectedPrinter;
    std::shared_ptr<MVXPrintMedia> _selectedMedia;
    qint64 _selectedQualityIndex = -1;
    std::shared_ptr<MVXPaperSource> _selectedPaperSource;
    std::shared_ptr<MVXPageSize> _selectedPageSize;
    bool _printFinestDetails = false;
    bool _finestDetailsAllowed = true;
    // The borderless choice as stored, whether or not it is possible now.
    bool _printBorderless = false;
    // borderlessEnabled() as last seen, to tell when it changes.
    bool _borderlessEnabled = false;
    // The borderless printing the size menu was built for.
    bool _sizeMenuBorderless = false;
    MVXPrintOutputOptions _outputOptions;
    std::function<QString()> _documentDisplayName;

    QList<std::shared_ptr<MVXPrinter>> _listedPrinters;
    MVXMediaMenu _mediaMenu;
    MVXPageSizeMenu _sizeMenu;
    qsizetype _sizeEntry = -1;
    double _customWidth = 0;
    double _customHeight = 0;
    // The unit the custom size is held in.
    int _customUnit = -1;
    MVXCustomSizeLimits _customLimits;

    // Set while the document's page size is written, and during start-up:
    // the size menu does not follow the document then.
    bool _updatedInternally = false;
    int _heldWrites = 0;
    bool _unnamedWrites = false;
    bool _observing = false;
    int _batchDepth = 0;
    std::vector<store::Observation> _observations;
};
