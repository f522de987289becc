#pragma once

#include "platform/Error.h"

#include <QObject>
#include <QString>

#include <functional>

class MVXPersistentDocument;
class MVXSavePanel;
class QWidget;

// Saving a document window's document: Save, Save As (the save panel modal to
// the window), Duplicate, and the question what becomes of unsaved changes.
// Failures are reported through problem(), never shown here. A child of the
// window it serves. GUI thread only.
class MVXDocumentSaving final : public QObject
{
    Q_OBJECT

public:
    // Learns whether a save went through; may be empty.
    using SaveDone = std::function<void(bool saved)>;

    // `document` and `savePanel` outlive this; `window` is its parent, which
    // the panel and the question are modal to.
    MVXDocumentSaving(MVXPersistentDocument &document, MVXSavePanel &savePanel, QWidget &window);

    // The document's name, "Untitled" before it has a file.
    QString documentName() const;

    // Saves to the document's file; an untitled document asks where first.
    void save(SaveDone done = {});
    // Asks where, starting at the document's own file, else "Untitled.folvio"
    // in the user's documents folder, and saves there.
    void saveAs(SaveDone done = {});
    void duplicate();

    // Asks what becomes of the document's unsaved changes, modal to the
    // window, and tells `done` whether the window may close (true: saved,
    // or the user chose not to save; false: cancelled, or the save failed).
    // An unedited document gets true at once. A request while the question
    // is up gets false.
    void reviewUnsavedChanges(std::function<void(bool mayClose)> done);

signals:
    // A save went through or failed: the title may have changed.
    void saveFinished();
    // The unsaved-changes question is about to go up: the window shows
    // itself, so that the user sees which document it is about.
    void aboutToAsk();
    // Something failed: `what` in a sentence, `message` the details.
    void problem(const QString &what, const QString &message);

private:
    void finishSave(const platform::Result<void> &saved, const SaveDone &done);
    QString proposedSavePath() const;

    MVXPersistentDocument &_document;
    MVXSavePanel &_savePanel;
    QWidget &_window;
    // The unsaved-changes question is up.
    bool _reviewing = false;
};
