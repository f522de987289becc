#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace store {
class ManagedObjectContext;
class ManagedObject;
}

// The error domain of the thumbnailer and the documents it reads.
inline const QString MVXThumbnailerErrorDomain = QStringLiteral("folvio.thumbnailer");

// A Folvio document as the thumbnailer sees it: opened read-only through the
// store (never migrated, never written, nothing left beside the file), and
// only its stored page previews read, in section and page order.
class MVXQVFolvioDocument
{
public:
    ~MVXQVFolvioDocument();
    MVXQVFolvioDocument(MVXQVFolvioDocument &&) noexcept;

    // Opens the document at `path`; an error for anything that is not a
    // regular file holding a readable Folvio document.
    static platform::Result<MVXQVFolvioDocument> open(const QString &path);

    // The stored previews (JPEG data) of every page that has one.
    QList<QByteArray> previewData() const;
    // One image per page whose preview decodes, in order.
    QList<QImage> previewImages() const;
    // The image of the first page that has a preview; nullopt when there is
    // none or it does not decode.
    std::optional<QImage> thumbnail() const;

    // Decodes stored preview data: JPEG only, with a cap on its size.
    static std::optional<QImage> decodePreview(const QByteArray &jpeg);

private:
    explicit MVXQVFolvioDocument(std::unique_ptr<store::ManagedObjectContext> context);

    std::unique_ptr<store::ManagedObjectContext> _context;
    store::ManagedObject *_document = nullptr;
};
