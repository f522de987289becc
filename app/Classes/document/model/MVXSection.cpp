#include "MVXSection.h"

#include "document/model/MVXBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXModelUndo.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/Assert.h"
#include "platform/NotificationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

namespace {

// Where an object goes in an ordered list of `count` members: at `index`
// inside the list, at the end otherwise.
qsizetype insertionPosition(qsizetype index, qsizetype count)
{
    return index >= 0 && index < count ? index : count;
}

} // namespace

void MVXSection::setLayout(MVXLayout *layout)
{
    MVXLayout *const old = this->layout();
    if (layout && layout == old)
        return;
    store::ManagedObjectContext *context = managedObjectContext();
    FOLVIO_CHECK(!layout || layout->managedObjectContext() == context,
                 "a section's layout must belong to the section's context", return);
    // Deleting the old layout lets go of the link too: one announcement
    // from the old layout to the new one around both.
    willChangeValueForKey(gen::MVXSectionRelationships::layout);
    if (old && context)
        context->deleteObject(old);
    gen::MVXSection::setLayout(layout);
    didChangeValueForKey(gen::MVXSectionRelationships::layout);
    MVXModelUndo::setActionName(this, "changing Layout");
}

void MVXSection::setShowFilenamesValue(bool value)
{
    gen::MVXSection::setShowFilenamesValue(value);
    sendMetaNotification();
}

void MVXSection::setShowCreationDatesValue(bool value)
{
    gen::MVXSection::setShowCreationDatesValue(value);
    sendMetaNotification();
}

void MVXSection::sendMetaNotification()
{
    QStringList meta;
    if (showCreationDatesValue())
        meta << MVXMetaCreationDateValue;
    if (showFilenamesValue())
        meta << MVXMetaFilenameValue;
    MVXNotificationWrapper::instance()->sendNotificationObjectUserInfo(MVXModelSectionShowMetaNotification, this,
                                                                       {{MVXMetaArrayKey, meta}});
}

void MVXSection::addImageAtIndex(MVXImage *image, qsizetype index)
{
    addImagesAtIndex({image}, index);
}

void MVXSection::addImagesAtIndex(const QList<MVXImage *> &images, qsizetype index)
{
    store::ToManyProxy<MVXImage> members = imagesSet();
    qsizetype position = insertionPosition(index, members.size());
    for (MVXImage *image : images) {
        FOLVIO_ASSERT(image, continue);
        members.insert(position, image);
        // A member already in the list stays where it was.
        if (members.at(position) == image)
            ++position;
    }
    sendImagesChanged();
}

void MVXSection::removeImage(MVXImage *image)
{
    imagesSet().remove(image);
    sendImagesChanged();
}

void MVXSection::sendImagesChanged()
{
    MVXModelUndo::registerUndo(this, [this] { sendImagesChanged(); });
    platform::NotificationQueue::defaultQueue().enqueue(MVXImageRefreshNotification, document());
}

void MVXSection::addPageAtIndex(MVXPage *page, qsizetype index)
{
    FOLVIO_ASSERT(page, return);
    store::ToManyProxy<MVXPage> members = pagesSet();
    members.insert(insertionPosition(index, members.size()), page);
}

void MVXSection::removePage(MVXPage *page)
{
    pagesSet().remove(page);
}

MVXCellBorderSettings MVXSection::borderSettings() const
{
    MVXCellBorderSettings settings;
    if (const MVXBorderSettings *entity = border())
        settings.readFromBorderSettings(*entity);
    return settings;
}

void MVXSection::setBorderSettings(const MVXCellBorderSettings &settings)
{
    store::ManagedObjectContext *context = managedObjectContext();
    // Undo writes the values back through here, so that undo and redo
    // announce the change too. Without a border entity the context's undo
    // takes the new one away.
    const MVXCellBorderSettings old = borderSettings();
    MVXBorderSettings *entity = border();
    if (!entity) {
        entity = MVXBorderSettings::insertInManagedObjectContext(context);
        FOLVIO_CHECK(entity, "a section's border needs the section's context", return);
        setBorder(entity);
    }
    MVXModelUndo::registerUndo(this, [this, old] { setBorderSettings(old); });
    {
        const store::UndoRegistrationBlocker blocker(context);
        settings.writeToBorderSettings(*entity);
    }
    MVXNotificationWrapper::instance()->sendNotificationObject(MVXBorderSettingsChanged, this);
}
