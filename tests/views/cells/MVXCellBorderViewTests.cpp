#include "views/cells/MVXCellBorderView.h"

#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "scene/MVXSubtreeRenderer.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "views/MVXPageView.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellPrintRun.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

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
    // `picture`: what the cell shows (none when null), saved to a file of
    // its own; `frame` the cell's, on a page of `pageSize` (A4 when invalid).
    explicit BorderDrawing(const MVXCellBorderSettings &settings, const QImage &picture = QImage(),
                           const QRectF &frame = QRectF(100, 100, 200, 100), const QSizeF &pageSize = QSizeF())
    {
        if (pageSize.isValid())
            cells.model.setPageSize(pageSize);
        MVXImage *image = nullptr;
        if (!picture.isNull()) {
            const QString file = folder.filePath(QStringLiteral("picture.png"));
            EXPECT_TRUE(picture.save(file));
            image = cells.model.addImageFromFile(file);
        }
        cell = cells.addCell(frame, image);
        cells.model.inStep([&] { cell->setBorderSettings(settings); });
        cells.settle();
    }

    MVXCellBorderView &border() { return *cells.controllerFor(cell)->view()->borderView(); }

    // The paper in page points: pixel (x, y) is page point (x, y).
    QImage render(int band = -1, MVXRenderTarget target = MVXRenderTarget::Print)
    {
        MVXPageView &page = *cells.page().pageView();
        const QRectF paper(72, 12, 400, 300);
        MVXRenderContext context;
        context.target = target;
        if (band < 0)
            return MVXSubtreeRenderer::renderImage(page, paper, 72, context, QImage::Format_RGB32, Qt::white);
        return MVXSubtreeRenderer::renderBand(page, paper, 72, band, 64, context, QImage::Format_RGB32, Qt::white);
    }

    // The same paper painted by the scene, as a view paints the screen: only
    // the nodes that say they draw something are painted.
    QImage renderScene()
    {
        MVXPageView &page = *cells.page().pageView();
        const QRectF paper(72, 12, 400, 300);
        QImage image(paper.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        page.scene()->render(&painter, QRectF(QPointF(0, 0), paper.size()), page.mapRectToScene(paper));
        return image;
    }

    QTemporaryDir folder;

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

// A white picture of 200 x 100 pixels with `areas` painted over it.
QImage paintedPicture(std::initializer_list<std::pair<QRect, QColor>> areas)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (const auto &[area, color] : areas)
        painter.fillRect(area, color);
    return picture;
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
    const QImage picture = paintedPicture({{{0, 0, 200, 25}, Qt::red}, {{0, 25, 50, 75}, Qt::blue}});
    BorderDrawing drawing(border(3, Qt::black), picture);

    const QImage page = drawing.render();
    EXPECT_EQ(page.pixelColor(140, 150), QColor(Qt::blue)); // the face itself
    EXPECT_EQ(page.pixelColor(250, 150), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(200, 90), QColor(Qt::red));   // the top side mirrors the red rows
    EXPECT_EQ(page.pixelColor(90, 170), QColor(Qt::blue));  // the left side the blue columns
    EXPECT_EQ(page.pixelColor(310, 170), QColor(Qt::white)); // the right side the white ones
    EXPECT_EQ(page.pixelColor(310, 110), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(90, 90), QColor(Qt::red));    // the top left corner
    EXPECT_EQ(page.pixelColor(75, 150), QColor(Qt::white)); // the back side stays paper
    // The copy is made with the cell's colour correction forced, and only for it.
    EXPECT_FALSE(drawing.cells.controllerFor(drawing.cell)->imageController()->drawing().forceColorCorrection());

    // Band by band the same copy of the picture's edges serves every band:
    // five pixels a point, the strips the sides read and a little more.
    const QImage second = drawing.render(1);
    const QList<QImage> copy = drawing.border().printCopy();
    ASSERT_EQ(copy.size(), 4);
    EXPECT_EQ(copy[0].size(), QSize(1000, 103));
    EXPECT_EQ(copy[2].size(), QSize(103, 500));
    const QImage third = drawing.render(2);
    EXPECT_EQ(drawing.border().printCopy().first().cacheKey(), copy.first().cacheKey());
    EXPECT_EQ(third.pixelColor(90, 170 - 128), QColor(Qt::blue));
    EXPECT_EQ(second.pixelColor(200, 90 - 64), QColor(Qt::red));

    // The run's end frees the copies.
    MVXCellPrintRun::end(*drawing.cells.page().pageView());
    EXPECT_TRUE(drawing.border().printCopy().isEmpty());
}

TEST(MVXCellBorderViewDrawingTest, StretchedSidesRepeatTheLineAtEachEdge)
{
    // Top rows red, then a green band around 20 points down, the bottom rows
    // blue; in the rows between, the left columns yellow and a magenta band
    // around 20 points in from the right edge.
    const QImage picture = paintedPicture({{{0, 0, 200, 18}, Qt::red},
                                           {{0, 18, 200, 7}, Qt::green},
                                           {{0, 96, 200, 4}, Qt::blue},
                                           {{0, 25, 4, 71}, Qt::yellow},
                                           {{176, 25, 8, 71}, Qt::magenta}});
    BorderDrawing drawing(border(5, Qt::black), picture);
    const QImage page = drawing.render();
    EXPECT_EQ(page.pixelColor(200, 90), QColor(Qt::green));     // the line just over F inside the top edge
    EXPECT_EQ(page.pixelColor(200, 82), QColor(Qt::green));     // stretched across the whole side
    EXPECT_EQ(page.pixelColor(200, 210), QColor(Qt::blue));     // the bottom edge's line
    EXPECT_EQ(page.pixelColor(90, 150), QColor(Qt::yellow));    // the left edge's line
    EXPECT_EQ(page.pixelColor(310, 150), QColor(Qt::magenta));  // the line just over F inside the right edge
    EXPECT_EQ(page.pixelColor(90, 90), QColor(Qt::green));      // a corner stretches the top line
    EXPECT_EQ(page.pixelColor(75, 150), QColor(Qt::white));     // the back side stays paper

    // Bands show what the one-shot render shows.
    const QImage band = drawing.render(1);
    for (int x = 70; x < 330; x += 5)
        EXPECT_EQ(band.pixelColor(x, 90 - 64), page.pixelColor(x, 90)) << x;
}

TEST(MVXCellBorderViewDrawingTest, APictureOverTheSidesIsVeiledOnlyWithLayoutRectangles)
{
    // The picture fills the grown content (the face and the sides): all blue.
    QImage picture(240, 140, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    BorderDrawing drawing(border(4, Qt::red), picture);
    MVXMainDocumentViewController &canvas = drawing.cells.canvas();
    // Drawn for anything but print, the picture shows once its display bitmap has loaded.
    MVXImage *image = drawing.cell->imageContent()->image();
    image->loadImage();
    ASSERT_TRUE(QTest::qWaitFor([image] { return !image->isLoading(); }, 60000));

    canvas.setShowsLayoutRectangles(true);
    const QImage printed = drawing.render();
    EXPECT_EQ(printed.pixelColor(200, 150), QColor(Qt::blue)); // the face
    EXPECT_EQ(printed.pixelColor(90, 150), QColor(Qt::blue));  // a side: no veil in print
    EXPECT_EQ(printed.pixelColor(75, 150), QColor(Qt::white)); // the back side

    const QImage shown = drawing.render(-1, MVXRenderTarget::Other);
    EXPECT_EQ(shown.pixelColor(200, 150), QColor(Qt::blue));
    const QColor veiled = shown.pixelColor(90, 150);
    EXPECT_NEAR(veiled.red(), 128, 2);
    EXPECT_NEAR(veiled.green(), 128, 2);
    EXPECT_EQ(veiled.blue(), 255);

    canvas.setShowsLayoutRectangles(false);
    EXPECT_EQ(drawing.render(-1, MVXRenderTarget::Other).pixelColor(90, 150), QColor(Qt::blue));
}

TEST(MVXCellBorderViewDrawingTest, WhatEachTypeDrawsBesideThePicture)
{
    struct Case
    {
        const char *name;
        int type;
        bool layoutRectangles;
        QColor side;     // (90, 150): where a wrap's side or a band lies
        bool redLine;    // the red dashed line at the back side's inner edge
    } const cases[] = {
        {"none", 0, true, Qt::white, false},
        {"a type beyond the known ones", 6, true, Qt::white, false},
        {"coloured sides, layout rectangles shown", 2, true, Qt::blue, true},
        {"coloured sides, no layout rectangles", 2, false, Qt::blue, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BorderDrawing drawing(border(c.type, Qt::blue));
        drawing.cells.canvas().setShowsLayoutRectangles(c.layoutRectangles);
        drawing.cells.settle();
        for (const bool throughScene : {false, true}) {
            SCOPED_TRACE(throughScene ? "painted by the scene" : "rendered by itself");
            const QImage page = throughScene ? drawing.renderScene() : drawing.render(-1, MVXRenderTarget::Other);
            EXPECT_EQ(page.pixelColor(90, 170), c.side);
            // The red line runs 1 point inside the back side: 11 points in from
            // the wrap's edge at 70, over the blue side.
            int redRows = 0;
            for (int y = 80; y < 220; ++y) {
                bool red = false;
                for (int x = 79; x <= 83; ++x)
                    red = red || (page.pixelColor(x, y).red() > 100 && page.pixelColor(x, y).green() < 100);
                redRows += red ? 1 : 0;
            }
            EXPECT_EQ(redRows > 20, c.redLine) << redRows;
        }
    }
}

TEST(MVXCellBorderViewDrawingTest, TheSidesOfALargeWrapCopyOnlyThePictureEdges)
{
    // 1000 x 1500 points at five pixels a point would be a copy of 37.5
    // Mpixel; the sides read strips of 20 points along the edges.
    QImage picture(100, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    BorderDrawing drawing(border(3, Qt::black), picture, QRectF(40, 40, 1000, 1500), QSizeF(1200, 1700));
    (void)drawing.render(0);
    qint64 pixels = 0;
    for (const QImage &strip : drawing.border().printCopy())
        pixels += qint64(strip.width()) * strip.height();
    EXPECT_GT(pixels, 0);
    EXPECT_LT(pixels, 5000LL * 7500 / 10);
}
