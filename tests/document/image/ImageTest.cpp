/*
 * Gives the image tests a store context with an undo manager, makes documents and images in it,
 * and runs the event loop until decoded images have arrived. Tests insert images through
 * insertOne() or insertInDocument(), change them in inStep(), and call settle() before they judge
 * bitmaps or replace the context. saveAndReopen() swaps the context for one read from disk, so
 * object pointers taken before it have to be fetched again.
 */
#include "ImageTest.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXSection.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoGroup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

ImageTest::ImageTest() : _context(std::make_unique<store::ManagedObjectContext>(gen::documentModel()))
{
    _undo.setGroupsByEvent(false);
    _context->setUndoManager(&_undo);
    observe();
}

ImageTest::~ImageTest()
{
    // The observer goes first, so that what the flush still posts no longer reaches the counting
    // callbacks.
    platform::NotificationCenter::defaultCenter().removeObserver(&_observer);
    platform::NotificationQueue::defaultQueue().flush();
}

void ImageTest::observe()
{
    for (const QString &name : {MVXImageLoadedNotification, MVXImageRefreshNotification,
                                MVXImageInfoRefreshNotification, MVXDocumentRedrawNotification}) {
        // The null sender counts a notification whatever object posts it. The name is captured by
        // value because the loop variable is gone when the callback runs.
        platform::NotificationCenter::defaultCenter().addObserver(
            &_observer, name, nullptr, [this, name](const platform::Notification &) { ++_posted[name]; });
    }
}

void ImageTest::saveAndReopen(const QString &file)
{
    const QString target = path(file);
    auto saved = _context->saveAs(target);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().toString());
    // The recorded steps concern objects of the old context, so they are dropped before it is
    // destroyed.
    _undo.removeAllActions();
    _context.reset();
    auto opened = store::ManagedObjectContext::open(gen::documentModel(), target,
                                                    store::ManagedObjectContext::OpenMode::ReadWrite);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().toString());
    _context = std::move(opened.value());
    _context->setUndoManager(&_undo);
}

MVXDocument *ImageTest::document()
{
    const QList<MVXDocument *> documents = _context->fetch<MVXDocument>();
    if (!documents.isEmpty())
        return documents.first();
    MVXDocument *made = MVXDocument::insertInManagedObjectContext(_context.get());
    // Posts and drops what making the document left behind, so the undo stack starts empty. A
    // first call in the middle of a test therefore also drops the steps made before it.
    platform::NotificationQueue::defaultQueue().flush();
    _undo.removeAllActions();
    return made;
}

MVXSection *ImageTest::section()
{
    const QList<MVXSection *> sections = document()->sections();
    return sections.isEmpty() ? nullptr : sections.first();
}

QList<MVXImage *> ImageTest::insert(const QString &file, std::optional<MVXImportedImage::IndexSet> pages,
                                    const QString &profile)
{
    MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(path(file)));
    candidate.setIndexSet(pages);
    // A profile is assigned page by page, so without explicit pages it is ignored.
    if (!profile.isEmpty() && pages) {
        for (const quint32 index : *pages)
            candidate.assignProfilePathForIndex(profile, index);
    }
    return MVXImage::insertImageInManagedObject(&candidate, anchor());
}

store::ManagedObject *ImageTest::anchor()
{
    // Any object of the context will do: the images go into its context.
    const QList<MVXSection *> sections = _context->fetch<MVXSection>();
    return sections.isEmpty() ? MVXSection::insertInManagedObjectContext(_context.get()) : sections.first();
}

MVXImage *ImageTest::insertOne(const QString &file)
{
    const QList<MVXImage *> images = insert(file);
    EXPECT_EQ(images.size(), 1) << qPrintable(file);
    return images.size() == 1 ? images.first() : nullptr;
}

MVXImage *ImageTest::insertInDocument(const QString &file)
{
    // section() comes first because making the document clears the undo stack, which would
    // otherwise lose the steps of the insertion.
    MVXSection *owner = section();
    MVXImage *image = insertOne(file);
    if (image && owner)
        owner->addImageAtIndex(image, -1);
    return image;
}

void ImageTest::inStep(const std::function<void()> &change)
{
    const platform::UndoGroup step(&_undo);
    change();
}

bool ImageTest::waitFor(const std::function<bool()> &condition)
{
    // Decoded images come back as events posted to this thread: wait for events, not for time.
    // The timer only wakes the loop once the deadline has passed.
    QDeadlineTimer deadline(60 * 1000);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(int(deadline.remainingTime()));
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

QImage ImageTest::drawn(MVXImage *image, const QSizeF &size)
{
    image->imageRefForSize(size);
    settle(image);
    return image->imageRefForSize(size);
}

bool ImageTest::settle(MVXImage *image)
{
    const bool done = waitFor([image] { return !image->isLoading(); });
    // The wait ends as soon as isLoading() turns false. One more pass handles events still
    // waiting, and the flush then posts the notifications queued until now.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    platform::NotificationQueue::defaultQueue().flush();
    return done;
}
