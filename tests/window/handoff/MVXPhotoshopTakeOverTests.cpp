#include "window/handoff/MVXPhotoshopHandoff.h"
#include "window/handoff/MVXPhotoshopTakeOver.h"

#include "ModelBuilder.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// The widths of the section's images, in order: the test's files differ in width.
QList<int> widths(ModelBuilder &builder)
{
    QList<int> result;
    for (const MVXImage *image : builder.section()->images())
        result.append(int(image->width()));
    return result;
}

class PhotoshopTakeOverTest : public ::testing::Test
{
protected:
    // A window of `builder`'s document taking from the test's hand-off, on its first page.
    std::unique_ptr<MVXPhotoshopTakeOver> windowOf(ModelBuilder &builder)
    {
        return std::make_unique<MVXPhotoshopTakeOver>(builder.document(), [&builder] { return builder.page(0); },
                                                      handoff);
    }
    QString file(ModelBuilder &builder, int width) { return builder.imageFile(QSize(width, 100)); }

    MVXPhotoshopHandoff handoff;
    ModelBuilder first;
    ModelBuilder second;
};

} // namespace

// Files handed over before any window go to the next window made; later
// files go to the window that hears of them first, all of them, at the image
// index that counts the files taken before; the other window adds nothing.
// An index beyond the section's images puts them at the end.
TEST_F(PhotoshopTakeOverTest, EachFileGoesIntoOneDocumentAfterTheFilesTakenBefore)
{
    handoff.handOver({file(first, 101)});
    second.addImage(QSize(201, 100));
    second.addImage(QSize(202, 100));
    EXPECT_EQ(handoff.takenCount(), 0);

    auto firstWindow = windowOf(first);
    EXPECT_EQ(widths(first), QList<int>{101}) << "taken when the window is made";
    auto secondWindow = windowOf(second);
    EXPECT_EQ(widths(second), (QList<int>{201, 202}));

    first.addImage(QSize(102, 100));
    first.addImage(QSize(103, 100));
    handoff.handOver({file(first, 111), file(first, 112), file(first, 113)});
    EXPECT_EQ(widths(first), (QList<int>{101, 111, 112, 113, 102, 103})) << "after image index 1";
    EXPECT_EQ(widths(second), (QList<int>{201, 202}));
    EXPECT_EQ(handoff.takenCount(), 4);

    firstWindow.reset();
    handoff.handOver({file(second, 121)});
    EXPECT_EQ(widths(second), (QList<int>{201, 202, 121})) << "index 4 of two images: at the end";
    EXPECT_EQ(first.section()->images().size(), 6);
}

// Paths from another program that are no picture files, a FIFO among them,
// add nothing and block nothing; they count as taken.
TEST_F(PhotoshopTakeOverTest, PathsThatAreNoPicturesAddNothing)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe.jpg");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString text = folder.filePath("notes.png");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    auto window = windowOf(first);
    handoff.handOver({fifo, text, folder.filePath("gone.tif"), folder.path(), QString()});
    EXPECT_TRUE(first.section()->images().isEmpty());
    EXPECT_EQ(handoff.takenCount(), 5);
}
