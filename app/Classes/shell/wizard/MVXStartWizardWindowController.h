#pragma once

#include "document/persistence/MVXStartWizard.h"
#include "shell/MVXShellCommands.h"
#include "widgets/collection/MVXModelledCollectionViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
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
class QCheckBox;
class QLabel;
class QMenu;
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
    // The settings key of the choices made last, a map of "printer", "media",
    // "quality", "source", "size" (names) and "finestDetails" (the box).
    static inline const QString LastWizardSettingsKey = QStringLiteral("lastWizardSettings");

    struct Environment
    {
        // Its settings hold the last wizard settings too.
        MVXManagePrinting &manager;
        // Where the unit's changes are announced.
        platform::NotificationCenter &center;
        MVXShellCommands commands;
        // The recent documents and where documents open; nullptr: none.
        MVXDocumentController *documentController = nullptr;
        // Asks which documents to open, modal to `window`, and hands the
        // chosen files to `chosen` once answered (none when cancelled).
        std::function<void(QWidget *window, std::function<void(const QList<QUrl> &)> chosen)> chooseDocuments;
    };

    enum class Step { PrintTo, PrintOn, Quality, Size, Source };

    // The manager and centre must outlive the wizard.
    explicit MVXStartWizardWindowController(Environment environment, QWidget *parent = nullptr);
    ~MVXStartWizardWindowController() override;

    // Fits the window into its screen's free area (shorter, scrolling, when
    // it is too tall) and shows it.
    void showWindow() override;

    int dialogResult() const override { return _dialogResult; }
    QString chosenPrinterName() const override { return _choosenPrinterName; }
    QString chosenMediaName() const override { return _choosenMediaName; }
    QString chosenSourceName() const override { return _choosenSourceName; }
    QString chosenQualityName() const override { return _choosenQualityName; }
    QString chosenSizeName() const override { return _choosenSizeName; }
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
    // Opens the documents the user chooses and, when one opened, cancels the wizard.
    void openDocuments();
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
    QPushButton *openButton() const { return _openButton; }
    MVXStartWizardButtonCell *stepButton(Step step) const;
    QLabel *arrowView() const { return _arrowView; }
    QScrollArea *scrollView() const { return _scrollView; }
    // The recent documents, rebuilt each time it is about to show.
    QMenu *recentFilesMenu() const { return _recentFilesMenu; }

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
    void fillRecentFilesMenu();
    void loadDocuments(const QList<QUrl> &urls);

    void collectionViewDidSelectItemAtIndex(MVXModelledCollectionView &view, qsizetype index) override;
    void collectionViewUpdateItemWithModel(MVXModelledCollectionView &view, MVXCollectionTile &tile,
                                           const MVXCollectionModelBase &model) override;

    Environment _environment;
    bool _isCheckingState = false;
    bool _closeAnnounced = false;
    Chosen _chosen;
    QString _choosenPrinterName;
    QString _choosenMediaName;
    QString _choosenQualityName;
    QString _choosenSourceName;
    QString _choosenSizeName;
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
    QPushButton *_openButton = nullptr;
    QPushButton *_recentFilesButton = nullptr;
    QMenu *_recentFilesMenu = nullptr;
    QLabel *_arrowView = nullptr;
    QScrollArea *_scrollView = nullptr;
    QWidget *_contentView = nullptr;
};
