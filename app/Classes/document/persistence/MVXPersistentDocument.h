#pragma once

#include "document/persistence/MVXDocumentAction.h"
#include "document/persistence/MVXWindowDelegate.h"

#include "platform/Error.h"
#include "platform/UndoManager.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QTemporaryDir;
class MVXDocument;
class MVXDocumentController;
class MVXDocumentShell;
class MVXMainWindow;
class MVXStartWizard;
class MVXWindow;
namespace store {
class ManagedObjectContext;
}

// Posted once when a persistent document closes (or goes without being
// closed), at once on the default centre, with its root entity as object
// (none when it never had one). Controllers and views detach from the model on it.
inline const QString MVXClosingDocumentNotification = QStringLiteral("MVXClosingDocumentNotification");

// Options of the document store. Whatever a caller hands in, the set-up
// forces these three: older files are migrated on opening (by additions
// inferred from the model), and SQLite runs with a rollback journal that is
// deleted after each transaction (a dictionary {"journal_mode": "DELETE"}).
inline const QString MVXMigratePersistentStoresAutomaticallyOption =
    QStringLiteral("MVXMigratePersistentStoresAutomaticallyOption");
inline const QString MVXInferMappingModelAutomaticallyOption =
    QStringLiteral("MVXInferMappingModelAutomaticallyOption");
inline const QString MVXSQLitePragmasOption = QStringLiteral("MVXSQLitePragmasOption");

inline const QString MVXPersistentDocumentErrorDomain = QStringLiteral("folvio.document");

// One print document file and what belongs to it: the object context over
// its store with the root MVXDocument, the undo manager, and the window the
// document shows. A new document has a context without a file until its
// first save; an opened one works on its file.
//
// Windows: exactly one at a time. While no printer is configured, the
// first-start window (it comes back whenever it is closed and there is still
// no printer); otherwise the document window when the store holds a root
// entity, else the start wizard, whose choices become the print settings of a
// new root entity. A document whose wizard is cancelled closes.
//
// Saving brings every page's stored preview up to date first (through the
// canvas of the document window) and never adds an undo step; a first save and Save As
// write a new file beside the target and rename it into place, a Save writes
// the changes in one transaction, so a failed save leaves the previous file
// as it was and the document open with its changes unsaved.
//
// Made and owned by MVXDocumentController. GUI thread only.
class MVXPersistentDocument final : public MVXWindowDelegate
{
public:
    enum ErrorCode {
        UnknownType = 1,   // a type other than documentType
        NotALocalFile = 2, // documents are local files
        NoFile = 3,        // Save of a document that has no file yet
        NotEmpty = 4,      // a store set up for a document that already has content
    };
    enum class SaveOperation {
        Save,   // the changes into the document's own file
        SaveAs, // the whole document into another file, which it then works on
    };

    // The one document type: its name and the extension of its files.
    inline static const QString documentType = QStringLiteral("com.kaleth.folvio-document");
    inline static const QString fileExtension = QStringLiteral("folvio");

    // A new, empty document (no root entity yet) whose windows `shell`
    // makes; `shell` must outlive it. Shows nothing until makeWindowControllers().
    explicit MVXPersistentDocument(MVXDocumentShell &shell);
    // Closes the document when that has not happened yet.
    ~MVXPersistentDocument() override;
    MVXPersistentDocument(const MVXPersistentDocument &) = delete;
    MVXPersistentDocument &operator=(const MVXPersistentDocument &) = delete;

    // --- Store
    // `options` with the three forced entries set (see above); every other
    // entry is kept as it is.
    static QVariantMap storeOptionsForOptions(const QVariantMap &options);
    // Opens the document file at `url` (of `type`) for this new document,
    // migrating an older file. Errors: UnknownType, NotALocalFile, and the
    // store's own (not a Folvio document, damaged, newer version, ...); the
    // document then stays new and the file is left as it was.
    platform::Result<void> configurePersistentStoreCoordinatorForURLOfTypeStoreOptions(const QUrl &url,
                                                                                        const QString &type,
                                                                                        const QVariantMap &options);
    // The options of the last store set-up (empty before one).
    QVariantMap storeOptions() const { return _storeOptions; }
    store::ManagedObjectContext *managedObjectContext() const { return _context.get(); }
    platform::UndoManager *undoManager() { return &_undoManager; }
    // The document's file; empty until it has one.
    QUrl fileURL() const;
    // Which of the open untitled documents this one is, counted from 1, so
    // that their windows can be told apart ("Untitled", "Untitled 2"); the
    // document controller gives each document the lowest number no other
    // untitled document holds when it takes it.
    int untitledNumber() const { return _untitledNumber; }
    // Whether the user's work differs from what was last saved (for a new
    // document: from how it was made): true after an edit until a save, or
    // until undo and redo lead back to the saved step; true for a duplicate
    // until it is saved under a name and for a document that opening had to
    // repair until it is saved. Changes nobody made (pictures refreshing,
    // the canvas setting itself up) do not count.
    bool isDocumentEdited() const;

    // The root entity: the first "Document" of the context, looked up once
    // found and kept; nullptr while there is none. Never makes one.
    MVXDocument *document();

    // --- Windows
    // Makes and shows the one window the document's state asks for (see above).
    void makeWindowControllers();
    // Shows the windows the document has again, in front.
    void showWindows();
    // The windows the document shows now (none after a cancelled wizard).
    QList<MVXWindow *> windowControllers() const;
    MVXMainWindow *mainWindowController() const { return _mainWindowController.get(); }
    void setMainWindowController(std::unique_ptr<MVXMainWindow> controller);
    // The wizard or the first-start window closes.
    void windowWillClose(MVXWindow &window) override;

    // --- Saving
    // Writes the page previews, then the document to `url` of `type`: with
    // Save into its own file when `url` is that file, otherwise (and with
    // SaveAs) the whole document into `url`, which it then works on. On
    // failure the error says why; the document keeps its file and changes.
    platform::Result<void> saveToURLOfTypeForSaveOperation(const QUrl &url, const QString &type,
                                                           SaveOperation operation);
    // Save into the document's file (NoFile for a new document).
    platform::Result<void> saveDocument();
    platform::Result<void> saveDocumentAs(const QUrl &url);

    // --- Commands
    // A new untitled document with this one's content, unsaved changes
    // included, its window shown; this document stays as it is. The copy has
    // no file of the user's until it is saved under a name.
    platform::Result<MVXPersistentDocument *> duplicateDocument();
    // Print: the document window starts a print run; nothing without one.
    void printDocument();
    // Whether `action` is possible now. Print needs the document window and
    // no print run of it executing.
    bool validateUserInterfaceItem(MVXDocumentAction action) const;

    // --- Closing
    // Announces MVXClosingDocumentNotification, lets go of the windows and of
    // the file (which may be opened again at once) and leaves the document
    // controller, which destroys the document once control is back in the
    // event loop. A second call does nothing.
    void close();
    bool isClosed() const { return _closed; }

private:
    friend class MVXDocumentController;

    void wizardWillClose();
    void firstStartWindowWillClose();
    // Takes `window` off the document's windows: no delegate any more,
    // destroyed once control is back in the event loop.
    void dropWindow(std::unique_ptr<MVXWindow> window);
    platform::Result<QString> localPath(const QUrl &url, const QString &type) const;

    MVXDocumentShell &_shell;
    MVXDocumentController *_documentController = nullptr;
    // Declared before the context, so that it goes after it: the context's
    // objects are the targets of its actions.
    platform::UndoManager _undoManager;
    // A duplicate works on a file in a folder of its own until its first
    // save; declared before the context, which must let go of the file first.
    std::unique_ptr<QTemporaryDir> _untitledCopyFolder;
    int _untitledNumber = 1;
    std::unique_ptr<store::ManagedObjectContext> _context;
    QVariantMap _storeOptions;
    MVXDocument *_document = nullptr;
    std::unique_ptr<MVXStartWizard> _wizardController;
    std::unique_ptr<MVXWindow> _firstStartController;
    std::unique_ptr<MVXMainWindow> _mainWindowController;
    // Opening left out what the file could not hold together; only a save
    // writes the repair.
    bool _repairedOnOpen = false;
    bool _closed = false;
};
