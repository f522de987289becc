#pragma once

#include "MOGenerated/MVXDocument.h"

// Announcements of the document. The first is posted synchronously on the
// default centre before each rebuild of pages and cells; the current-layout
// change goes through the notification wrapper; the model-updated and
// image-refresh announcements are queued on the default notification queue
// (posted when idle, coalesced on name and sender). Object: the document.
inline const QString MVXModelDocumentWillUpdateNotification = QStringLiteral("MVXModelDocumentWillUpdateNotification");
inline const QString MVXModelCurrentLayoutChangedNotification =
    QStringLiteral("MVXModelCurrentLayoutChangedNotification");
inline const QString MVXDocumentModelUpdatedNotification = QStringLiteral("MVXDocumentModelUpdatedNotification");
inline const QString MVXImageRefreshNotification = QStringLiteral("MVXImageRefreshNotification");
// Posted by the controllers with the document as object: images whose cells
// the user deleted (user info "imagesArray": QList<MVXImage *>), and a redraw
// after images were hidden or replaced.
inline const QString MVXImagesRemovedNotification = QStringLiteral("MVXImagesRemovedNotification");
inline const QString MVXImagesArrayKey = QStringLiteral("imagesArray");
inline const QString MVXDocumentRedrawNotification = QStringLiteral("MVXDocumentRedrawNotification");

// User defaults read when a document is made: whether images are cropped to
// fill their cells, and turned when that fits them better.
inline const QString MVXPreferencesLayoutScaleToFit = QStringLiteral("MVXPreferencesLayoutScaleToFit");
inline const QString MVXPreferencesLayoutRotateToFit = QStringLiteral("MVXPreferencesLayoutRotateToFit");

// The root of a print document: its print settings and its sections.
class MVXDocument : public gen::MVXDocument
{
public:
    using gen::MVXDocument::MVXDocument;
};
