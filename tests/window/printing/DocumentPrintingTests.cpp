#include "window/printing/MVXDocumentPrintSource.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXDocument.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXPrinter.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintOperation.h"
#include "printing/operation/MVXPrintRunGuard.h"
#include "views/MVXPageView.h"
#include "window/printing/MVXDocumentPrintRun.h"

#include "platform/AlertPresenter.h"

#include "CapturedPages.h"
#include "CellCanvas.h"
#include "ImageDifference.h"
#include "ImageFiles.h"
#include "LogCapture.h"
#include "OneShotPage.h"
#include "PwgRasterEncoder.h"
#include "RunOffGuiThread.h"
#include "TestCupsServer.h"
#include "TestProfiles.h"

#include <QFile>
#include <QPainter>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

using Outcome = MVXPrintOperation::Outcome;

constexpr double kDpi = 144.0;

// A picture file of 200 x 100 pixels: red on the left half, blue on the right.
QString writeHalvesPicture(const QTemporaryDir &folder)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    {
        QPainter painter(&picture);
        painter.fillRect(100, 0, 100, 100, QColor(0, 0, 255));
    }
    const QString path = folder.filePath(QStringLiteral("halves.png"));
    return picture.save(path) ? path : QString();
}

bool near(const QColor &color, int r, int g, int b)
{
    return std::abs(color.red() - r) <= 2 && std::abs(color.green() - g) <= 2 && std::abs(color.blue() - b) <= 2;
}

// A small document on a real canvas, printed through the real print run into
// a queue of the private cupsd with the test-only PWG Raster language.
class DocumentPrintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(*_printer));
        ASSERT_FALSE(_picturePath.isEmpty());
        cells.model.setPageSize(QSizeF(300, 200));
    }
    void TearDown() override { MVXCupsQueues::removePrintingQueue(*_printer); }

    QVariantMap configuration(qsizetype first, qsizetype count) const
    {
        return {{MVXPrintConfiguration::PrinterKey, QVariant::fromValue(_printer)},
                {MVXPrintConfiguration::PageRangeKey, QVariant::fromValue(MVXPageRange{first, count})},
                {MVXPrintConfiguration::DocumentKey, QStringLiteral("Document")}};
    }
    static void usePwgRaster(MVXPrintOperation &operation) { usePwgRasterWithProfile(operation, {}); }
    static void usePwgRasterWithProfile(MVXPrintOperation &operation, const QByteArray &profile)
    {
        auto encoder = std::make_shared<PwgRasterEncoder>(kDpi, profile);
        operation.setEncoderFactory([encoder](MVXPrintOperation::Path, const MVXPrinter &)
                                        -> platform::Result<std::shared_ptr<MVXPrintEncoder>> {
            return std::shared_ptr<MVXPrintEncoder>(encoder);
        });
    }

    Outcome print(MVXPrintDataSource &source, qsizetype first, qsizetype count)
    {
        MVXPrintOperation operation(source, configuration(first, count));
        usePwgRaster(operation);
        Outcome outcome = Outcome::Failed;
        runOffGuiThread([&] { outcome = operation.run(); });
        failure = operation.failure().value_or(platform::Error{}).toString();
        return outcome;
    }

    QImage oneShot(qsizetype index) { return oneShotPage(cells.page(index), kDpi); }

    // Where page point `point` (points from the paper's top left) lands on the printed page.
    QPoint printedPixel(qsizetype index, QPointF point) { return ::printedPixel(cells.page(index), point, kDpi); }

    QString queue() const { return _printer->printingQueueName(); }

    CellCanvas cells;
    QTemporaryDir folder;
    QString failure;

private:
    std::shared_ptr<MVXPrinter> _printer = std::make_shared<MVXPrinter>(TestCupsServer::uniqueUsbPrinter(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));

protected:
    QString _picturePath = writeHalvesPicture(folder);
};

// Two pages, the second with a turned picture. The first page's picture is
// still loading when the run starts: the run waits for it. Each printed page
// equals the page drawn in one piece (a turned picture is sampled per device
// pixel, so a band may round its edge samples a few levels apart) and shows
// the picture where its cell is.
TEST_F(DocumentPrintingTest, PagesPrintAsTheCanvasDrawsThemInOnePiece)
{
    MVXImage *picture = cells.model.addImageFromFile(_picturePath);
    ASSERT_NE(picture, nullptr);
    cells.addCell(QRectF(20, 20, 120, 60), picture);
    cells.addCell(QRectF(60, 40, 120, 60), picture, 30, 1);
    MVXDocumentPrintSource source(cells.canvas());
    picture->loadImage();
    ASSERT_TRUE(picture->isLoading());

    ASSERT_EQ(print(source, 0, 2), Outcome::Completed) << qPrintable(failure);
    const QList<QImage> pages = capturedPwgPages(queue());
    ASSERT_EQ(pages.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage expected = oneShot(i);
        ASSERT_EQ(pages[i].size(), expected.size());
        EXPECT_LE(largestDifference(pages[i], expected), i == 0 ? 0 : 4);
    }
    EXPECT_TRUE(near(pages[0].pixelColor(printedPixel(0, {50, 50})), 255, 0, 0));
    EXPECT_TRUE(near(pages[0].pixelColor(printedPixel(0, {110, 50})), 0, 0, 255));
    EXPECT_TRUE(near(pages[0].pixelColor(printedPixel(0, {10, 10})), 255, 255, 255));
}

// The sRGB colour `rgb` as the printer profile prints it: what Little CMS
// makes of it with the rendering intent the document's default (perceptual).
QColor throughProfile(const QByteArray &profile, QColor rgb)
{
    const QByteArray srgb = TestProfiles::sRGB();
    cmsHPROFILE in = cmsOpenProfileFromMem(srgb.constData(), cmsUInt32Number(srgb.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                                 cmsFLAGS_NOOPTIMIZE | cmsFLAGS_FORCE_CLUT);
    const quint8 source[3] = {quint8(rgb.red()), quint8(rgb.green()), quint8(rgb.blue())};
    quint8 printed[3] = {};
    cmsDoTransform(transform, source, printed, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return QColor(printed[0], printed[1], printed[2]);
}

// With the printer's profile (the one its language loaded) the pictures print
// colour managed into it; the document's own output colour space is back once
// the run is over.
TEST_F(DocumentPrintingTest, PicturesPrintColourManagedIntoThePrinterProfile)
{
    MVXImage *picture = cells.model.addImageFromFile(_picturePath);
    ASSERT_NE(picture, nullptr);
    cells.addCell(QRectF(20, 20, 120, 60), picture);
    const QByteArray printerProfile = TestProfiles::printer();
    std::optional<Outcome> outcome;
    ASSERT_TRUE(MVXDocumentPrintRun::start(
        cells.canvas(), configuration(0, 1),
        [&](MVXPrintOperation &operation) { usePwgRasterWithProfile(operation, printerProfile); },
        [&](Outcome o, const std::optional<platform::Error> &) { outcome = o; }));
    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return outcome.has_value(); }, 60000));
    ASSERT_EQ(*outcome, Outcome::Completed);
    const QList<QImage> pages = capturedPwgPages(queue());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(cells.model.document()->outputColorSpace().isEmpty());
    const struct
    {
        QPointF point;
        QColor colour;
    } probes[] = {{{50, 50}, QColor(255, 0, 0)}, {{110, 50}, QColor(0, 0, 255)}};
    for (const auto &probe : probes) {
        SCOPED_TRACE(qPrintable(probe.colour.name()));
        const QColor expected = throughProfile(printerProfile, probe.colour);
        ASSERT_FALSE(near(expected, probe.colour.red(), probe.colour.green(), probe.colour.blue()));
        const QColor printed = pages[0].pixelColor(printedPixel(0, probe.point));
        EXPECT_TRUE(near(printed, expected.red(), expected.green(), expected.blue()))
            << qPrintable(printed.name()) << " " << qPrintable(expected.name());
    }
}

// A picture whose file went away cannot be drawn: the run fails naming the
// file, and its CUPS job is cancelled instead of printing a blank cell.
TEST_F(DocumentPrintingTest, APictureThatCannotBeMadeFailsTheRunNamingIt)
{
    MVXImage *picture = cells.model.addImageFromFile(_picturePath);
    ASSERT_NE(picture, nullptr);
    cells.addCell(QRectF(20, 20, 120, 60), picture);
    MVXDocumentPrintSource source(cells.canvas());
    ASSERT_TRUE(QFile::remove(_picturePath));

    LogCapture log;
    EXPECT_EQ(print(source, 0, 1), Outcome::Failed);
    EXPECT_TRUE(failure.contains(QStringLiteral("halves.png"))) << qPrintable(failure);
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
}

// A JPEG whose header reads but whose pixels do not decode: the run fails
// naming it, as for a missing file.
TEST_F(DocumentPrintingTest, ADamagedJpegFailsTheRunNamingIt)
{
    const QString path = folder.filePath(QStringLiteral("damaged.jpg"));
    ASSERT_TRUE(QImage(_picturePath).save(path, "JPEG"));
    ASSERT_TRUE(ImageFiles::breakHuffmanTable(path));
    MVXImage *picture = cells.model.addImageFromFile(path);
    ASSERT_NE(picture, nullptr);
    cells.addCell(QRectF(20, 20, 120, 60), picture);
    MVXDocumentPrintSource source(cells.canvas());

    LogCapture log;
    EXPECT_EQ(print(source, 0, 1), Outcome::Failed);
    EXPECT_TRUE(failure.contains(QStringLiteral("damaged.jpg"))) << qPrintable(failure);
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
}

TEST_F(DocumentPrintingTest, APageBeyondTheDocumentFailsTheRun)
{
    MVXDocumentPrintSource source(cells.canvas());
    LogCapture log;
    EXPECT_EQ(print(source, 3, 1), Outcome::Failed);
    EXPECT_TRUE(failure.contains(QStringLiteral("no page at index 3"))) << qPrintable(failure);
}

// While a run prints from the canvas a second one is refused and the window
// may not close; cancelling from the close question stops the run, and the
// close goes ahead once the run has ended, told on the GUI thread.
TEST_F(DocumentPrintingTest, ARunKeepsItsCanvasUntilItHasEnded)
{
    MVXImage *picture = cells.model.addImageFromFile(_picturePath);
    ASSERT_NE(picture, nullptr);
    cells.addCell(QRectF(20, 20, 120, 60), picture);
    MVXMainDocumentViewController *canvas = &cells.canvas();
    std::optional<Outcome> outcome;
    ASSERT_TRUE(MVXDocumentPrintRun::start(*canvas, configuration(0, 1), usePwgRaster,
                                           [&](Outcome o, const std::optional<platform::Error> &) { outcome = o; }));
    EXPECT_TRUE(MVXPrintRunGuard::isRunning(canvas));
    EXPECT_FALSE(MVXDocumentPrintRun::start(*canvas, configuration(0, 1), usePwgRaster, {}));

    int closes = 0;
    platform::AlertPresenter::setPresenter([](const platform::Alert &) { return 1; });
    EXPECT_FALSE(MVXPrintRunGuard::confirmClose(canvas, [&] { ++closes; }));
    platform::AlertPresenter::setPresenter({});
    EXPECT_EQ(closes, 0);

    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return outcome.has_value(); }, 60000));
    EXPECT_EQ(*outcome, Outcome::Cancelled);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(MVXPrintRunGuard::isRunning(canvas));
    EXPECT_TRUE(MVXPrintRunGuard::confirmClose(canvas, [] {}));
}

} // namespace
