#pragma once

#include "document/persistence/MVXStartWizard.h"
#include "shell/MVXShellCommands.h"
#include "shell/wizard/MVXWizardChoice.h"
#include "shell/wizard/MVXWizardDocumentButtons.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class MVXDocumentController;
class MVXManagePrinting;
class MVXMenuPopUpButton;
class MVXModelledCollectionView;
class MVXPageSize;
class MVXPaperSource;
class MVXPrintMedia;
class MVXPrintQuality;
class MVXPrinter;
class MVXStartWizardButtonCell;
class MVXWizardStepArrow;
class QCheckBox;
class QPushButton;
class QScrollArea;

namespace platform {
class NotificationCenter;
}

// The start wizard: a new document's printer, media, quality, paper source
// and page size in five steps, each a row of tiles or a menu, plus the
// finest-details option; Create hands them to the document. It also offers
// the recent documents, opening documents, adding a printer and the media
// manager.
//
// The five names are both the wish and the result: every change (a choice,
// the configured printers, the page-size regions, the media, the unit, the
// last settings loaded) finds the objects of those names again from the top
// down, so that a choice further up clears what no longer exists below it
// and brings back what exists again. The step shown active is the first one
// without a choice; Create is enabled once all five have one.
//
// The window closes itself on Create and on cancelling; its delegate (the
// document) reads the answers when it hears it close. GUI thread only.
class MVXStartWizardWindowController final : public QWidget,
                                             public MVXStartWizard,
                                             private MVXModelledCollectionViewDelegate
{
    Q_OBJECT

public:
    struct Environment
    {
        // Its settings hold the last wizard settings too.
        MVXManagePrinting &manager;
        // Where the unit's changes are announced.
        platform::NotificationCenter &center;
        MVXShellCommands commands;
        // The recent documents and where documents open; nullptr: none.
        MVXDocumentController *documentController = nullptr;
        MVXWizardDocumentButtons::ChooseDocuments chooseDocuments;
    };

    enum class Step { PrintTo, PrintOn, Quality, Size, Source };

    // The manager and centre must outlive the wizard.
    explicit MVXStartWizardWindowController(Environment environment, QWidget *parent = nullptr);
    ~MVXStartWizardWindowController() override;

    // Fits the window into its screen's free area (shorter, scrolling, when
    // it is too tall) and shows it.
    void showWindow() override;

    int dialogResult() const override { return _dialogResult; }
    QString chosenPrinterName() const override { return _choice.printerName; }
    QString chosenMediaName() const override { return _choice.mediaName; }
    QString chosenSourceName() const override { return _choice.sourceName; }
    QString chosenQualityName() const override { return _choice.qualityName; }
    QString chosenSizeName() const override { return _choice.sizeName; }
    QSizeF chosenPaperSize() const override { return _choosenPaperSize; }
    bool finestDetails() const override { return _finestDetails; }

    // Create: keeps the choices as the last settings and closes with DialogCreated.
    void closeWindow();
    // Closes with DialogCancelled, storing nothing.
    void cancelWindow();
    // Takes the names and the finest-details box from the last settings, when there are some.
    void loadLastSettings();
    void addNewPrinter();
    void openMediaManager();
    // Marks `step` as the active one and brings it into view.
    void activateButton(Step step);
    Step activeStep() const { return _activeStep; }
    // Finds the chosen objects again from the names; see the class comment.
    void checkState();

    MVXModelledCollectionView *printToCollection() const { return _printToCollection; }
    MVXModelledCollectionView *printOnCollection() const { return _printOnCollection; }
    MVXModelledCollectionView *qualityCollection() const { return _qualityCollection; }
    MVXModelledCollectionView *sizeCollectionCut() const { return _sizeCollectionCut; }
    MVXModelledCollectionView *sizeCollectionRoll() const { return _sizeCollectionRoll; }
    // The one of the two size rows in use.
    MVXModelledCollectionView *sizeCollection() const { return _sizeCollection; }
    // The media pop-up over the paper-maker tile at `position`; nullptr outside the tiles.
    MVXMenuPopUpButton *mediaPopUp(qsizetype position) const;
    MVXMenuPopUpButton *sourcesPopup() const { return _sourcesPopup; }
    MVXMenuPopUpButton *sizesPopup() const { return _sizesPopup; }
    QCheckBox *finestDetailsButton() const { return _finestDetailsButton; }
    QPushButton *createButton() const { return _createButton; }
    QPushButton *cancelButton() const { return _cancelButton; }
    QPushButton *mediaManagerButton() const { return _mediaManagerButton; }
    QPushButton *addPrinterButton() const { return _addPrinterButton; }
    QPushButton *loadLastSettingsButton() const { return _loadLastSettingsButton; }
    // Opening documents instead; when one opens, the wizard is cancelled.
    MVXWizardDocumentButtons *documentButtons() const { return _documentButtons; }
    MVXStartWizardButtonCell *stepButton(Step step) const;
    MVXWizardStepArrow *arrowView() const { return _arrowView; }
    QScrollArea *scrollView() const { return _scrollView; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Chosen
    {
        std::shared_ptr<MVXPrinter> printer;
        std::shared_ptr<MVXPrintMedia> media;
        std::shared_ptr<MVXPrintQuality> quality;
        std::shared_ptr<MVXPaperSource> source;
        std::shared_ptr<MVXPageSize> size;
    };

    void buildWindow();
    QWidget *buildStepRow(Step step, const QString &title, QWidget *controls);
    void fillPrinters();
    void fillMedia();
    void addMediaPopUps();
    void fillQuality();
    void fillSource();
    void fillSizes();
    void mediaSelected(const std::shared_ptr<MVXPrintMedia> &media);
    void sourceSelected(const std::shared_ptr<MVXPaperSource> &source);
    void sizeSelected(const std::shared_ptr<MVXPageSize> &size);
    // A menu's choice is taken in once its menu has finished: the state
    // check replaces the menus, and the chosen item with them.
    void checkStateLater();

    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;

    Environment _environment;
    bool _isCheckingState = false;
    bool _closeAnnounced = false;
    Chosen _chosen;
    // The names asked for; see the class comment.
    MVXWizardChoice _choice;
    bool _finestDetails = false;
    QSizeF _choosenPaperSize;
    int _dialogResult = DialogCancelled;
    Step _activeStep = Step::PrintTo;

    std::array<MVXStartWizardButtonCell *, 5> _stepButtons{};
    std::array<QWidget *, 5> _stepRows{};
    MVXModelledCollectionView *_printToCollection = nullptr;
    MVXModelledCollectionView *_printOnCollection = nullptr;
    MVXModelledCollectionView *_qualityCollection = nullptr;
    MVXModelledCollectionView *_sizeCollectionCut = nullptr;
    MVXModelledCollectionView *_sizeCollectionRoll = nullptr;
    MVXModelledCollectionView *_sizeCollection = nullptr;
    MVXMenuPopUpButton *_sourcesPopup = nullptr;
    MVXMenuPopUpButton *_sizesPopup = nullptr;
    QCheckBox *_finestDetailsButton = nullptr;
    QPushButton *_createButton = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPushButton *_mediaManagerButton = nullptr;
    QPushButton *_addPrinterButton = nullptr;
    QPushButton *_loadLastSettingsButton = nullptr;
    MVXWizardDocumentButtons *_documentButtons = nullptr;
    MVXWizardStepArrow *_arrowView = nullptr;
    QScrollArea *_scrollView = nullptr;
    QWidget *_contentView = nullptr;
};
