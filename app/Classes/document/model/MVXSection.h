#pragma once

#include "MOGenerated/MVXSection.h"
#include "document/model/MVXCellBorderSettings.h"

#include <QList>
#include <QString>

class MVXImage;
class MVXLayout;
class MVXPage;

// Which meta texts (file name, creation date) the pages of a section show:
// posted through the notification wrapper with the section as object and
// {MVXMetaArrayKey: QStringList}, creation date first.
inline const QString MVXModelSectionShowMetaNotification = QStringLiteral("MVXModelSectionShowMetaNotification");
inline const QString MVXMetaArrayKey = QStringLiteral("MVXMetaArrayKey");
inline const QString MVXMetaCreationDateValue = QStringLiteral("MVXMetaCreationDateValue");
inline const QString MVXMetaFilenameValue = QStringLiteral("MVXMetaFilenameValue");
// The section-wide border settings changed; posted through the notification
// wrapper with the section as object. The document rebuilds on it.
inline const QString MVXBorderSettingsChanged = QStringLiteral("MVXBorderSettingsChanged");

// A run of pages with their images and the layout that places them.
//
// Positions of the ordered relationships: an index inside the list inserts
// there, an index at or past the end, or negative (none), appends.
// GUI thread only, like the whole model.
class MVXSection : public gen::MVXSection
{
public:
    using gen::MVXSection::MVXSection;

    // Replaces the layout: the current one is deleted, `layout` (an object of
    // this section's context, or nullptr) takes its place. Observers of
    // "layout" hear one change from the old layout to the new one; undo
    // ("changing Layout") brings the old layout back. Setting the layout that
    // is already set does nothing.
    void setLayout(MVXLayout *layout);

    // Store the flag and announce the meta texts (sendMetaNotification).
    void setShowFilenamesValue(bool value);
    void setShowCreationDatesValue(bool value);
    // Posts MVXModelSectionShowMetaNotification, also when nothing changed.
    void sendMetaNotification();

    // Insert images at `index` (keeping the array's order) and announce the
    // change of images (sendImagesChanged).
    void addImageAtIndex(MVXImage *image, qsizetype index);
    void addImagesAtIndex(const QList<MVXImage *> &images, qsizetype index);
    void removeImage(MVXImage *image);
    // Queues MVXImageRefreshNotification with the section's document (posted
    // when idle, coalesced) and registers itself with undo so that undo and
    // redo announce again.
    void sendImagesChanged();

    // Insert and remove pages without announcement; a removed page stays in
    // the context (deleting it is the caller's business).
    void addPageAtIndex(MVXPage *page, qsizetype index);
    void removePage(MVXPage *page);

    // The section's border settings, or the defaults when it has none (reading
    // creates nothing). The value is a copy: edits count once written back.
    MVXCellBorderSettings borderSettings() const;
    // Writes `settings` into the section's border entity (made on first use)
    // and posts MVXBorderSettingsChanged; undo and redo write and post again.
    void setBorderSettings(const MVXCellBorderSettings &settings);
};
