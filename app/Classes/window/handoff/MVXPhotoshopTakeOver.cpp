/*
 * Turns newly handed-over paths into import candidates and gives them to the document in a single
 * call, in the order they came. The constructor and the notification both lead to
 * addImageFromPSPlugIn(). Since the count of taken paths lives in the shared hand-off, a call that
 * finds nothing new returns early.
 */
#include "window/handoff/MVXPhotoshopTakeOver.h"

#include "document/image/MVXImportedImage.h"
#include "document/model/MVXDocument.h"
#include "window/handoff/MVXPhotoshopHandoff.h"

#include "platform/NotificationCenter.h"

#include <QPointF>
#include <QUrl>

MVXPhotoshopTakeOver::MVXPhotoshopTakeOver(MVXDocument *document, CurrentPage currentPage,
                                           MVXPhotoshopHandoff &handoff, QObject *parent)
    : QObject(parent), _document(document), _currentPage(std::move(currentPage)), _handoff(handoff)
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, MVXPhotoshopHandoff::notificationName, nullptr,
        [this](const platform::Notification &) { addImageFromPSPlugIn(); });
    addImageFromPSPlugIn();
}

MVXPhotoshopTakeOver::~MVXPhotoshopTakeOver()
{
    // The registered function holds a pointer to this object, so it must not stay registered after
    // the object is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MVXPhotoshopTakeOver::addImageFromPSPlugIn()
{
    const MVXPhotoshopHandoff::Taken taken = _handoff.takeNew();
    if (taken.paths.isEmpty() || !_document)
        return;
    QList<MVXImportedImage> candidates;
    for (const QString &path : taken.paths) {
        MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
        candidate.setIndexSet(MVXImportedImage::IndexSet{0});
        candidates.append(candidate);
    }
    // If three files were taken before, the new ones go in at image index 3.
    _document->addImagesToPageAtImageIndexMousePosition(candidates, _currentPage ? _currentPage() : nullptr,
                                                        quint64(taken.previouslyTaken), QPointF());
}
