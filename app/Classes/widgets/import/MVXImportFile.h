#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

// A file being imported, opened once for its pages: a PDF document (a file
// whose extension is "pdf" in any letter case) or the image source of a
// bitmap file, whose frames are its pages. Pages are numbered from 0.
//
// Files come from drops and dialogs: MVXPDFDocument and MVXImageSource open
// regular files only (a FIFO never blocks) and keep their pixel and
// allocation caps. A file that cannot be read has no pages.
//
// Made on any thread. pageCount() and pageTitle() answer on any thread at any
// time; properties() and image() are asked on one thread at a time, which may
// change between calls (the pickers hand the file to their worker).
class MVXImportFile
{
public:
    static std::unique_ptr<MVXImportFile> open(const QUrl &url);

    virtual ~MVXImportFile() = default;

    virtual quint64 pageCount() const = 0;
    // The PDF page's label; the page's number counted from 1 ("1", "2", …)
    // for a frame and for a PDF page without a label. Outside text: show it
    // as plain text.
    virtual QString pageTitle(quint64 index) const = 0;
    // The page's properties (MVXImageProperties.h); empty when they cannot be read.
    virtual QVariantMap properties(quint64 index) = 0;
    // The page reduced to fit into `size`, keeping its aspect (a frame is
    // never enlarged; a PDF page is rendered at that size); null when the
    // page cannot be made.
    virtual QImage image(quint64 index, QSize size) = 0;
};
