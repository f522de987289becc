/*
 * Saves one document, straight to its file or by way of a save panel, and settles what becomes of
 * unsaved edits before a window closes. save() turns into saveAs() while the document has no file,
 * and both end in finishSave(), which signals the outcome before it tells the caller.
 * reviewUnsavedChanges() puts a question in front that can lead into save(). Panel and question
 * answer through callbacks that may outlive this object, so they hold guarded pointers to it.
 */
#include "window/mainwindow/MVXDocumentSaving.h"

#include "document/persistence/MVXPersistentDocument.h"
#include "window/mainwindow/MVXSavePanel.h"

#include "platform/AlertPresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

namespace {

void tellSaved(const MVXDocumentSaving::SaveDone &done, bool saved)
{
    if (done)
        done(saved);
}

} // namespace

MVXDocumentSaving::MVXDocumentSaving(MVXPersistentDocument &document, MVXSavePanel &savePanel, QWidget &window)
    : QObject(&window), _document(document), _savePanel(savePanel), _window(window)
{
}

QString MVXDocumentSaving::documentName() const
{
    const QUrl url = _document.fileURL();
    if (!url.isEmpty())
        return QFileInfo(url.toLocalFile()).fileName();
    // A number of 1 or less gives plain "Untitled"; 3 gives "Untitled 3".
    const int number = _document.untitledNumber();
    return number > 1 ? tr("Untitled %1").arg(number) : tr("Untitled");
}

void MVXDocumentSaving::save(SaveDone done)
{
    if (_document.fileURL().isEmpty()) {
        saveAs(std::move(done));
        return;
    }
    finishSave(_document.saveDocument(), done);
}

void MVXDocumentSaving::finishSave(const platform::Result<void> &saved, const SaveDone &done)
{
    // The signals go out before `done`, which may go on to close the window.
    emit saveFinished();
    if (!saved)
        emit problem(tr("The document could not be saved."), saved.error().description);
    tellSaved(done, bool(saved));
}

QString MVXDocumentSaving::proposedSavePath() const
{
    const QUrl url = _document.fileURL();
    if (!url.isEmpty())
        return url.toLocalFile();
    // A fresh home has no documents folder; proposing one that is missing
    // would open the panel wherever the program happened to start.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(documentName() + QLatin1Char('.') + MVXPersistentDocument::fileExtension);
}

void MVXDocumentSaving::saveAs(SaveDone done)
{
    const QPointer<MVXDocumentSaving> saving(this);
    _savePanel.chooseDocumentPath(&_window, proposedSavePath(), [saving, done = std::move(done)](const QString &chosen) {
        // A cancelled panel and an object that is gone both count as not saved, so a caller
        // waiting to close does not go ahead.
        if (!saving || chosen.isEmpty()) {
            tellSaved(done, false);
            return;
        }
        QString path = chosen;
        const QString extension = QLatin1Char('.') + MVXPersistentDocument::fileExtension;
        // Letter case is ignored: "Card.FOLVIO" stays as it is, while "Card.txt" becomes
        // "Card.txt.folvio".
        if (!path.endsWith(extension, Qt::CaseInsensitive))
            path += extension;
        saving->finishSave(saving->_document.saveDocumentAs(QUrl::fromLocalFile(path)), done);
    });
}

void MVXDocumentSaving::duplicate()
{
    if (const platform::Result<MVXPersistentDocument *> copy = _document.duplicateDocument(); !copy)
        emit problem(tr("The document could not be duplicated."), copy.error().description);
}

void MVXDocumentSaving::reviewUnsavedChanges(std::function<void(bool mayClose)> done)
{
    if (_reviewing) {
        done(false);
        return;
    }
    if (!_document.isDocumentEdited()) {
        done(true);
        return;
    }
    // The values are also the positions of the buttons in the list below, so the two must keep the
    // same order.
    enum Answer { Save, DontSave, Cancel };
    platform::Alert alert{tr("Do you want to save the changes made to the document \"%1\"?").arg(documentName()),
                          tr("Your changes will be lost if you don't save them."),
                          {tr("Save"), tr("Don't Save"), tr("Cancel")}};
    alert.cancelButton = Cancel;
    emit aboutToAsk();
    _reviewing = true;
    const QPointer<MVXDocumentSaving> saving(this);
    platform::AlertPresenter::beginSheetModal(alert, &_window, [saving, done = std::move(done)](int answer) {
        if (!saving) {
            done(false);
            return;
        }
        // Cleared before save() runs, so that a new question can be asked after a save that failed
        // or was cancelled.
        saving->_reviewing = false;
        // `done` travels on with the save, whose success then decides whether the window may
        // close; without a save, "Don't Save" alone allows it.
        if (answer == Save)
            saving->save(done);
        else
            done(answer == DontSave);
    });
}
