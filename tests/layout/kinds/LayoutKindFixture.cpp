/*
 * Prepares an isolated environment for layout tests and gives them helpers to apply a layout, add
 * images and read the resulting cells. A test typically adds images, calls useLayout, which sets
 * the layout inside one builder step, and then inspects pages or placements. The builder owns the
 * document behind all of this.
 */
#include "LayoutKindFixture.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"

#include <QUrl>

LayoutKindTest::LayoutKindTest()
{
    // Cleared for the whole process, so a value inherited from the shell can't reach the test.
    qunsetenv("TARGET");
    platform::UserDefaults::useInMemoryStandard();
}

LayoutKindTest::~LayoutKindTest()
{
    // Drops a presenter that a test may have installed. Both calls run while the builder still
    // exists, since members are destroyed only after this body.
    platform::AlertPresenter::setPresenter({});
    platform::NotificationQueue::defaultQueue().flush();
}

MVXLayout *LayoutKindTest::useLayout(QVariantMap values)
{
    // The kind doubles as the identifier, so a plain grid gets "grid"; an identifier given by the
    // test is kept.
    if (!values.contains("identifier"))
        values.insert("identifier", values.value("kind"));
    platform::Result<MVXLayout *> made = MVXLayout::insertInManagedObjectContextWithValues(context(), values);
    EXPECT_TRUE(made);
    // EXPECT_TRUE records a failure but carries on, so this guard keeps a failed result from being
    // dereferenced below.
    if (!made)
        return nullptr;
    builder.inStep([&] { section()->setLayout(*made); });
    return *made;
}

QList<MVXImage *> LayoutKindTest::addImages(int count, const QSize &pixels)
{
    QList<MVXImage *> images;
    for (int i = 0; i < count; ++i)
        images << builder.addImage(pixels);
    return images;
}

MVXImportedImage LayoutKindTest::candidate(const QSize &pixels)
{
    return MVXImportedImage::importWithURL(QUrl::fromLocalFile(builder.imageFile(pixels)));
}

QList<qsizetype> LayoutKindTest::cellsPerPage()
{
    QList<qsizetype> counts;
    for (const MVXPage *page : section()->pages())
        counts << page->cells().size();
    return counts;
}

QList<MVXCell *> LayoutKindTest::cellsOf(const MVXImage *image)
{
    QList<MVXCell *> cells;
    // Adds one entry for each placement, so the size of the list counts placements.
    for (const MVXImageContent *content : image->imageContents())
        cells << content->cell();
    return cells;
}

MVXCell *LayoutKindTest::cellOf(const MVXImage *image)
{
    const QList<MVXCell *> cells = cellsOf(image);
    return cells.size() == 1 ? cells.first() : nullptr;
}

QList<MVXCell *> LayoutKindTest::allCells()
{
    QList<MVXCell *> cells;
    for (const MVXPage *page : section()->pages())
        cells << page->cells();
    return cells;
}

QRectF asStored(const QRectF &rect)
{
    // A value such as 0.1 changes on its way through float, so an exact comparison with the
    // unrounded rectangle would fail.
    return QRectF(double(float(rect.x())), double(float(rect.y())), double(float(rect.width())),
                  double(float(rect.height())));
}

QVariantMap slot(int imageIndex, double width, double height, double x, double y, double rotation)
{
    return {{"imageIndex", imageIndex}, {"width", width}, {"height", height},
            {"x", x},                   {"y", y},         {"rotation", rotation}};
}
