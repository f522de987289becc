/*
 * Feeds a list model with pictures written to a temporary folder and checks the names, thumbnails
 * and drag data it gives back. Thumbnails arrive after setObjects has returned, so pixels are read
 * only after a wait that runs the event loop until thumbnailsComplete holds. The second test
 * replaces the list, and later destroys the model, without such a wait.
 */
#include "window/mediabrowser/MVXMediaObjectModel.h"

#include "canvas/drag/MVXLightroomDragData.h"

#include "MediaBrowserFixtures.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

MVXMediaObject fileObject(const QString &path)
{
    // The fields go by position. The maps that CatalogueSource::image fills with a path and an
    // idGlobal stay empty, so only the url tells where the file is.
    return {MVXMediaObject::Kind::File, QFileInfo(path).fileName(), QUrl::fromLocalFile(path), {}, {}, {}};
}

TEST(MVXMediaObjectModelTest, ThumbnailsComeAsTheyAreDecodedAndImagesDragAsFilesOrCatalogueItems)
{
    QTemporaryDir dir;
    const QString wide = writePicture(QDir(dir.path()).filePath("wide.png"), Qt::red, QSize(300, 200));
    const QString small = writePicture(QDir(dir.path()).filePath("small.png"), Qt::blue, QSize(30, 20));
    const QString exported = writePicture(QDir(dir.path()).filePath("exported.png"), Qt::green, QSize(100, 300));
    QFile notAnImage(QDir(dir.path()).filePath("fake.png"));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    notAnImage.close();

    MVXMediaObjectModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Connected before setObjects, so that the completion cannot be missed.
    QSignalSpy completed(&model, &MVXMediaObjectModel::thumbnailsCompleted);
    // Rows 3 and 4 differ in whether their path exists: L1 must get a thumbnail from its file, L2
    // an empty one.
    model.setObjects({fileObject(wide), fileObject(small), fileObject(notAnImage.fileName()),
                      CatalogueSource::image("L1", exported), CatalogueSource::image("L2", "/nowhere/gone.jpg")});
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(0)).toString(), "wide.png");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.thumbnailsComplete(); }, 30000));
    // One signal for the whole list, with the two rows that cannot be decoded counted as done.
    EXPECT_EQ(completed.size(), 1);

    // Each thumbnail is the picture reduced to fit (never enlarged) and
    // centred on a transparent square; probes at its middle and at the first
    // pixels inside and outside the picture along each axis.
    struct Thumbnail
    {
        QColor colour;
        QSize drawn;
    };
    // 300 x 200 shrinks by 96/300 to 96 x 64 and 100 x 300 to 32 x 96, while 30 x 20 stays as it
    // is. An invalid size marks a row without a picture.
    const Thumbnail thumbnails[] = {{Qt::red, QSize(96, 64)},
                                    {Qt::blue, QSize(30, 20)},
                                    {Qt::transparent, QSize()},
                                    {Qt::green, QSize(32, 96)},
                                    {Qt::transparent, QSize()}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const QImage image = model.data(model.index(row), Qt::DecorationRole).value<QPixmap>().toImage();
        ASSERT_EQ(image.size(), QSize(96, 96));
        const Thumbnail &expected = thumbnails[row];
        EXPECT_EQ(image.pixelColor(48, 48).rgba(), expected.colour.rgba());
        if (!expected.drawn.isValid())
            continue;
        // For 30 x 20 this gives left 33, top 38 and bottom 57, so the probes fall at x 33 and 32
        // and at y 57 and 58.
        const QRect drawn(QPoint((96 - expected.drawn.width()) / 2, (96 - expected.drawn.height()) / 2), expected.drawn);
        EXPECT_EQ(image.pixelColor(drawn.left(), 48).rgba(), expected.colour.rgba());
        EXPECT_EQ(image.pixelColor(48, drawn.bottom()).rgba(), expected.colour.rgba());
        if (drawn.left() > 0) {
            EXPECT_EQ(image.pixelColor(drawn.left() - 1, 48).alpha(), 0);
        }
        if (drawn.bottom() < 95) {
            EXPECT_EQ(image.pixelColor(48, drawn.bottom() + 1).alpha(), 0);
        }
    }

    // Row 0 is passed twice and must give one url. The caller owns the returned data.
    const std::unique_ptr<QMimeData> mixed(model.mimeData({model.index(3), model.index(0), model.index(0)}));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->urls(), QList<QUrl>{QUrl::fromLocalFile(wide)});
    EXPECT_EQ(MVXLightroomDragData::itemsOf(mixed.get()), (QList<QVariantMap>{{{"idGlobal", "L1"}}}));
    const std::unique_ptr<QMimeData> catalogue(model.mimeData({model.index(4)}));
    EXPECT_FALSE(catalogue->hasUrls()) << "a catalogue image has no file to link";
    EXPECT_EQ(MVXLightroomDragData::itemsOf(catalogue.get()), (QList<QVariantMap>{{{"idGlobal", "L2"}}}));
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction | Qt::LinkAction);
}

TEST(MVXMediaObjectModelTest, OtherImagesOrTheModelGoingEndTheDecodingUnderWay)
{
    QTemporaryDir dir;
    QList<MVXMediaObject> many;
    for (int i = 0; i < 200; ++i)
        many << fileObject(writePicture(QDir(dir.path()).filePath(QString("%1.png").arg(i)), Qt::gray));
    const QString first = writePicture(QDir(dir.path()).filePath("first.png"), Qt::red);
    const QString second = writePicture(QDir(dir.path()).filePath("second.png"), Qt::blue);

    auto model = std::make_unique<MVXMediaObjectModel>();
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setObjects(many);
    // No event loop runs between the two calls, so a result for the first list that is queued to
    // the model can arrive only once the second list is in place.
    model->setObjects({fileObject(first), fileObject(second)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->thumbnailsComplete(); }, 30000));
    // Rows from 2 on exist only in the first list. A stale result for row 0 or 1 would pass here,
    // which is why the colour of row 1 is checked as well.
    for (const QList<QVariant> &signal : changed) {
        const int row = signal.at(0).value<QModelIndex>().row();
        EXPECT_LT(row, 2) << "a thumbnail of the images no longer shown";
    }
    EXPECT_EQ(model->data(model->index(1), Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(48, 48),
              QColor(Qt::blue));

    model->setObjects(many);
    model.reset();
    // Runs what is still queued, so that a late result reaching for the destroyed model shows up
    // in this test and not in a later one.
    QCoreApplication::sendPostedEvents();
}

} // namespace
