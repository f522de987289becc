/*
 * Ties one store context, its undo manager and the document's windows together. A document starts
 * on an empty context without a file; configuring it swaps in a context opened from a file, which
 * must happen before there is any content. makeWindowControllers() then picks the window for the
 * current state, and windows that close report back through windowWillClose(), which leads on to
 * the next window or to close(). Saving goes through one method that refreshes previews, writes,
 * and then resets what marks the document as edited or untitled.
 */
#include "MVXPersistentDocument.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPrintInfo.h"
#include "document/persistence/MVXDestroyLater.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXDocumentShell.h"
#include "document/persistence/MVXMainWindow.h"
#include "document/persistence/MVXPageThumbnailWriter.h"
#include "document/persistence/MVXStartWizard.h"

#include "MOGenerated/MVXDocumentModel.h"

#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QTemporaryDir>

namespace {

platform::Error documentError(MVXPersistentDocument::ErrorCode code, const QString &description)
{
    return platform::Error{MVXPersistentDocumentErrorDomain, int(code), description};
}

} // namespace

MVXPersistentDocument::MVXPersistentDocument(MVXDocumentShell &shell)
    : _shell(shell), _context(std::make_unique<store::ManagedObjectContext>(gen::documentModel()))
{
    _context->setUndoManager(&_undoManager);
}

MVXPersistentDocument::~MVXPersistentDocument()
{
    // Does nothing after an earlier close(). It matters for a document that failed to open and
    // never reached a controller.
    close();
}

// --- Store

QVariantMap MVXPersistentDocument::storeOptionsForOptions(const QVariantMap &options)
{
    QVariantMap completed = options;
    // insert() replaces a value the caller gave under the same key, so these three options win
    // over the caller's; other options pass through.
    completed.insert(MVXMigratePersistentStoresAutomaticallyOption, true);
    completed.insert(MVXInferMappingModelAutomaticallyOption, true);
    completed.insert(MVXSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("DELETE")}});
    return completed;
}

platform::Result<QString> MVXPersistentDocument::localPath(const QUrl &url, const QString &type) const
{
    // Opening and saving both pass through here first, so a wrong type or a remote URL is refused
    // before the store is touched.
    if (type != documentType)
        return documentError(UnknownType, QStringLiteral("Folvio does not read or write documents of the type \"%1\"")
                                              .arg(type));
    if (!url.isLocalFile())
        return documentError(NotALocalFile,
                             QStringLiteral("%1 is not a local file").arg(url.toDisplayString()));
    return url.toLocalFile();
}

platform::Result<void> MVXPersistentDocument::configurePersistentStoreCoordinatorForURLOfTypeStoreOptions(
    const QUrl &url, const QString &type, const QVariantMap &options)
{
    FOLVIO_CHECK(!_document && _context->filePath().isEmpty() && !_context->hasChanges(),
                 "a store is set up for a new, empty document only",
                 return documentError(NotEmpty, QStringLiteral("the document already has content")));
    const platform::Result<QString> path = localPath(url, type);
    if (!path)
        return path.error();
    // The store migrates an older file when it opens it for writing and
    // always runs with the rollback journal: what the forced options ask for.
    const QVariantMap completed = storeOptionsForOptions(options);
    platform::Result<std::unique_ptr<store::ManagedObjectContext>> opened =
        store::ManagedObjectContext::open(gen::documentModel(), *path,
                                          store::ManagedObjectContext::OpenMode::ReadWrite);
    // The context is replaced only after a successful open; on error the document keeps its empty
    // one and may be configured again.
    if (!opened)
        return opened.error();
    _context = std::move(opened).value();
    // The undo manager was attached to the context just replaced, so it has to be attached to the
    // new one as well.
    _context->setUndoManager(&_undoManager);
    // Remembered because the content now differs from the file although the undo stack is clean;
    // isDocumentEdited() would otherwise answer false.
    _repairedOnOpen = !_context->droppedOnLoad().isEmpty();
    _storeOptions = completed;
    return platform::ResultOk();
}

QUrl MVXPersistentDocument::fileURL() const
{
    // A duplicate does have a file, but in its private temporary folder. Hiding it makes the
    // document count as untitled, so saveDocument() asks for a name first.
    if (_untitledCopyFolder)
        return {};
    const QString path = _context->filePath();
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool MVXPersistentDocument::isDocumentEdited() const
{
    // The undo stack alone is not enough: a fresh duplicate has a clean stack, yet its content is
    // in no file of the user's.
    return _untitledCopyFolder || _repairedOnOpen || !_undoManager.isClean();
}

MVXDocument *MVXPersistentDocument::document()
{
    // Looked up on first use and then kept. A null result is not kept, so a new document is
    // searched again until the wizard has made its root entity.
    if (!_document) {
        const QList<MVXDocument *> found = _context->fetch<MVXDocument>();
        if (!found.isEmpty())
            _document = found.first();
    }
    return _document;
}

// --- Windows

void MVXPersistentDocument::makeWindowControllers()
{
    // The printer question comes first, even for a document with content.
    // firstStartWindowWillClose() calls this again, so the first-start window returns as long as
    // no printer is configured.
    if (!_shell.hasConfiguredPrinters()) {
        _firstStartController = _shell.makeFirstStartWindow();
        FOLVIO_ASSERT(_firstStartController, return);
        // Set before the window is shown, so that its closing reaches windowWillClose().
        _firstStartController->setDelegate(this);
        _firstStartController->showWindow();
    } else if (document()) {
        setMainWindowController(_shell.makeMainWindow(*this));
        FOLVIO_ASSERT(_mainWindowController, return);
        _mainWindowController->showWindow();
    } else {
        _wizardController = _shell.makeStartWizard();
        FOLVIO_ASSERT(_wizardController, return);
        _wizardController->setDelegate(this);
        _wizardController->showWindow();
    }
}

void MVXPersistentDocument::showWindows()
{
    for (MVXWindow *window : windowControllers())
        window->showWindow();
}

QList<MVXWindow *> MVXPersistentDocument::windowControllers() const
{
    QList<MVXWindow *> windows;
    // The casts give the three different pointer types one common type, which the braced list
    // needs. Windows that are not there are left out.
    for (MVXWindow *window : {static_cast<MVXWindow *>(_firstStartController.get()),
                              static_cast<MVXWindow *>(_wizardController.get()),
                              static_cast<MVXWindow *>(_mainWindowController.get())}) {
        if (window)
            windows << window;
    }
    return windows;
}

void MVXPersistentDocument::setMainWindowController(std::unique_ptr<MVXMainWindow> controller)
{
    // The new window is in its member before the old one is let go; the old one is destroyed
    // later, not inside this call.
    dropWindow(std::exchange(_mainWindowController, std::move(controller)));
}

void MVXPersistentDocument::windowWillClose(MVXWindow &window)
{
    if (&window == _wizardController.get())
        wizardWillClose();
    else if (&window == _firstStartController.get())
        firstStartWindowWillClose();
}

void MVXPersistentDocument::wizardWillClose()
{
    // Read now, because dropWindow() below takes the wizard out of its member.
    const bool created = _wizardController->dialogResult() == MVXStartWizard::DialogCreated;
    if (created) {
        const MVXStartWizard &wizard = *_wizardController;
        {
            // Making the document is not a step the user can undo.
            const store::UndoRegistrationBlocker blocker(_context.get());
            // The blocker lives to the end of the inner braces, so both the insertion and the
            // print settings stay off the undo stack, and registration is back before the next
            // window is made.
            _document = MVXDocument::insertInManagedObjectContext(_context.get());
            MVXPrintInfo *info = _document->printInfo();
            FOLVIO_ASSERT(info, return);
            info->setPrinterName(wizard.chosenPrinterName());
            info->setPrintMedia(wizard.chosenMediaName());
            info->setPrintSource(wizard.chosenSourceName());
            info->setPrintQuality(wizard.chosenQualityName());
            info->setPrintSizeName(wizard.chosenSizeName());
            info->setPageSize(wizard.chosenPaperSize());
            info->setPrintFinestDetailsValue(wizard.finestDetails());
            // The layout of a document's set-up was chosen for the default paper.
            _document->fitLayoutsToPaper();
        }
        // With _document set this cannot make another wizard, so _wizardController still holds the
        // closing one for the line below.
        makeWindowControllers();
    }
    dropWindow(std::move(_wizardController));
    // Without a document and without a window the user could neither see nor
    // close it.
    if (!created)
        close();
}

void MVXPersistentDocument::firstStartWindowWillClose()
{
    // Let go before the next window is chosen: makeWindowControllers() may fill this same member
    // again, and assigning over it would destroy the window in the middle of its own closing call.
    dropWindow(std::move(_firstStartController));
    makeWindowControllers();
}

void MVXPersistentDocument::dropWindow(std::unique_ptr<MVXWindow> window)
{
    if (!window)
        return;
    // The window outlives this call and perhaps the document, so it must not report to it any
    // more.
    window->setDelegate(nullptr);
    MVXDestroyLater(std::move(window));
}

// --- Saving

platform::Result<void> MVXPersistentDocument::saveToURLOfTypeForSaveOperation(const QUrl &url, const QString &type,
                                                                              SaveOperation operation)
{
    const platform::Result<QString> path = localPath(url, type);
    if (!path)
        return path.error();
    if (MVXPageThumbnailWriter *canvas = _mainWindowController ? _mainWindowController->mainDocumentViewController()
                                                               : nullptr) {
        // Previews are no edit of the user's: saving adds no undo step.
        const store::UndoRegistrationBlocker blocker(_context.get());
        // Runs before the write so that the previews are part of what is written. A document
        // without a main window or canvas keeps the previews it has.
        canvas->savePageThumbnails();
    }
    // An untitled document has an empty fileURL(), so even SaveOperation::Save goes through
    // saveAs() for it, as does a Save to some other file.
    const bool intoOwnFile = operation == SaveOperation::Save && url == fileURL();
    const platform::Result<void> saved = intoOwnFile ? _context->save() : _context->saveAs(*path);
    // A failed write returns before the marks below are reset, so the document stays edited and,
    // if it was untitled, untitled.
    if (!saved)
        return saved;
    _untitledCopyFolder.reset(); // the context works on the user's file now
    _repairedOnOpen = false;
    // Together with the two resets above this makes isDocumentEdited() false; undoing past this
    // point makes it true again.
    _undoManager.setClean();
    if (_documentController)
        _documentController->noteNewRecentDocumentURL(QUrl::fromLocalFile(*path));
    return saved;
}

platform::Result<void> MVXPersistentDocument::saveDocument()
{
    const QUrl url = fileURL();
    if (url.isEmpty())
        return documentError(NoFile, QStringLiteral("the document has no file yet; save it under a name first"));
    return saveToURLOfTypeForSaveOperation(url, documentType, SaveOperation::Save);
}

platform::Result<void> MVXPersistentDocument::saveDocumentAs(const QUrl &url)
{
    return saveToURLOfTypeForSaveOperation(url, documentType, SaveOperation::SaveAs);
}

// --- Commands

platform::Result<MVXPersistentDocument *> MVXPersistentDocument::duplicateDocument()
{
    // Null before a controller has taken the document on and again after close().
    if (!_documentController)
        return documentError(NoFile, QStringLiteral("the document is closed"));
    return _documentController->duplicateDocument(*this);
}

void MVXPersistentDocument::printDocument()
{
    if (_mainWindowController)
        _mainWindowController->print();
}

bool MVXPersistentDocument::validateUserInterfaceItem(MVXDocumentAction action) const
{
    if (_closed)
        return false;
    // Printing depends on the main window and its settings, so it is off while the first-start
    // window or the wizard is the sole window. The other actions are on until the document closes.
    if (action == MVXDocumentAction::PrintDocument)
        return _mainWindowController && _mainWindowController->validateUserInterfaceItem(action);
    return true;
}

// --- Closing

void MVXPersistentDocument::close()
{
    if (_closed)
        return;
    // Set before anything else, so that a close() coming back from an observer or a window, or
    // later from the destructor, returns at once.
    _closed = true;
    // Posted while the windows and the store are still there for observers to use. The object is
    // null when no root entity was ever made.
    platform::NotificationCenter::defaultCenter().post(MVXClosingDocumentNotification, document());
    dropWindow(std::move(_mainWindowController));
    dropWindow(std::move(_wizardController));
    dropWindow(std::move(_firstStartController));
    // The windows and this object go later, the file now: opening it again
    // right after closing must not find it still held.
    _context->closeFile();
    // The pointer is cleared before the call, so a closed document no longer reaches its
    // controller. removeDocument() puts the destruction off, which keeps this object alive until
    // its callers have returned.
    if (MVXDocumentController *controller = std::exchange(_documentController, nullptr))
        controller->removeDocument(this);
}
