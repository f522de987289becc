// Pictures printed while they decode: a band waits only for the picture's
// rows it draws, converted into the printer's colours by the threads that
// wait, while the rest of the picture still decodes.

#include "views/cells/MVXImageView.h"
#include "views/cells/MVXPrintPicture.h"

#include "ModelBuilder.h"
#include "OrientedPhoto.h"
#include "TestProfiles.h"

#include "document/image/MVXImage.h"
#include "printing/colour/MVXCMMTransform.h"
#include "views/cells/MVXCellPrintRun.h"
#include "views/cells/MVXImageViewDelegate.h"

#include "platform/NotificationCenter.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PrintedPictureAnswers final : public MVXImageViewDelegate
{
public:
    MVXImage *imageForView() const override { return image; }
    QByteArray outputColorSpace() const override { return output; }
    bool isSoftProof() const override { return false; }
    int renderingIntent() const override { return 1; }
    bool blackPointCompensation() const override { return false; }
    bool forceColorCorrection() const override { return false; }
    void setForceColorCorrection(bool) override {}
    bool flipHorizontally() const override { return flipH; }
    bool flipVertically() const override { return flipV; }

    MVXImage *image = nullptr;
    QByteArray output;
    bool flipH = false;
    bool flipV = false;
};

// Wide (pieces of few rows) and grainy: a row taken from above or below,
// or one not yet in the printer's colours, shows.
QImage grainyWidePicture()
{
    QImage picture(2048, 360, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int grain = int(random.bounded(48u)) - 24;
            row[x] = qRgb(qBound(0, x / 8 + grain, 255), qBound(0, y * 255 / picture.height() - grain, 255),
                          qBound(0, 128 + grain * 2, 255));
        }
    }
    return picture;
}

// Decodes rows only as far as the draws have asked, while it lives.
struct DecodeOnDemand
{
    DecodeOnDemand() { MVXPrintPicture::setDecodeOnDemandForTesting(true); }
    ~DecodeOnDemand() { MVXPrintPicture::setDecodeOnDemandForTesting(false); }
};

// A picture view of `frame` points on a page drawn at `scale` device pixels a point.
struct PrintedPicture
{
    PrintedPicture(const QString &path, const QRectF &frame) : view(new MVXImageView(frame, center))
    {
        answers.image = model.addImageFromFile(path);
        root.addChildNode(view);
        view->setDelegate(&answers);
    }

    // Rows top .. top + rows - 1 of the page, drawn as a print run draws a
    // band: by the view, or by `draw` in its place.
    QImage band(int top, int rows, QSize page, double scale, double rotation,
                const std::function<void(QPainter &)> &draw = {})
    {
        QImage band(page.width(), rows, QImage::Format_RGBA8888_Premultiplied);
        band.fill(Qt::white);
        QPainter painter(&band);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(0, -top);
        painter.scale(scale, scale);
        painter.rotate(rotation);
        if (draw) {
            draw(painter);
            return band;
        }
        MVXRenderContext print;
        print.target = MVXRenderTarget::Print;
        view->paintNode(painter, print);
        return band;
    }

    ModelBuilder model;
    platform::NotificationCenter center;
    PrintedPictureAnswers answers;
    MVXCanvasNode root;
    MVXImageView *view;
};

} // namespace

// Each band, drawn while the decode lags behind it (rows come only once a
// band asks for them), equals the same rows of the page drawn in one piece
// from the picture decoded and colour managed whole: whether the rows stay
// rows as they decode (stored upright, mirrored, reduced to the size drawn)
// or come all at the end (upside down, turned a quarter), whatever the
// cell's turn or mirroring, with or without an output profile.
TEST(MVXPrintPictureTest, BandsDrawnWhileThePictureDecodesEqualThePictureDrawnWhole)
{
    QTemporaryDir folder;
    const QImage upright = grainyWidePicture();
    const QString png = folder.filePath(QStringLiteral("grain.png"));
    ASSERT_TRUE(upright.save(png));
    const auto photo = [&](int orientation) {
        const QString path = folder.filePath(QStringLiteral("grain%1.jpg").arg(orientation));
        EXPECT_TRUE(OrientedPhoto::write(path, upright, orientation));
        return path;
    };
    const QByteArray printer = TestProfiles::printer();
    struct Case
    {
        const char *name;
        QString path;
        double scale; // device pixels a point: the picture is 1024 x 180 points
        double rotation;
        bool flipH, flipV;
        QByteArray output;
    } const cases[] = {
        {"a PNG as stored", png, 2.0, 0, false, false, printer},
        {"printed as decoded", png, 2.0, 0, false, false, {}},
        {"enlarged", png, 2.5, 0, false, false, printer},
        {"reduced as it decodes", png, 1.0, 0, false, false, printer},
        {"in a turned cell", png, 2.0, 4, false, false, printer},
        {"mirrored by the cell", png, 2.0, 0, true, true, printer},
        {"a photo stored upright", photo(1), 2.0, 0, false, false, printer},
        {"a photo stored mirrored", photo(2), 2.0, 0, false, false, printer},
        {"a photo stored upside down", photo(3), 2.0, 0, false, false, printer},
        {"a photo stored turned a quarter", photo(6), 2.0, 0, false, false, printer},
    };
    const DecodeOnDemand onDemand;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame(0, 0, 1024, 180);
        PrintedPicture picture(c.path, frame);
        ASSERT_NE(picture.answers.image, nullptr);
        picture.answers.output = c.output;
        picture.answers.flipH = c.flipH;
        picture.answers.flipV = c.flipV;
        const QSize page(int(1040 * c.scale), int(260 * c.scale));

        // The picture made whole, as before any row came on its own.
        QImage whole;
        {
            QImage device(1, 1, QImage::Format_RGBA8888_Premultiplied);
            QPainter painter(&device);
            painter.scale(c.scale, c.scale);
            painter.rotate(c.rotation);
            const QSize size = MVXImageView::printCopySize(MVXImageView::requestedPixelSize(painter, frame));
            whole = picture.answers.image->newFullResolutionImageForSize(QSizeF(size));
            ASSERT_FALSE(whole.isNull());
            if (!c.output.isEmpty())
                whole = MVXCMMTransform::newTransformedImage(std::move(whole), {}, c.output, 1, false, false);
        }

        MVXCellPrintRun::begin(picture.root);
        constexpr int kBandRows = 45; // no multiple of a piece's rows
        for (int top = 0; top < page.height(); top += kBandRows) {
            const int rows = std::min(kBandRows, page.height() - top);
            const QImage band = picture.band(top, rows, page, c.scale, c.rotation);
            const QImage expected = picture.band(top, rows, page, c.scale, c.rotation, [&](QPainter &painter) {
                MVXImageView::drawBitmap(painter, frame, whole, c.flipH, c.flipV);
            });
            ASSERT_EQ(band, expected) << "band at row " << top;
        }
        EXPECT_TRUE(MVXCellPrintRun::failures(picture.root).ok());
        MVXCellPrintRun::end(picture.root);
    }
}

// A picture whose file fails part way: the bands above the fault draw, the
// first band that needs a row below it fails and the run names the picture;
// a run that ends while its picture still decodes (a cancelled print)
// stops the decode, whose thread is waited for.
TEST(MVXPrintPictureTest, APictureFailingOrLeftPartWayThroughEndsItsDecode)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(grainyWidePicture().save(path));
    const QRectF frame(0, 0, 1024, 180);
    const QSize page(2048, 360);
    const DecodeOnDemand onDemand;
    {
        SCOPED_TRACE("left part way");
        PrintedPicture picture(path, frame);
        picture.answers.output = TestProfiles::printer();
        MVXCellPrintRun::begin(picture.root);
        const QImage top = picture.band(0, 40, page, 2.0, 0);
        EXPECT_NE(top.pixelColor(1000, 20), QColor(Qt::white));
        MVXCellPrintRun::end(picture.root);
        EXPECT_TRUE(MVXCellPrintRun::failures(picture.root).ok());
    }
    {
        SCOPED_TRACE("the file ends early");
        ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
        PrintedPicture picture(path, frame);
        ASSERT_NE(picture.answers.image, nullptr);
        picture.answers.output = TestProfiles::printer();
        MVXCellPrintRun::begin(picture.root);
        const QImage top = picture.band(0, 40, page, 2.0, 0);
        EXPECT_NE(top.pixelColor(1000, 20), QColor(Qt::white));
        EXPECT_TRUE(MVXCellPrintRun::failures(picture.root).ok());
        const QImage bottom = picture.band(320, 40, page, 2.0, 0);
        EXPECT_EQ(bottom.pixelColor(1000, 20), QColor(Qt::white));
        const platform::Result<void> failures = MVXCellPrintRun::failures(picture.root);
        ASSERT_FALSE(failures.ok());
        EXPECT_TRUE(failures.error().description.contains(QStringLiteral("cut.png")));
        MVXCellPrintRun::end(picture.root);
    }
}
