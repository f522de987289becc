#pragma once

#include "document/image/MVXImportedImage.h"

#include "platform/UndoManager.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class MVXDocument;
class MVXImage;
class MVXSection;
namespace store {
class ManagedObject;
class ManagedObjectContext;
}

// A context of the document model with an undo manager whose steps the test
// makes (inStep), a temporary folder for image files, and counts of the image
// notifications posted on the default centre. The document is made on first
// use; images made by insert() belong to no section until added to one.
class ImageTest : public ::testing::Test
{
protected:
    ImageTest();
    ~ImageTest() override;

    QString path(const QString &name) const { return _dir.filePath(name); }
    static QUrl fileURL(const QString &path) { return QUrl::fromLocalFile(path); }

    store::ManagedObjectContext &context() { return *_context; }
    // Saves the context to `file`, then opens that file in its place (the
    // images are fetched anew; the document, if any, too).
    void saveAndReopen(const QString &file);

    // An object of the context for insertImageInManagedObject: a section of
    // no document (made on first use, or the first section there is).
    store::ManagedObject *anchor();

    // The document (made on first use) and its section.
    MVXDocument *document();
    MVXSection *section();

    // The images insertImageInManagedObject makes of the file for `pages`.
    QList<MVXImage *> insert(const QString &file, std::optional<MVXImportedImage::IndexSet> pages = std::nullopt,
                             const QString &profile = QString());
    // One image of page 0, expected to be made; nullptr otherwise.
    MVXImage *insertOne(const QString &file);
    // insertOne(), added to the document's section.
    MVXImage *insertInDocument(const QString &file);

    void inStep(const std::function<void()> &change);

    // Runs the event loop until `condition` holds; false when it still does
    // not after a generous deadline (a hang, not a measure of speed).
    static bool waitFor(const std::function<bool()> &condition);
    // Waits until the image's decodes have been handed over and posts what
    // the default notification queue holds.
    static bool settle(MVXImage *image);
    // The display bitmap of `image` for drawing at `size`, as a view gets it
    // once the decode its first request starts (if it needs one) is in.
    static QImage drawn(MVXImage *image, const QSizeF &size);

    // How often a notification of that name was posted since the last reset.
    int posted(const QString &name) const { return _posted.value(name); }
    void resetPosted() { _posted.clear(); }

    QTemporaryDir _dir;
    platform::UndoManager _undo;

private:
    void observe();

    std::unique_ptr<store::ManagedObjectContext> _context;
    QObject _observer;
    QHash<QString, int> _posted;
};
