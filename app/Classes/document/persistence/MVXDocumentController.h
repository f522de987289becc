#pragma once

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class MVXDocumentShell;
class MVXPersistentDocument;

// The application's documents: makes new ones, opens files (a file that is
// already open gives its open document), keeps them while they are open and
// lets them go when they close. Knows the one document type, Folvio documents
// with the extension ".folvio". Saving and closing are the documents' own
// commands (MVXPersistentDocument::saveDocument, saveDocumentAs, close).
//
// The application makes one; it owns its documents. GUI thread only.
class MVXDocumentController
{
public:
    // `shell` makes the documents' windows; it must outlive the controller.
    explicit MVXDocumentController(MVXDocumentShell &shell);
    // Closes the documents that are still open.
    ~MVXDocumentController();
    MVXDocumentController(const MVXDocumentController &) = delete;
    MVXDocumentController &operator=(const MVXDocumentController &) = delete;

    // The document type of the file at `url`, by its extension (in any case);
    // MVXPersistentDocument::UnknownType for any other file.
    static platform::Result<QString> typeForContentsOfURL(const QUrl &url);

    // The open documents, oldest first.
    QList<MVXPersistentDocument *> documents() const;
    // The open document of the file at `url` (the same file by any path:
    // device and inode decide), or nullptr.
    MVXPersistentDocument *documentForURL(const QUrl &url) const;

    // A new document without a file, its window chosen and shown.
    MVXPersistentDocument *newDocument();
    // The document of the file at `url` with its window shown: the open one
    // (its windows brought to the front), else the file opened and its window
    // chosen. On error (not a document file, damaged, written by a newer
    // version, unreadable, open for writing elsewhere) nothing is opened and
    // the file is left as it was. Links to missing objects in the file are
    // left out and listed to the user in an alert; the document then counts
    // as edited and the file changes only when the user saves it.
    platform::Result<MVXPersistentDocument *> openDocumentWithContentsOfURL(const QUrl &url);
    // A new untitled document with the content of `original` (unsaved changes
    // included), its window shown; `original` stays as it is. On error
    // nothing is made.
    platform::Result<MVXPersistentDocument *> duplicateDocument(MVXPersistentDocument &original);
    // Closes every open document.
    void closeAllDocuments();

    // The documents opened or saved last, newest first, at most
    // maxRecentDocuments, kept in the settings (RecentDocumentsKey). The
    // settings file may have been edited: only absolute paths of files that
    // exist now are answered, as local file URLs.
    QList<QUrl> recentDocumentURLs() const;
    // Puts the local file of `url` first in the recent documents; other URLs are ignored.
    void noteNewRecentDocumentURL(const QUrl &url);

    static inline const QString RecentDocumentsKey = QStringLiteral("MVXRecentDocuments");
    static constexpr qsizetype maxRecentDocuments = 10;

private:
    friend class MVXPersistentDocument;

    MVXPersistentDocument *addDocument(std::unique_ptr<MVXPersistentDocument> document);
    // The lowest number that no open untitled document holds.
    int freeUntitledNumber() const;
    // A closing document leaves; it is destroyed once control is back in the
    // event loop, since it may be closing from within one of its windows.
    void removeDocument(MVXPersistentDocument *document);

    MVXDocumentShell &_shell;
    std::vector<std::unique_ptr<MVXPersistentDocument>> _documents;
};
