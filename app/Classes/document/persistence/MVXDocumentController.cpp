/*
 * Keeps the open documents in one owning list. Opening and duplicating set a document up
 * completely before addDocument() puts it on the list, so a failure leaves the list as it was;
 * windows are made after that. addDocument() also gives the document a pointer back to this
 * controller, through which its close() reaches removeDocument() and leaves the list. The recent
 * documents are independent of that list: they live in the user defaults and are read afresh at
 * each use.
 */
#include "MVXDocumentController.h"

#include "document/persistence/MVXDestroyLater.h"
#include "document/persistence/MVXPersistentDocument.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

MVXDocumentController::MVXDocumentController(MVXDocumentShell &shell) : _shell(shell) {}

MVXDocumentController::~MVXDocumentController()
{
    // Not from within a window: the documents can go at once.
    std::vector<std::unique_ptr<MVXPersistentDocument>> documents = std::move(_documents);
    // The list was moved out first, and with the back pointer cleared close() does not call
    // removeDocument(): nothing alters the vector being walked, and the documents die with this
    // local vector instead of waiting for the event loop.
    for (const std::unique_ptr<MVXPersistentDocument> &document : documents) {
        document->_documentController = nullptr;
        document->close();
    }
}

platform::Result<QString> MVXDocumentController::typeForContentsOfURL(const QUrl &url)
{
    // Looks at the name alone, so the file need not exist. The suffix is the part after the last
    // dot: "plan.v2.FOLVIO" passes, "plan.folvio.bak" does not.
    if (QFileInfo(url.path()).suffix().compare(MVXPersistentDocument::fileExtension, Qt::CaseInsensitive) == 0)
        return MVXPersistentDocument::documentType;
    return platform::Error{MVXPersistentDocumentErrorDomain, MVXPersistentDocument::UnknownType,
                           QStringLiteral("%1 is not a Folvio document (documents end in \".%2\")")
                               .arg(url.toDisplayString(), MVXPersistentDocument::fileExtension)};
}

QList<MVXPersistentDocument *> MVXDocumentController::documents() const
{
    QList<MVXPersistentDocument *> open;
    for (const std::unique_ptr<MVXPersistentDocument> &document : _documents)
        open << document.get();
    return open;
}

MVXPersistentDocument *MVXDocumentController::documentForURL(const QUrl &url) const
{
    if (!url.isLocalFile())
        return nullptr;
    // One file however it is reached: hard and symbolic links, "..", other spellings.
    const std::optional<store::FileIdentity> wanted = store::FileIdentity::ofPath(url.toLocalFile());
    // Without an identity for the path there is nothing to compare, so no open document can match.
    if (!wanted)
        return nullptr;
    for (const std::unique_ptr<MVXPersistentDocument> &document : _documents) {
        if (document->managedObjectContext()->fileIdentity() == wanted)
            return document.get();
    }
    return nullptr;
}

MVXPersistentDocument *MVXDocumentController::newDocument()
{
    // No file is configured here, so fileURL() is empty and addDocument() gives the document an
    // untitled number before its window is made.
    MVXPersistentDocument *document = addDocument(std::make_unique<MVXPersistentDocument>(_shell));
    document->makeWindowControllers();
    return document;
}

platform::Result<MVXPersistentDocument *> MVXDocumentController::openDocumentWithContentsOfURL(const QUrl &url)
{
    // Comes before anything is opened: a second context on the same file would compete with the
    // open document. This path leaves the recent documents as they are.
    if (MVXPersistentDocument *open = documentForURL(url)) {
        open->showWindows();
        return open;
    }
    const platform::Result<QString> type = typeForContentsOfURL(url);
    if (!type)
        return type.error();
    auto document = std::make_unique<MVXPersistentDocument>(_shell);
    const platform::Result<void> opened =
        document->configurePersistentStoreCoordinatorForURLOfTypeStoreOptions(url, *type, {});
    // The document is still a local here; returning destroys it, and its destructor closes it
    // without the controller having known it.
    if (!opened)
        return opened.error();
    MVXPersistentDocument *added = addDocument(std::move(document));
    noteNewRecentDocumentURL(url);
    added->makeWindowControllers();
    // Asked after the window is made, so the document is already listed and visible while the
    // modal alert runs.
    if (const QStringList dropped = added->managedObjectContext()->droppedOnLoad(); !dropped.isEmpty()) {
        platform::AlertPresenter::runModal(
            {QStringLiteral("Parts of \u201c%1\u201d were damaged and have been left out.").arg(QFileInfo(url.toLocalFile()).fileName()),
             dropped.join(QLatin1Char('\n'))
                 + QStringLiteral("\n\nThe file itself is unchanged until you save the document."),
             {QStringLiteral("OK")}});
    }
    return added;
}

platform::Result<MVXPersistentDocument *> MVXDocumentController::duplicateDocument(MVXPersistentDocument &original)
{
    // The copy is a document file of its own from the start, in a private
    // folder, so that it opens exactly as a saved document does; it counts as
    // untitled until the user saves it under a name.
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("folvio-duplicate-XXXXXX")));
    if (!folder->isValid())
        return platform::Error{MVXPersistentDocumentErrorDomain, MVXPersistentDocument::NoFile,
                               QStringLiteral("No folder for the copy could be made: %1").arg(folder->errorString())};
    const QString path = folder->filePath(QStringLiteral("Untitled.") + MVXPersistentDocument::fileExtension);
    // Written from the original's context, not from its file, so unsaved changes are in the copy.
    // On this and the next error return the folder object goes out of scope and removes the folder
    // with its content.
    if (const platform::Result<void> written = original.managedObjectContext()->writeCopy(path); !written)
        return written.error();
    auto document = std::make_unique<MVXPersistentDocument>(_shell);
    const platform::Result<void> opened = document->configurePersistentStoreCoordinatorForURLOfTypeStoreOptions(
        QUrl::fromLocalFile(path), MVXPersistentDocument::documentType, original.storeOptions());
    if (!opened)
        return opened.error();
    // Must come before addDocument(): the folder is what makes fileURL() answer empty, and
    // addDocument() gives an untitled number only to a document with an empty URL.
    document->_untitledCopyFolder = std::move(folder);
    MVXPersistentDocument *added = addDocument(std::move(document));
    added->makeWindowControllers();
    return added;
}

void MVXDocumentController::closeAllDocuments()
{
    // Closing takes a document off the list: work on a copy.
    for (MVXPersistentDocument *document : documents())
        document->close();
}

namespace {

// The stored recent documents: absolute paths, newest first, whether their
// files are there now or not. A drive or share may be away for a while: its
// documents stay in the stored list and show again when their files are back.
QStringList storedRecentDocumentPaths()
{
    QStringList paths;
    for (const QVariant &entry : platform::UserDefaults::standard().value(MVXDocumentController::RecentDocumentsKey).toList()) {
        // An entry that is no string becomes an empty path, which is not absolute and so is
        // dropped by the next test.
        const QString path = entry.typeId() == QMetaType::QString ? entry.toString() : QString();
        if (QDir::isAbsolutePath(path))
            paths << path;
    }
    return paths;
}

} // namespace

QList<QUrl> MVXDocumentController::recentDocumentURLs() const
{
    QList<QUrl> recent;
    for (const QString &path : storedRecentDocumentPaths()) {
        // The size is tested first, so once ten are found no further file is looked up. Files that
        // are away are skipped here but stay stored.
        if (recent.size() < maxRecentDocuments && QFileInfo(path).isFile())
            recent << QUrl::fromLocalFile(path);
    }
    return recent;
}

void MVXDocumentController::noteNewRecentDocumentURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    // Made absolute because storedRecentDocumentPaths() drops relative paths, and so that the
    // comparison below finds an earlier entry of the same path.
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    QVariantList recent{path};
    // Moves a known path to the front instead of listing it twice: noting b in a, b, c stores b,
    // a, c. With ten stored, a new path pushes the oldest out. Missing files take up places too.
    for (const QString &known : storedRecentDocumentPaths())
        if (known != path && recent.size() < maxRecentDocuments)
            recent << known;
    platform::UserDefaults::standard().setValue(RecentDocumentsKey, recent);
}

int MVXDocumentController::freeUntitledNumber() const
{
    std::set<int> taken;
    // Documents with a file hold no number, so one saved under a name frees its own. With 1 and 3
    // taken the answer is 2; with none taken it is 1.
    for (const std::unique_ptr<MVXPersistentDocument> &open : _documents)
        if (open->fileURL().isEmpty())
            taken.insert(open->_untitledNumber);
    int number = 1;
    while (taken.contains(number))
        ++number;
    return number;
}

MVXPersistentDocument *MVXDocumentController::addDocument(std::unique_ptr<MVXPersistentDocument> document)
{
    document->_documentController = this;
    // Numbered before it joins the list, so that freeUntitledNumber() does not count the
    // document's own number as taken.
    if (document->fileURL().isEmpty())
        document->_untitledNumber = freeUntitledNumber();
    _documents.push_back(std::move(document));
    // The pointer stays good when the vector grows or shrinks, since the vector moves the owning
    // pointers and not the documents.
    return _documents.back().get();
}

void MVXDocumentController::removeDocument(MVXPersistentDocument *document)
{
    const auto it = std::find_if(_documents.begin(), _documents.end(),
                                 [document](const auto &open) { return open.get() == document; });
    if (it == _documents.end())
        return;
    // Ownership is taken out before the erase; erasing the filled entry would destroy the document
    // while its close() is still running.
    std::unique_ptr<MVXPersistentDocument> leaving = std::move(*it);
    _documents.erase(it);
    MVXDestroyLater(std::move(leaving));
}
