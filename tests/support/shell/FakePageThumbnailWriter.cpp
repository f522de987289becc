/*
 * Stores a blank white preview for each page, sized by save number and page index: the first save
 * gives page 0 an image of 17 × 16.
 */
#include "FakePageThumbnailWriter.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/persistence/MVXPersistentDocument.h"

#include <QImage>

void FakePageThumbnailWriter::savePageThumbnails()
{
    // Counted before the root is looked up, so a save without one counts too.
    ++_saves;
    _undoRegistrationWasEnabled = _document.undoManager()->isUndoRegistrationEnabled();
    MVXDocument *root = _document.document();
    if (!root)
        return;
    const QList<MVXPage *> pages = root->pages();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QImage thumbnail(previewSize(_saves, int(i)), QImage::Format_RGB32);
        thumbnail.fill(Qt::white);
        storePageThumbnail(pages.at(i), thumbnail);
    }
}
