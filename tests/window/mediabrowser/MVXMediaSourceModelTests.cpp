/*
 * Builds a small folder tree on disk for each test and reads it twice over: straight from the
 * folder source, then through the tree model that takes ownership of several sources. An empty key
 * stands for the top of a source, and the key of a listed folder is passed back to read the level
 * below it. The model reads folders on demand, so its rows must be fetched before they can be
 * counted or indexed.
 */
#include "window/mediabrowser/MVXFolderMediaSource.h"
#include "window/mediabrowser/MVXMediaSourceModel.h"

#include "MediaBrowserFixtures.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList namesOf(const QList<MVXMediaObject> &objects)
{
    QStringList names;
    for (const MVXMediaObject &object : objects)
        names << object.name;
    return names;
}

QStringList namesOf(const QList<MVXMediaFolder> &folders)
{
    QStringList names;
    for (const MVXMediaFolder &folder : folders)
        names << folder.name;
    return names;
}

// Expands every node below `parent`, as a user opening each folder would;
// the number of nodes seen.
int expandAll(QAbstractItemModel &model, const QModelIndex &parent = {})
{
    // The fetch comes before the loop because rowCount covers only the rows read so far.
    if (model.canFetchMore(parent))
        model.fetchMore(parent);
    int nodes = 0;
    // A node counts as 1 plus all below it: Archive 1, Trips 1 and Alps 1 make 3 under Pictures,
    // and the two sources bring the total to 5.
    for (int row = 0; row < model.rowCount(parent); ++row)
        nodes += 1 + expandAll(model, model.index(row, 0, parent));
    return nodes;
}

// Pictures/ with images of every case, things that are no image, and
// folders with a link loop, a link to a folder and a FIFO.
class FolderSourceTest : public ::testing::Test
{
protected:
    FolderSourceTest()
    {
        QDir top(dir.path());
        for (const QString folder : {"Trips", "Trips/Alps", "Archive", ".cache"})
            top.mkpath(folder);
        // The upper-case extension must still count as an image. It is written before a.png, so
        // the expected order is not the order of creation.
        writePicture(top.filePath("b.JPG"), Qt::red);
        writePicture(top.filePath("a.png"), Qt::green);
        writePicture(top.filePath(".hidden.png"), Qt::blue);
        writePicture(top.filePath("Trips/Alps/peak.jpg"), Qt::white);
        QFile notes(top.filePath("notes.txt"));
        notes.open(QIODevice::WriteOnly);
        QFile::link(top.filePath("a.png"), top.filePath("link-to-a.png"));
        // The target is never created, so this link has an image's name but nothing to show.
        QFile::link(top.filePath("gone.png"), top.filePath("broken.png"));
        QFile::link(top.filePath("Trips"), top.filePath("link-to-Trips"));
        // Following this link would list the top folder again below Alps, and so on without a
        // natural end.
        QFile::link(top.path(), top.filePath("Trips/Alps/back-to-the-top"));
        ::mkfifo(QFile::encodeName(top.filePath("fifo.jpg")).constData(), 0600);
        ::mkfifo(QFile::encodeName(top.filePath("Trips/fifo.png")).constData(), 0600);
    }

    // Being a member, the folder exists before the constructor body fills it, and it is removed
    // with its content when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(FolderSourceTest, ListsImagesAndFoldersButNoLinkedFolderNorSpecialFile)
{
    const MVXFolderMediaSource source("Pictures", dir.path());
    EXPECT_EQ(namesOf(source.objects({})), (QStringList{"a.png", "b.JPG", "link-to-a.png"}));
    EXPECT_EQ(namesOf(source.folders({})), (QStringList{"Archive", "Trips"}));

    // Row 1 is Trips, as Archive sorts before it. value() gives a default folder when the row is
    // absent, so a short list fails an expectation instead of reading out of range.
    const QString trips = source.folders({}).value(1).key;
    EXPECT_EQ(namesOf(source.objects(trips)), QStringList{}) << "its FIFO is not listed";
    const QString alps = source.folders(trips).value(0).key;
    EXPECT_EQ(namesOf(source.folders(alps)), QStringList{}) << "the link back to the top is not followed";
    const QList<MVXMediaObject> peak = source.objects(alps);
    ASSERT_EQ(peak.size(), 1);
    EXPECT_EQ(peak.first().url, QUrl::fromLocalFile(QDir(dir.path()).filePath("Trips/Alps/peak.jpg")));
    EXPECT_EQ(peak.first().kind, MVXMediaObject::Kind::File);
}

TEST_F(FolderSourceTest, TheSourceListReadsFoldersAsTheyAreOpened)
{
    std::vector<std::unique_ptr<MVXMediaSource>> sources;
    sources.push_back(std::make_unique<MVXFolderMediaSource>("Pictures", dir.path()));
    sources.push_back(std::make_unique<CatalogueSource>(QList<MVXMediaObject>{}));
    MVXMediaSourceModel model(std::move(sources));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex pictures = model.index(0, 0);
    EXPECT_EQ(model.data(pictures).toString(), "Pictures");

    // Pictures, Archive, Trips, Alps and the catalogue: the loop ends the walk.
    EXPECT_EQ(expandAll(model), 5);
    // This has to follow expandAll: only a read can tell that the catalogue has no folders.
    EXPECT_FALSE(model.hasChildren(model.index(1, 0))) << "a catalogue without folders, once read";
    const QModelIndex trips = model.index(1, 0, pictures);
    EXPECT_EQ(model.data(model.index(0, 0, trips)).toString(), "Alps");
    EXPECT_EQ(namesOf(model.objectsAt(model.index(0, 0, trips))), QStringList{"peak.jpg"});
    EXPECT_EQ(namesOf(model.objectsAt(pictures)), (QStringList{"a.png", "b.JPG", "link-to-a.png"}));
    // The invalid index is the root above the sources, which belongs to none of them.
    EXPECT_TRUE(model.objectsAt({}).isEmpty());
}

} // namespace
