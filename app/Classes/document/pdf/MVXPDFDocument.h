#pragma once

#include "document/pdf/MVXPDFPage.h"

#include "platform/Error.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <cstddef>
#include <memory>
#include <optional>

class QPdfDocument;

// Keys of the document attributes that go into every page's properties, each
// present only when the file states it. Dates are QDateTime, the rest QString.
inline const QString MVXPDFDocumentTitleAttribute = QStringLiteral("Title");
inline const QString MVXPDFDocumentAuthorAttribute = QStringLiteral("Author");
inline const QString MVXPDFDocumentSubjectAttribute = QStringLiteral("Subject");
inline const QString MVXPDFDocumentKeywordsAttribute = QStringLiteral("Keywords");
inline const QString MVXPDFDocumentCreatorAttribute = QStringLiteral("Creator");
inline const QString MVXPDFDocumentProducerAttribute = QStringLiteral("Producer");
inline const QString MVXPDFDocumentCreationDateAttribute = QStringLiteral("CreationDate");
inline const QString MVXPDFDocumentModificationDateAttribute = QStringLiteral("ModDate");

// A PDF file opened for its pages. QtPdf renders them; the page boxes, the
// rotations, the page labels and the page tree's media box are read once, when
// the file is opened, with qpdf (QtPdf does not show them).
//
// Opening never fails outright: a file that cannot be opened (missing, not a
// regular file, not a PDF, damaged beyond repair, locked by a password) gives a
// document with no pages, and openError() says why. Only regular files are
// opened, so a FIFO or a device named by a document never blocks or is read.
// QtPdf only loads a file that qpdf reads whole and whose every page holds at
// most kMaxPageContentBytes of drawing instructions: a page tree that loops,
// or a small file whose content inflates to gigabytes, is refused at once.
//
// Made on any thread; afterwards any thread may ask for pages, also at once.
class MVXPDFDocument final
{
public:
    explicit MVXPDFDocument(const QUrl &url);
    ~MVXPDFDocument();
    MVXPDFDocument(const MVXPDFDocument &) = delete;
    MVXPDFDocument &operator=(const MVXPDFDocument &) = delete;

    // Error codes of openError(), domain "folvio.pdf".
    enum OpenError { NotLocalFile = 1, CannotOpen, NotRegularFile, NotPDF, TooLarge };

    // What one page's content streams and forms may hold decoded: far more
    // than any drawing placed on a print, far less than a content bomb.
    static constexpr std::size_t kMaxPageContentBytes = std::size_t(64) * 1024 * 1024;

    // Why the file has no pages; none when it opened.
    const std::optional<platform::Error> &openError() const { return _openError; }

    quint64 pageCount() const { return quint64(_geometries.size()); }

    // A new page wrapper for the page at `index`, which the caller owns; null
    // when the index is not below pageCount().
    std::unique_ptr<MVXPDFPage> pageAtIndex(quint64 index) const;

    // The upper-right corner of the media box that the root of the page tree
    // gives, as pixel width and height (MVXImageProperties.h); empty when it
    // gives none of four numbers. A media box of the pages alone is not seen.
    QVariantMap propertiesForDocument() const { return _documentProperties; }

private:
    void open(const QString &path);

    std::shared_ptr<QPdfDocument> _pdf;
    QList<MVXPDFPage::Geometry> _geometries;
    QStringList _labels; // one per page, or empty when the document has none
    QVariantMap _attributes;
    QVariantMap _documentProperties;
    std::optional<platform::Error> _openError;
};
