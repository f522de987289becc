#include "views/cells/MVXCellBorderView.h"

#include "CellCanvas.h"

#include "canvas/MVXPageViewController.h"
#include "canvas/MVXSubtreeRenderer.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "views/MVXPageView.h"
#include "views/cells/MVXCellContainerView.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MVXCellBorderViewTest, LaysItsFrameOutAroundTheContent)
{
    struct Case
    {
        const char *name;
        int type;
        QRectF expected;
    } const cases[] = {
        {"a wrap of insets 30 less the overlap of 2", 3, {72, 72, 256, 206}},
        {"a wrap whose picture covers the sides keeps to the wrap", 4, {92, 92, 216, 166}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCanvasNode parent;
        auto *content = new MVXCanvasNode;
        parent.addChildNode(content);
        content->setFrame(QRectF(100, 100, 200, 150));
        auto *border = new MVXCellBorderView(QRectF());
        parent.addChildNode(border);
        MVXCellBorderSettings settings;
        settings.setBorderType(c.type);
        settings.setBorderFrame(20);
        settings.setBorderBackside(10);
        settings.setBorderOverlap(2);
        border->setBorderSettings(settings);
        border->setContentView(content);
        EXPECT_EQ(border->frame(), c.expected);
    }
}

TEST(MVXCellBorderViewTest, WithoutContentTheFrameStays)
{
    MVXCellBorderView border(QRectF(1, 2, 3, 4));
    border.setContentView(nullptr);
    EXPECT_EQ(border.frame(), QRectF(1, 2, 3, 4));
}

namespace {

// A page with one cell of (100, 100, 200, 100) on real canvas views, its
// border set, rendered for print at 72 dpi (one pixel a point) on white.
class BorderDrawing
{
public:
    // `pictureFile`: the picture the cell shows (none when empty).
    explicit BorderDrawing(const MVXCellBorderSettings &settings, const QString &pictureFile = QString())
    {
        MVXImage *image = pictureFile.isEmpty() ? nullptr : cells.model.addImageFromFile(pictureFile);
        cell = cells.addCell(QRectF(100, 100, 200, 100), image);
        cells.model.inStep([&] { cell->setBorderSettings(settings); });
        cells.settle();
    }

    MVXCellBorderView &border() { return *cells.controllerFor(cell)->view()->borderView(); }

    // The paper in page points: pixel (x, y) is page point (x, y).
    QImage render(int band = -1)
    {
        MVXPageView &page = *cells.page().pageView();
        const QRectF paper(72, 12, 400, 300);
        MVXRenderContext print;
        print.target = MVXRenderTarget::Print;
        if (band < 0)
            return MVXSubtreeRenderer::renderImage(page, paper, 72, print, QImage::Format_RGB32, Qt::white);
        return MVXSubtreeRenderer::renderBand(page, paper, 72, band, 64, print, QImage::Format_RGB32, Qt::white);
    }

    CellCanvas cells;
    MVXCell *cell = nullptr;
};

MVXCellBorderSettings border(int type, const QColor &color, double frame = 20, double backside = 10)
{
    MVXCellBorderSettings settings;
    settings.setBorderType(type);
    settings.setBorderColor(color);
    settings.setBorderWidths({10, 10, 10, 10});
    settings.setBorderFrame(frame);
    settings.setBorderBackside(backside);
    return settings;
}

// The dark grey line, blended with the paper where it straddles two pixels.
bool isDashGrey(const QColor &color)
{
    return color.red() < 200 && color.red() == color.green() && color.red() == color.blue();
}

} // namespace

TEST(MVXCellBorderViewDrawingTest, APlainBorderFillsTheBandAroundTheContent)
{
    BorderDrawing drawing(border(1, Qt::red));
    const QImage page = drawing.render();
    EXPECT_EQ(page.pixelColor(95, 150), QColor(Qt::red));  // the left band, 10 wide
    EXPECT_EQ(page.pixelColor(150, 95), QColor(Qt::red));  // the top band
    EXPECT_EQ(page.pixelColor(305, 205), QColor(Qt::red)); // the bottom right corner
    EXPECT_EQ(page.pixelColor(150, 150), QColor(Qt::white)); // the content
    EXPECT_EQ(page.pixelColor(88, 150), QColor(Qt::white));  // outside
}

TEST(MVXCellBorderViewDrawingTest, AColouredWrapFillsTheSidesUpToTheBackSide)
{
    // Frame 20, back side 10: the sides are the 20 points around the face.
    BorderDrawing drawing(border(2, Qt::blue));
    const QImage page = drawing.render();
    EXPECT_EQ(page.pixelColor(85, 150), QColor(Qt::blue));  // the left side
    EXPECT_EQ(page.pixelColor(100, 150), QColor(Qt::blue)); // 1 point into the face
    EXPECT_EQ(page.pixelColor(102, 150), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(75, 150), QColor(Qt::white)); // the back side
    // The dark grey dashed outline of the whole wrap prints.
    int grey = 0;
    for (int y = 70; y < 230; ++y)
        grey += isDashGrey(page.pixelColor(70, y)) ? 1 : 0;
    EXPECT_GT(grey, 40);
    EXPECT_LT(grey, 120);
}

TEST(MVXCellBorderViewDrawingTest, MirroredSidesShowThePictureEdgesAndAreCopiedOncePerRun)
{
    // 200 x 100 pixels fitted into the 200 x 100 cell: one point a pixel. The
    // top quarter red, the left quarter blue, the rest white.
    QTemporaryDir folder;
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, 200, 25, Qt::red);
        painter.fillRect(0, 25, 50, 75, Qt::blue);
    }
    const QString file = folder.filePath(QStringLiteral("edges.png"));
    ASSERT_TRUE(picture.save(file));
    BorderDrawing drawing(border(3, Qt::black), file);

    const QImage page = drawing.render();
    EXPECT_EQ(page.pixelColor(140, 150), QColor(Qt::blue)); // the face itself
    EXPECT_EQ(page.pixelColor(250, 150), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(200, 90), QColor(Qt::red));   // the top side mirrors the red rows
    EXPECT_EQ(page.pixelColor(90, 170), QColor(Qt::blue));  // the left side the blue columns
    EXPECT_EQ(page.pixelColor(310, 170), QColor(Qt::white)); // the right side the white ones
    EXPECT_EQ(page.pixelColor(310, 110), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(90, 90), QColor(Qt::red));    // the top left corner
    EXPECT_EQ(page.pixelColor(75, 150), QColor(Qt::white)); // the back side stays paper

    // Band by band the same copy of the picture serves every band.
    const QImage second = drawing.render(1);
    const qint64 copy = drawing.border().printCopy().cacheKey();
    ASSERT_FALSE(drawing.border().printCopy().isNull());
    EXPECT_EQ(drawing.border().printCopy().size(), QSize(1000, 500));
    const QImage third = drawing.render(2);
    EXPECT_EQ(drawing.border().printCopy().cacheKey(), copy);
    EXPECT_EQ(third.pixelColor(90, 170 - 128), QColor(Qt::blue));
    EXPECT_EQ(second.pixelColor(200, 90 - 64), QColor(Qt::red));
}
