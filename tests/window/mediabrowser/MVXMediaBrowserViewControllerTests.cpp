/*
 * Tests the media browser pane from the data it announces to the pixels it draws. A selection is
 * turned into a map with a URL and image metadata, which the pane posts for its document; the
 * fixture records these maps. Pictures of one plain colour each are written to a temporary folder,
 * so a thumbnail can be recognised by the colour at its centre. Thumbnails and folder changes
 * arrive through the event loop, so the tests wait for a state with a time limit before they look
 * at it.
 */
#include "editing/MVXMediaBrowserNotifications.h"
#include "window/mediabrowser/MVXFolderMediaSource.h"
#include "window/mediabrowser/MVXMediaBrowserViewController.h"
#include "window/mediabrowser/MVXMediaObjectModel.h"

#include "document/image/MVXImageProperties.h"

#include "MediaBrowserFixtures.h"
#include "platform/NotificationCenter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Calls the function that builds the announced map directly, without a pane, once for each kind of
// object.
TEST(MVXMediaBrowserSelectionTest, TellsWhatIsKnownOfTheSelectedImage)
{
    QTemporaryDir dir;
    const QString photo = writePicture(QDir(dir.path()).filePath("photo.png"), Qt::red, QSize(64, 48));
    const QString exported = writePicture(QDir(dir.path()).filePath("exported.png"), Qt::green, QSize(30, 20));
    // Text under a picture's extension, so the file must be refused for its content and not for
    // its name.
    const QString text = QDir(dir.path()).filePath("notes.png");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no picture");
    notes.close();

    const MVXMediaObject missing = CatalogueSource::image("L1", QDir(dir.path()).filePath("gone.jpg"));
    const MVXMediaObject present = CatalogueSource::image("L2", exported);
    // The picture file is still there, so the empty result expected below is due to the cleared
    // URL alone.
    MVXMediaObject withoutURL = present;
    withoutURL.url = QUrl();
    const auto file = [](const QString &path) {
        return MVXMediaObject{MVXMediaObject::Kind::File, "", QUrl::fromLocalFile(path), {}, {}, {}};
    };
    struct Row
    {
        const char *name;
        std::optional<MVXMediaObject> object;
        // Pixel size expected under MVXMetaDictKey; or, for an invalid one,
        // the object's own metadata; no URL: no user info at all.
        QSize pixels;
        QUrl url;
    };
    // An empty QSize here is -1 by -1 and so invalid, which sends the row to the metadata
    // comparison. The catalogue image with its file keeps its catalogue URL, while the size 30 by
    // 20 is read from exported.png.
    const Row rows[] = {
        {"nothingSelected", std::nullopt, {}, {}},
        {"aPlainFile", file(photo), QSize(64, 48), QUrl::fromLocalFile(photo)},
        {"aFileThatIsNoImage", file(text), {}, {}},
        {"aCatalogueImageWhoseFileIsGone", missing, QSize(), missing.url},
        {"aCatalogueImageWithItsFile", present, QSize(30, 20), present.url},
        {"aCatalogueImageWithoutURL", withoutURL, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Null stands for no selection; otherwise the pointer leads into the row, which outlives
        // the call.
        const QVariantMap info = MVXMediaBrowserViewController::selectionUserInfo(row.object ? &*row.object : nullptr);
        if (!row.url.isValid()) {
            EXPECT_TRUE(info.isEmpty());
            continue;
        }
        EXPECT_EQ(info.value(MVXURLKey).toUrl(), row.url);
        const QVariantMap meta = info.value(MVXMetaDictKey).toMap();
        if (row.pixels.isValid()) {
            EXPECT_EQ(meta.value(kMVXImagePropertyPixelWidth).toInt(), row.pixels.width());
            EXPECT_EQ(meta.value(kMVXImagePropertyPixelHeight).toInt(), row.pixels.height());
        } else {
            // The object is set here: the row without one has no valid URL and was left above.
            EXPECT_EQ(meta, row.object->metadata);
        }
    }
}

// The pane on a folder of six pictures of six colours, shown.
class MediaBrowserPaneTest : public ::testing::Test
{
protected:
    // The pictures are written before the folder source is made, so the pane finds all six when it
    // first lists the folder.
    MediaBrowserPaneTest()
    {
        for (int i = 0; i < 6; ++i)
            writePicture(QDir(dir.path()).filePath(QString("picture%1.png").arg(i)), colours[i], QSize(150, 100));
        // Filled by push_back because unique_ptr cannot be copied out of an initializer list. The
        // order matters: the tests select the folder as row 0 and the catalogue as row 1.
        std::vector<std::unique_ptr<MVXMediaSource>> sources;
        sources.push_back(std::make_unique<MVXFolderMediaSource>("Pictures", dir.path()));
        sources.push_back(std::make_unique<CatalogueSource>(QList<MVXMediaObject>{
            CatalogueSource::image("L1", QDir(dir.path()).filePath("picture0.png"))}));
        pane = std::make_unique<MVXMediaBrowserViewController>(std::move(sources));
        pane->setDocument(&document);
        pane->resize(340, 620);
        pane->show();
        // Registered after the pane is shown, so the list holds only what is announced from here
        // on. Only notifications posted for this document are recorded.
        platform::NotificationCenter::defaultCenter().addObserver(
            &document, MVXImageBrowserObjectSelectedNotification, &document,
            [this](const platform::Notification &notification) { selections << notification.userInfo; });
    }

    // Gives the point in the pane's coordinates, as a shot of the whole pane needs. With an item
    // top at 10 and a thumbnail side of 100, the point lies at 60 in the viewport before it is
    // mapped.
    QPoint centreOfThumbnail(int row) const
    {
        QListView *grid = pane->imageGrid();
        const QRect item = grid->visualRect(grid->model()->index(row, 0));
        // The thumbnail's square sits at the top of its item, centred.
        const int side = MVXMediaObjectModel::kThumbnailSize;
        return grid->viewport()->mapTo(pane.get(), QPoint(item.center().x(), item.top() + side / 2));
    }

    // The index matches the file number, and by name order also the row in the grid.
    const QColor colours[6] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};
    QTemporaryDir dir;
    // Declared before the pane and so destroyed after it, since the pane holds its address; the
    // same order keeps the folder until the pane is gone.
    QObject document;
    std::unique_ptr<MVXMediaBrowserViewController> pane;
    QList<QVariantMap> selections;
};

TEST_F(MediaBrowserPaneTest, ShowsTheFirstSourcesPicturesAsThumbnails)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    EXPECT_EQ(pane->sourceList()->currentIndex().data().toString(), "Pictures");
    ASSERT_EQ(pane->imageGrid()->model()->rowCount(), 6);
    // Decoding goes on after the rows are listed, so the row count alone does not mean there is
    // something to compare.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->objects()->thumbnailsComplete(); }, 30000));
    // Delivers what is still queued, so the shot shows the finished thumbnails.
    QCoreApplication::processEvents();
    const QImage shot = pane->grab().toImage();
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shot.pixelColor(centreOfThumbnail(row)), colours[row]);
    }
}

TEST_F(MediaBrowserPaneTest, AnnouncesEachSelectionWithTheDocument)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QListView *grid = pane->imageGrid();
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        // The event goes to the viewport, so the point is mapped back from the pane's coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->viewport()->mapFrom(pane.get(), centreOfThumbnail(row)));
    };
    click(2);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections.last().value(MVXURLKey).toUrl(),
              QUrl::fromLocalFile(QDir(dir.path()).filePath("picture2.png")));
    // Read from the picture, which the fixture wrote as 150 by 100.
    EXPECT_EQ(selections.last().value(MVXMetaDictKey).toMap().value(kMVXImagePropertyPixelWidth).toInt(), 150);

    // A click with Ctrl on the selected item deselects it, which is announced as well, with an
    // empty map.
    click(2, Qt::ControlModifier);
    ASSERT_EQ(selections.size(), 2);
    EXPECT_TRUE(selections.last().isEmpty()) << "deselected";

    // Another source: the catalogue, whose image names its exported file.
    pane->sourceList()->setCurrentIndex(pane->sourceList()->model()->index(1, 0));
    EXPECT_TRUE(selections.last().isEmpty());
    ASSERT_EQ(grid->model()->rowCount(), 1);
    click(0);
    // The catalogue's own URL is announced, not that of picture0.png, while the height below does
    // come from that file.
    EXPECT_EQ(selections.last().value(MVXURLKey).toUrl(), QUrl("lightroom://catalogue/L1"));
    EXPECT_EQ(selections.last().value(MVXMetaDictKey).toMap().value(kMVXImagePropertyPixelHeight).toInt(), 100);
}

// Destroys the pane soon after a hundred more pictures were listed, when decoding may still be
// going on. There is no check after that: the test passes if late results do no harm.
TEST_F(MediaBrowserPaneTest, ThePaneMayGoWhileThumbnailsAreDecoded)
{
    for (int i = 0; i < 100; ++i)
        writePicture(QDir(dir.path()).filePath(QString("more%1.png").arg(i)), Qt::gray, QSize(400, 300));
    // Going to the catalogue and back lists the folder anew, which gives 6 + 100 = 106 rows.
    pane->sourceList()->setCurrentIndex(pane->sourceList()->model()->index(1, 0));
    pane->sourceList()->setCurrentIndex(pane->sourceList()->model()->index(0, 0));
    EXPECT_EQ(pane->imageGrid()->model()->rowCount(), 106);
    pane.reset();
    // Delivers what the decoding may have posted before the pane went.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The grid follows the shown folder: a picture that arrives shows, one
// that goes leaves, the others keep their thumbnails and the selection
// stays on its picture.
TEST_F(MediaBrowserPaneTest, TheGridFollowsTheShownFolder)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    EXPECT_EQ(pane->watchedDirectories(), QStringList{dir.path()});
    MVXMediaObjectModel &grid = *pane->objects();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.thumbnailsComplete(); }, 30000));
    // Copies of a pixmap share their cache key while a newly decoded one gets another, so an equal
    // key means the thumbnail was kept.
    const auto thumbnailKey = [&](int row) {
        return grid.data(grid.index(row), Qt::DecorationRole).value<QPixmap>().cacheKey();
    };
    const qint64 picture1 = thumbnailKey(1);
    QItemSelectionModel &selection = *pane->imageGrid()->selectionModel();
    selection.setCurrentIndex(grid.index(1), QItemSelectionModel::ClearAndSelect);

    // Sorts before picture0.png and so moves picture1.png from row 1 to row 2, which the checks on
    // key and selection rely on.
    writePicture(QDir(dir.path()).filePath("another.png"), Qt::black);
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath("picture3.png")));
    // Called directly, so the checks that follow do not depend on when the folder's watcher
    // reports.
    pane->refreshShownFolder();
    QStringList names;
    for (const MVXMediaObject &object : grid.objects())
        names << object.name;
    EXPECT_EQ(names, QStringList({"another.png", "picture0.png", "picture1.png", "picture2.png", "picture4.png",
                                  "picture5.png"}));
    EXPECT_EQ(thumbnailKey(2), picture1) << "a picture that stays is not decoded again";
    EXPECT_EQ(selection.selectedIndexes(), QModelIndexList{grid.index(2)});
    EXPECT_EQ(pane->imageGrid()->currentIndex(), grid.index(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.thumbnailsComplete(); }, 30000));
    const QImage arrived = grid.data(grid.index(0), Qt::DecorationRole).value<QPixmap>().toImage();
    EXPECT_EQ(arrived.pixelColor(arrived.rect().center()), QColor(Qt::black));

    // The folder is watched: a picture copied in shows without a hand, also
    // one that is listed while it is still being written.
    writePicture(QDir(dir.path()).filePath("zebra.png"), Qt::white);
    // Six rows remained after one picture came and one went, so this one makes seven, this time
    // without a refresh call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.rowCount() == 7; }, 10000));
    const QString late = QDir(dir.path()).filePath("late.png");
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        picture.save(&buffer, "PNG");
    }
    QFile file(late);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A PNG's signature and header chunk take 33 bytes, so after 30 the picture cannot be decoded
    // yet.
    file.write(whole.left(30));
    // Brings the bytes into the file while it stays open, so the half-written picture can be
    // listed.
    file.flush();
    // Waits until the unfinished file is the eighth row and no thumbnail is pending; the picture
    // seen later must then come from a new decoding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.rowCount() == 8 && grid.thumbnailsComplete(); }, 10000));
    file.write(whole.mid(30));
    file.close();
    // Finds the row by name, since its place depends on the sorting. Until the file is listed it
    // returns an invalid colour, which never equals dark red.
    const auto lateThumbnail = [&] {
        for (int row = 0; row < grid.rowCount(); ++row)
            if (grid.objects().at(row).name == "late.png") {
                const QImage shown = grid.data(grid.index(row), Qt::DecorationRole).value<QPixmap>().toImage();
                return shown.pixelColor(shown.rect().center());
            }
        return QColor();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return lateThumbnail() == QColor(Qt::darkRed); }, 10000));

    // A source without a directory leaves nothing watched.
    pane->sourceList()->setCurrentIndex(pane->sourceList()->model()->index(1, 0));
    EXPECT_TRUE(pane->watchedDirectories().isEmpty());
}

// Uses a source, a subfolder and a picture whose names begin with a tag, and checks both the drawn
// text and the tool tip.
TEST(MediaBrowserNamesTest, NamesThatLookLikeMarkupShowAsTheyAre)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("<b>Trips");
    writePicture(QDir(dir.path()).filePath("<i>sea.png"), Qt::blue);
    std::vector<std::unique_ptr<MVXMediaSource>> sources;
    sources.push_back(std::make_unique<MVXFolderMediaSource>("<u>Pictures", dir.path()));
    MVXMediaBrowserViewController pane(std::move(sources));

    QAbstractItemModel *list = pane.sourceList()->model();
    const QModelIndex top = list->index(0, 0);
    // Loads the children of the top row first, so that the subfolder can be reached through its
    // index.
    list->fetchMore(top);
    const QModelIndex shown[] = {top, list->index(0, 0, top), pane.imageGrid()->model()->index(0, 0)};
    const QString names[] = {"<u>Pictures", "<b>Trips", "<i>sea.png"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(shown[i].data().toString(), names[i]) << "the views draw it as plain text";
        QTextDocument tip;
        // Reads the tool tip as rich text, where an unescaped "<i>sea.png" would come out as
        // "sea.png"; the full name returns only if it was escaped.
        tip.setHtml(shown[i].data(Qt::ToolTipRole).toString());
        EXPECT_EQ(tip.toPlainText(), names[i]);
    }
}

} // namespace
