#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class MVXDocumentController;
class QMenu;
class QPushButton;

// The start wizard's way to existing documents instead of a new one: the
// recent documents' menu and Open…. Documents open through the document
// controller; those that fail are reported in one alert, over the window
// when none opened. GUI thread only.
class MVXWizardDocumentButtons final : public QWidget
{
    Q_OBJECT

public:
    // Asks which documents to open, modal to `window`, and hands the chosen
    // files to `chosen` once answered (none when cancelled).
    using ChooseDocuments = std::function<void(QWidget *window, std::function<void(const QList<QUrl> &)> chosen)>;

    // `documentController` (nullptr: no documents, nothing opens) must outlive
    // the buttons; without `chooseDocuments` Open… does nothing.
    MVXWizardDocumentButtons(MVXDocumentController *documentController, ChooseDocuments chooseDocuments,
                             QWidget *parent = nullptr);

    // Opens the documents the user chooses.
    void openDocuments();

    QPushButton *openButton() const { return _openButton; }
    // The recent documents, rebuilt each time it is about to show.
    QMenu *recentFilesMenu() const { return _recentFilesMenu; }

signals:
    // At least one document opened.
    void documentsOpened();

private:
    void fillRecentFilesMenu();
    void loadDocuments(const QList<QUrl> &urls);

    MVXDocumentController *_documentController;
    ChooseDocuments _chooseDocuments;
    QPushButton *_openButton = nullptr;
    QMenu *_recentFilesMenu = nullptr;
};
