#pragma once

class MVXPage;
class QImage;

// What the persistent document needs of the canvas controller of its window:
// a JPEG preview of every page as it is, in the store before each save (the
// thumbnailer shows them without laying the document out).
class MVXPageThumbnailWriter
{
public:
    virtual ~MVXPageThumbnailWriter() = default;

    // Stores the thumbnail of every page of the document, in page order, as
    // the page's preview (storePageThumbnail); a page unchanged since the
    // last save keeps the preview stored then, which shows it as it is. Runs
    // on the GUI thread right before the store is written, with undo
    // registration off.
    virtual void savePageThumbnails() = 0;

    // Encodes `thumbnail` as JPEG (Qt's default quality) and stores it as the
    // preview of `page`. False, storing nothing, for a null image or when the
    // encoding fails.
    static bool storePageThumbnail(MVXPage *page, const QImage &thumbnail);
};
