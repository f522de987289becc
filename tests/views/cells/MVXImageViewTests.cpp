#include "views/cells/MVXImageView.h"

#include "ModelBuilder.h"

#include "document/image/MVXImage.h"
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
    ModelBuilder model;
    platform::NotificationCenter center;
    PictureAnswers answers;
    answers.image = model.addImage(QSize(30, 20));
    MVXCanvasNode root;
    auto *view = new MVXImageView(QRectF(0, 0, 100, 50), center);
    root.addChildNode(view);
    view->setDelegate(&answers);
    QImage band(100, 50, QImage::Format_ARGB32_Premultiplied);

    renderOn(*view, MVXRenderTarget::Print, band);
    EXPECT_TRUE(MVXImageView::printFailures(root).ok());

    // The file goes between two runs.
    ASSERT_TRUE(QFile::remove(model.imageFile(QSize(30, 20))));
    MVXImageView::beginPrintRun(root);
    renderOn(*view, MVXRenderTarget::Print, band);
    const platform::Result<void> result = MVXImageView::printFailures(root);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().description.contains(QStringLiteral("30x20.png")));
    EXPECT_FALSE(view->isSpinning());
}
