#include "views/cells/MVXImageView.h"

#include "ModelBuilder.h"

#include "document/image/MVXImage.h"
#include "views/cells/MVXCellPrintRun.h"
#include "views/cells/MVXImageViewDelegate.h"

#include "platform/NotificationCenter.h"

#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class PictureAnswers final : public MVXImageViewDelegate
{
public:
    MVXImage *imageForView() const override { return image; }
    QByteArray outputColorSpace() const override { return {}; }
    bool isSoftProof() const override { return false; }
    int renderingIntent() const override { return 1; }
    bool blackPointCompensation() const override { return false; }
    bool forceColorCorrection() const override { return false; }
    void setForceColorCorrection(bool) override {}
    bool flipHorizontally() const override { return false; }
    bool flipVertically() const override { return false; }

    MVXImage *image = nullptr;
};

// Four quadrants (red, green / blue, yellow) and a black marker in the
// top-left corner: every mirroring shows.
QImage asymmetricPicture()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 20, 10, Qt::red);
    painter.fillRect(20, 0, 20, 10, Qt::green);
    painter.fillRect(0, 10, 20, 10, Qt::blue);
    painter.fillRect(20, 10, 20, 10, Qt::yellow);
    painter.fillRect(0, 0, 4, 4, Qt::black);
    return picture;
}

void paint(QImage &target, const std::function<void(QPainter &)> &draw)
{
    QPainter painter(&target);
    draw(painter);
}

void renderOn(MVXImageView &view, MVXRenderTarget target, QImage &canvas)
{
    QPainter painter(&canvas);
    MVXRenderContext context;
    context.target = target;
    view.paintNode(painter, context);
}

// A picture view of `frame` showing an image of `pixels`, below a root node.
struct PictureOnAPage
{
    PictureOnAPage(const QSize &pixels, const QRectF &frame) : view(new MVXImageView(frame, center))
    {
        answers.image = model.addImage(pixels);
        root.addChildNode(view);
        view->setDelegate(&answers);
    }

    ModelBuilder model;
    platform::NotificationCenter center;
    PictureAnswers answers;
    MVXCanvasNode root;
    MVXImageView *view;
};

} // namespace

TEST(MVXImageViewTest, HowEachTargetAsksForThePicture)
{
    using Mode = MVXImageView::DrawingMode;
    struct Case
    {
        const char *name;
        MVXRenderTarget target;
        bool softProof;
        bool force;
        Mode expected;
    } const cases[] = {
        {"screen: plain", MVXRenderTarget::Screen, false, true, {false, false, false}},
        {"screen with soft proof", MVXRenderTarget::Screen, true, false, {true, true, false}},
        {"the soft-proof screen", MVXRenderTarget::SoftProof, false, false, {true, true, false}},
        {"a copy: plain", MVXRenderTarget::Other, true, false, {false, false, false}},
        {"a copy with colour correction forced, soft proof as the document says", MVXRenderTarget::Other, true, true,
         {true, true, false}},
        {"a copy with colour correction forced", MVXRenderTarget::Other, false, true, {true, false, false}},
        {"print: managed, never a proof", MVXRenderTarget::Print, true, false, {true, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXImageView::drawingMode(c.target, c.softProof, c.force), c.expected);
    }
}

TEST(MVXImageViewTest, RequestsThePictureAtTheDevicePixelSize)
{
    // Two pixels a point, zoomed to 200 percent.
    QImage device(800, 400, QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(2.0);
    QPainter painter(&device);
    painter.scale(2.0, 2.0);
    EXPECT_EQ(MVXImageView::requestedPixelSize(painter, QRectF(0, 0, 100, 50)), QSizeF(400, 200));
    painter.rotate(90);
    EXPECT_EQ(MVXImageView::requestedPixelSize(painter, QRectF(0, 0, 100, 50)), QSizeF(400, 200));
    // A 4 × 6 inch picture on a long roll page drawn as a thumbnail: a pixel, not a fraction of one.
    painter.resetTransform();
    painter.scale(0.00064, 0.00064);
    EXPECT_EQ(MVXImageView::requestedPixelSize(painter, QRectF(0, 0, 288, 432)), QSizeF(1, 1));
}

// Zoomed far in, or at a few pixels an inch, a picture is drawn larger than
// any bitmap may be: it is drawn from the largest one, scaled up, not left
// waiting for a bitmap that is never made.
TEST(MVXImageViewTest, APictureDrawnLargerThanTheLargestBitmapStillShows)
{
    PictureOnAPage picture(QSize(300, 200), QRectF(0, 0, 300, 200));
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    // The picture's middle, a thousand times enlarged, fills the canvas.
    painter.translate(50, 50);
    painter.scale(1000, 1000);
    painter.translate(-150, -100);
    const QSizeF pixels = MVXImageView::requestedPixelSize(painter, picture.view->bounds());
    EXPECT_LE(pixels.width() * pixels.height(), double(MVXImage::kMaxBitmapPixels));
    EXPECT_NEAR(pixels.width() / pixels.height(), 1.5, 0.001);

    MVXImage::decodeDisplayProxiesNow({{picture.answers.image, pixels}});
    MVXRenderContext context;
    context.target = MVXRenderTarget::Screen;
    picture.view->paintNode(painter, context);
    painter.end();
    EXPECT_FALSE(picture.view->isSpinning());
    EXPECT_EQ(canvas.pixel(50, 50), picture.answers.image->imageRefForSize(QSizeF(300, 200)).pixel(150, 100));
    EXPECT_NE(canvas.pixel(50, 50), QColor(Qt::magenta).rgb()) << "the picture drawn";

    // A picture one pixel high and a billion wide keeps a side of one pixel.
    QImage line(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter thin(&line);
    thin.scale(1e6, 1e-3);
    const QSizeF capped = MVXImageView::requestedPixelSize(thin, QRectF(0, 0, 1000, 100));
    EXPECT_EQ(capped.height(), 1.0);
    EXPECT_LE(capped.width() * capped.height(), double(MVXImage::kMaxBitmapPixels));
}

TEST(MVXImageViewTest, MirroringTurnsThePictureWithinItsBounds)
{
    struct Case
    {
        const char *name;
        bool flipH;
        bool flipV;
        QColor topLeft, topRight, bottomLeft, marker;
        QPoint markerAt;
    } const cases[] = {
        {"upright", false, false, Qt::red, Qt::green, Qt::blue, Qt::black, {11, 11}},
        {"left to right", true, false, Qt::green, Qt::red, Qt::yellow, Qt::black, {88, 11}},
        {"top to bottom", false, true, Qt::blue, Qt::yellow, Qt::red, Qt::black, {11, 48}},
        {"both: turned by 180 degrees", true, true, Qt::yellow, Qt::blue, Qt::green, Qt::black, {88, 48}},
    };
    const QImage picture = asymmetricPicture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage target(120, 80, QImage::Format_RGB32);
        target.fill(Qt::white);
        // Bounds (10, 10, 80, 40): two device pixels a picture pixel.
        paint(target, [&](QPainter &p) {
            MVXImageView::drawBitmap(p, QRectF(10, 10, 80, 40), picture, c.flipH, c.flipV);
            // The painter goes back as it came, whatever its hints and turn.
            for (const bool antialiased : {false, true}) {
                for (const double degrees : {0.0, 30.0}) {
                    p.setRenderHint(QPainter::Antialiasing, antialiased);
                    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                    const QTransform world = QTransform::fromTranslate(3, 4).rotate(degrees);
                    p.setWorldTransform(world);
                    const QPainter::RenderHints hints = p.renderHints();
                    QImage elsewhere(8, 8, QImage::Format_RGB32);
                    elsewhere.fill(Qt::black);
                    MVXImageView::drawBitmap(p, QRectF(200, 200, 8, 8), elsewhere, c.flipH, c.flipV);
                    EXPECT_EQ(p.renderHints(), hints);
                    EXPECT_EQ(p.worldTransform(), world);
                }
            }
        });
        EXPECT_EQ(target.pixelColor(30, 20), c.topLeft);
        EXPECT_EQ(target.pixelColor(70, 20), c.topRight);
        EXPECT_EQ(target.pixelColor(30, 40), c.bottomLeft);
        EXPECT_EQ(target.pixelColor(c.markerAt), c.marker);
        // Nothing outside the bounds.
        EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white));
        EXPECT_EQ(target.pixelColor(95, 55), QColor(Qt::white));
    }
}

TEST(MVXImageViewTest, WaitsOnceForThePictureToLoad)
{
    ModelBuilder model;
    platform::NotificationCenter center;
    PictureAnswers answers;
    answers.image = model.addImage(QSize(300, 200));
    MVXImage *other = model.addImage(QSize(30, 20));
    MVXImageView view(QRectF(0, 0, 100, 50), center);
    view.setDelegate(&answers);
    QImage canvas(100, 50, QImage::Format_ARGB32_Premultiplied);

    // The decode is handed over only through the event loop, which does not run here.
    renderOn(view, MVXRenderTarget::Screen, canvas);
    renderOn(view, MVXRenderTarget::Screen, canvas);
    EXPECT_TRUE(view.isSpinning());
    EXPECT_TRUE(view.isWaitingForImage());

    center.post(MVXImageLoadedNotification, other);
    EXPECT_TRUE(view.isSpinning());
    center.post(MVXImageLoadedNotification, answers.image);
    EXPECT_FALSE(view.isSpinning());
    EXPECT_FALSE(view.isWaitingForImage());
}

TEST(MVXImageViewTest, APrintDrawNamesThePictureItCouldNotMake)
{
    PictureOnAPage picture(QSize(30, 20), QRectF(0, 0, 100, 50));
    MVXCanvasNode &root = picture.root;
    MVXImageView *view = picture.view;
    QImage band(100, 50, QImage::Format_ARGB32_Premultiplied);

    MVXCellPrintRun::begin(root);
    renderOn(*view, MVXRenderTarget::Print, band);
    EXPECT_TRUE(MVXCellPrintRun::failures(root).ok());
    MVXCellPrintRun::end(root);

    // The file goes between two runs.
    ASSERT_TRUE(QFile::remove(picture.model.imageFile(QSize(30, 20))));
    MVXCellPrintRun::begin(root);
    renderOn(*view, MVXRenderTarget::Print, band);
    const platform::Result<void> result = MVXCellPrintRun::failures(root);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().description.contains(QStringLiteral("30x20.png")));
    EXPECT_FALSE(view->isSpinning());
    // Still named after the run's end, when the run asks.
    MVXCellPrintRun::end(root);
    EXPECT_FALSE(MVXCellPrintRun::failures(root).ok());
    MVXCellPrintRun::begin(root);
    EXPECT_TRUE(MVXCellPrintRun::failures(root).ok());
}

TEST(MVXImageViewTest, ARunMakesItsPrintCopyOnceForAllBandsAndFreesItAtTheEnd)
{
    PictureOnAPage picture(QSize(40, 20), QRectF(0, 0, 40, 20));
    MVXCanvasNode &root = picture.root;
    // Band k of a page at two pixels a point: the same scale, moved by whole rows.
    const auto drawBand = [&](int k) {
        QImage band(80, 8, QImage::Format_RGB32);
        band.fill(Qt::red); // the picture covers it
        QPainter painter(&band);
        painter.translate(0, -8 * k);
        painter.scale(2, 2);
        MVXRenderContext print;
        print.target = MVXRenderTarget::Print;
        picture.view->paintNode(painter, print);
        return band;
    };

    MVXCellPrintRun::begin(root);
    const QImage first = drawBand(0);
    // Once the copy is made the file is not read again for the later bands.
    ASSERT_TRUE(QFile::remove(picture.model.imageFile(QSize(40, 20))));
    const QImage second = drawBand(1);
    EXPECT_TRUE(MVXCellPrintRun::failures(root).ok());
    EXPECT_NE(first.pixelColor(40, 4), QColor(Qt::red));
    EXPECT_NE(second.pixelColor(40, 4), QColor(Qt::red));

    // After the run the copy is gone: the next run must read the file again.
    MVXCellPrintRun::end(root);
    MVXCellPrintRun::begin(root);
    (void)drawBand(2);
    EXPECT_FALSE(MVXCellPrintRun::failures(root).ok());
}

TEST(MVXImageViewTest, PrintCopiesStayWithinTheirCap)
{
    struct Case
    {
        const char *name;
        QSizeF device;
        QSize expected; // empty: capped, aspect kept
    } const cases[] = {
        {"a band's picture as drawn", {1000.4, 500}, {1001, 500}},
        {"never empty", {0.2, 0}, {1, 1}},
        {"a 40 x 60 inch picture at 720 dpi", {28800, 43200}, {}},
        {"a long strip", {400000, 300}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size = MVXImageView::printCopySize(c.device);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(size, c.expected);
            continue;
        }
        EXPECT_LE(qint64(size.width()) * size.height(), MVXImageView::maxPrintPixels);
        EXPECT_GT(qint64(size.width()) * size.height(), MVXImageView::maxPrintPixels * 9 / 10);
        const double aspect = c.device.width() / c.device.height();
        EXPECT_NEAR(double(size.width()) / size.height(), aspect, 0.01 * aspect);
    }
}
