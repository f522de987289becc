/*
 * Offers two routes to existing documents, the recent documents' menu and a chooser supplied by
 * the caller, which both end in loadDocuments(). That method tries each URL in turn, gathers the
 * failures for one alert and then signals if anything opened. Both routes can finish after the
 * click that began them, so neither relies on the menu or the widget still being as it was.
 */
#include "shell/wizard/MVXWizardDocumentButtons.h"

#include "document/persistence/MVXDocumentController.h"
#include "widgets/desktop/MVXMenu.h"

#include "platform/AlertPresenter.h"
#include "platform/MenuTitle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

MVXWizardDocumentButtons::MVXWizardDocumentButtons(MVXDocumentController *documentController,
                                                   ChooseDocuments chooseDocuments, QWidget *parent)
    : QWidget(parent), _documentController(documentController), _chooseDocuments(std::move(chooseDocuments))
{
    auto *recentFilesButton = new QPushButton(tr("Recent Documents"), this);
    _recentFilesMenu = new QMenu(recentFilesButton);
    _recentFilesMenu->setObjectName(QStringLiteral("recentFiles"));
    // This disabled entry heads the menu and must stay first, since each refill clears the menu
    // with removeAllButFirstItem().
    _recentFilesMenu->addAction(tr("Recent Documents"))->setEnabled(false);
    recentFilesButton->setMenu(_recentFilesMenu);
    connect(_recentFilesMenu, &QMenu::aboutToShow, this, &MVXWizardDocumentButtons::fillRecentFilesMenu);
    _openButton = new QPushButton(tr("Open…"), this);
    connect(_openButton, &QPushButton::clicked, this, &MVXWizardDocumentButtons::openDocuments);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(recentFilesButton);
    layout->addWidget(_openButton);
}

void MVXWizardDocumentButtons::openDocuments()
{
    if (!_chooseDocuments)
        return;
    // The answer may come after these buttons are gone; the QPointer is null by then and the
    // chosen files are dropped.
    _chooseDocuments(window(), [guard = QPointer(this)](const QList<QUrl> &urls) {
        if (guard && !urls.isEmpty())
            guard->loadDocuments(urls);
    });
}

void MVXWizardDocumentButtons::fillRecentFilesMenu()
{
    // Clearing comes before the controller check, so without a controller the menu shows its
    // heading alone.
    removeAllButFirstItem(*_recentFilesMenu);
    if (!_documentController)
        return;
    for (const QUrl &url : _documentController->recentDocumentURLs()) {
        // Only the last suffix is dropped: "trip.2.doc" is listed as "trip.2".
        QAction *item =
            _recentFilesMenu->addAction(platform::menuTitleForText(QFileInfo(url.toLocalFile()).completeBaseName()));
        item->setData(url);
        connect(item, &QAction::triggered, this, [this, url] {
            // The menu is done with its item before the wizard may close.
            QMetaObject::invokeMethod(this, [this, url] { loadDocuments({url}); }, Qt::QueuedConnection);
        });
    }
}

void MVXWizardDocumentButtons::loadDocuments(const QList<QUrl> &urls)
{
    if (!_documentController)
        return;
    bool opened = false;
    QStringList failures;
    for (const QUrl &url : urls) {
        const platform::Result<MVXPersistentDocument *> document =
            _documentController->openDocumentWithContentsOfURL(url);
        // One failure does not stop the loop. Both arguments go into one arg() call, so a "%2"
        // within a file name is not taken for a placeholder.
        if (document)
            opened = true;
        else
            failures << QStringLiteral("%1: %2").arg(QFileInfo(url.toLocalFile()).fileName(), document.error().description);
    }
    // With three files of which one fails, the alert has one line and no parent window, because a
    // listener may close the wizard on documentsOpened(). If all three fail it is modal to the
    // wizard and no signal follows.
    if (!failures.isEmpty())
        platform::AlertPresenter::beginSheetModal({tr("Some documents could not be opened."),
                                                   failures.join(QLatin1Char('\n')), {tr("OK")}},
                                                  opened ? nullptr : window(), [](int) {});
    if (opened)
        emit documentsOpened();
}
