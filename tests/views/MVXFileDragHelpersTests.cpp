/*
 * Checks a filter that keeps only the paths of existing files, and a store that ties a dragged
 * object to the mime data of one drag. The first test builds real files, folders and links in a
 * temporary directory and tries them singly, then as lists. The second takes one entry through
 * set, replace and clear, then destroys either side of the pair to show that the entry goes with
 * it.
 */
#include "views/MVXFileDragHelpers.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

TEST(MVXFileDragHelpers, KeepsExistingFilesOnlyInTheirOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("a.jpg");
    const QString other = dir.filePath("b.png");
    for (const QString &path : {file, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath("folder");
    const QString package = dir.filePath("Album.photoslibrary");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(package));
    const QString link = dir.filePath("link.jpg");
    ASSERT_TRUE(QFile::link(file, link));
    const QString broken = dir.filePath("broken.jpg");
    // The target is never created, so a directory entry exists here while following it leads
    // nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath("missing.jpg"), broken));

    struct Case
    {
        const char *name;
        QString path;
        bool expected;
    } const cases[] = {
        {"file", file, true},         {"folder", folder, false},       {"package", package, false},
        {"link to a file", link, true}, {"broken link", broken, false}, {"empty string", QString(), false},
        {"missing", dir.filePath("nothing.jpg"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXIsExistingFile(c.path), c.expected);
    }

    EXPECT_EQ(MVXExistingFilePaths(QStringList{file, folder, other}), (QStringList{file, other}));
    // Duplicates are not merged: each path is judged by itself.
    EXPECT_EQ(MVXExistingFilePaths(QStringList{file, file}), (QStringList{file, file}));
    EXPECT_EQ(MVXExistingFilePaths(QStringList{}), QStringList{});
    // No list at all stays distinct from an empty one: nullopt is passed through.
    EXPECT_EQ(MVXExistingFilePaths(std::nullopt), std::nullopt);
}

TEST(MVXFileDragHelpers, TheDraggedObjectBelongsToOneDragAndLeavesWithIt)
{
    auto first = std::make_unique<QMimeData>();
    QMimeData second;
    QObject image;
    QObject replacement;

    MVXSetDraggedImageForDraggingInfo(first.get(), &image);
    EXPECT_EQ(MVXDraggedImageForDraggingInfo(first.get()), &image);
    EXPECT_EQ(MVXDraggedImageForDraggingInfo(&second), nullptr);
    MVXSetDraggedImageForDraggingInfo(first.get(), &replacement);
    EXPECT_EQ(MVXDraggedImageForDraggingInfo(first.get()), &replacement);
    MVXClearDraggedImageForDraggingInfo(first.get());
    EXPECT_EQ(MVXDraggedImageForDraggingInfo(first.get()), nullptr);

    // Data that goes takes its entry along: a later drag whose data happens
    // to live at the same address finds nothing.
    MVXSetDraggedImageForDraggingInfo(first.get(), &image);
    // Kept only as a lookup key. The object is destroyed before the lookup, which therefore must
    // not dereference the pointer.
    const QMimeData *gone = first.get();
    first.reset();
    EXPECT_EQ(MVXDraggedImageForDraggingInfo(gone), nullptr);

    // So does a stored object that goes first.
    {
        QObject temporary;
        MVXSetDraggedImageForDraggingInfo(&second, &temporary);
    }
    EXPECT_EQ(MVXDraggedImageForDraggingInfo(&second), nullptr);
}
