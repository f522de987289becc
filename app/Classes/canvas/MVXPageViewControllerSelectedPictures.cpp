// The page's commands for the pictures of its selected cells and for its place
// among the document's pages.
#include "canvas/MVXPageViewController.h"

#include "canvas/MVXDocumentViewDelegate.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXPage.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoGroup.h"

bool MVXPageViewController::canAddOrDeletePage() const
{
    const qsizetype index = _delegate->indexOfPage(this);
    return index >= 0 && _delegate->canAddOrDeletePageAtIndex(index);
}

void MVXPageViewController::hideSelectedCells()
{
    const QList<MVXImage *> images = selectedImages();
    if (images.isEmpty() || !_document)
        return;
    // The document's refresh belongs to the same step.
    const platform::UndoGroup step(MVXModelUndo::undoManager(_page.data()));
    for (MVXImage *image : images)
        image->setIsHidden(true);
    MVXModelUndo::setActionName(_page.data(), "Hide Images");
    environment().notificationCenter->post(MVXDocumentRedrawNotification, _document);
}
