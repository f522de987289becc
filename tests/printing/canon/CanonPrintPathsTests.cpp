// The Canon print paths end to end: a document printed through the print
// operation arrives in the private CUPS server as a CPCA job (for a model of
// the Canon model database) or an IVEC job (for a PRO model) that decodes
// back to the rendered pages.

#include "printing/canon/MVXCPCAPrintEncoder.h"
#include "printing/canon/MVXIVECPrintEncoder.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXCanonHandle.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXPrinter.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintDataSource.h"
#include "printing/operation/MVXPrintOperation.h"

#include "BandTestPage.h"
#include "CanonModelFolder.h"
#include "CanonPrintFixtures.h"
#include "CapturedPages.h"
#include "CpcaDecoder.h"
#include "GaroStreamDecoder.h"
#include "InkBelowPages.h"
#include "IvecStreamDecoder.h"
#include "LogCapture.h"
#include "RunOffGuiThread.h"
#include "TestCupsServer.h"


#include <gtest/gtest.h>

namespace {

constexpr double kDpi = 300.0; // the input resolution of Plain Paper's normal quality

class Pages : public MVXPrintDataSource
{
public:
    MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) override
    {
        return index >= 0 && index < pages.size() ? &pages[index] : nullptr;
    }
    QList<double> cuttingPositions(qsizetype) const override { return cuts; }
    QList<BandTestPage> pages{BandTestPage(QRectF(0, 0, 100, 50)), BandTestPage(QRectF(0, 0, 100, 40))};
    QList<double> cuts;
};

// A queue of the private server for one test on a Canon printer of `model`.
class CanonPrintPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(*_printer));
    }
    void TearDown() override { MVXCupsQueues::removePrintingQueue(*_printer); }

    void setModel(const QString &model) { _printer->setPrinterModel(model); }

    // Prints the first `pageCount` pages of `pages` with the encoder `make`
    // builds from the settings; the path the operation chose goes to `path`,
    // and `prepare` sees the operation before it runs.
    template <typename Make>
    MVXPrintOperation::Outcome print(MVXPrintDataSource &pages, qsizetype pageCount, const MVXCanonPrintSettings &s,
                                     int copies, Make make, std::optional<MVXPrintOperation::Path> *path = nullptr,
                                     const std::function<void(MVXPrintOperation &)> &prepare = {})
    {
        MVXPrintOperation operation(
            pages, {{MVXPrintConfiguration::PrinterKey, QVariant::fromValue(_printer)},
                    {MVXPrintConfiguration::PageRangeKey, QVariant::fromValue(MVXPageRange{0, pageCount})},
                    {MVXPrintConfiguration::DocumentKey, s.documentName},
                    {MVXPrintConfiguration::CopiesKey, QVariant::fromValue(qint16(copies))}});
        operation.setEncoderFactory([s, path, make](MVXPrintOperation::Path chosen, const MVXPrinter &) {
            if (path)
                *path = chosen;
            return make(s);
        });
        if (prepare)
            prepare(operation);
        MVXPrintOperation::Outcome outcome = MVXPrintOperation::Outcome::Failed;
        runOffGuiThread([&] { outcome = operation.run(); });
        _failure = operation.failure();
        return outcome;
    }

    QString queue() const { return _printer->printingQueueName(); }

    std::optional<platform::Error> _failure;
    std::shared_ptr<MVXPrinter> _printer = [] {
        auto printer = std::make_shared<MVXPrinter>(TestCupsServer::uniqueUsbPrinter(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        printer->setManufacturer(QStringLiteral("Canon"));
        return printer;
    }();
};

// A CPCA printer: the standard model database's zAV6400 (with a hard disk).
class CPCAPrintPath : public CanonPrintPath
{
protected:
    void SetUp() override
    {
        CanonPrintPath::SetUp();
        setModel(CanonModelFolder::Model6400);
        ASSERT_TRUE(_cpca.isValid());
    }

    MVXCanonPrintSettings settings(quint16 source, std::shared_ptr<MVXPageSize> pageSize) const
    {
        MVXCanonPrintSettings s = _cpca.plainPaperSettings(source, std::move(pageSize));
        s.copies = 3;
        s.documentName = QStringLiteral("Two pages");
        s.userName = QStringLiteral("tester");
        return s;
    }

    canontest::CpcaTestModel _cpca;
};

} // namespace

TEST_F(CPCAPrintPath, TwoSheetPagesDecodeBackToTheRenderedPages)
{
    Pages pages;
    std::shared_ptr<MVXPageSize> a4(MVXPageSize::initWithDictionary(
        {{"name", "A4"}, {"width", 210.0}, {"height", 297.0}, {"region", "iso"}, {"CPCA", "1"}}));
    // The printer keeps the copies on its hard disk: the CUPS job asks for one.
    EXPECT_EQ(MVXCPCAPrintEncoder::create(settings(2, a4)).value()->cupsCopies(3), 1);
    std::optional<MVXPrintOperation::Path> path;
    ASSERT_EQ(print(pages, pages.pages.size(), settings(2, a4), 3, MVXCPCAPrintEncoder::create, &path), MVXPrintOperation::Outcome::Completed)
        << qPrintable(_failure.value_or(platform::Error{}).toString());
    EXPECT_EQ(path, MVXPrintOperation::Path::CanonCPCA);

    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(std::ceil(100 * kDpi / 72.0)));
    ASSERT_EQ(job.error, "");
    const garotest::CpcaJob &cpca = job.cpca;
    const garotest::GaroStream &garo = job.garo;
    EXPECT_EQ(cpca.jobOctets, std::optional<uint32_t>(uint32_t(job.bytes)));
    // The copies stay with the printer's hard disk; the CUPS job carries one.
    const garotest::CpcaAttribute *copies = cpca.attribute(0x0012, 0x07D7);
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->value, (std::vector<uint8_t>{0, 3}));
    ASSERT_EQ(garo.images.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const double scale = kDpi / 72.0;
        const QImage expected =
            canontest::withoutBlankEnd(pages.pages[i].renderWhole(scale, scale, 0, pages.pages[i].bounds().height()));
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(garo.images[size_t(i)].planes[size_t(p)] == canontest::planeRows(expected, p))
                << "page " << i << " plane " << p;
    }
}

// A cancel while the second sheet has sent only white bands leaves that
// sheet out of the job: the GARO stream holds the first page alone, no page
// without rows that the printer would feed as a blank sheet.
TEST_F(CPCAPrintPath, ACancelBeforeASheetsFirstInkSendsNoPageForIt)
{
    // 300 dpi: ink from row 75 on the second sheet, in its second band.
    InkBelowPages pages(QSizeF(100, 50), {0, 18});
    std::shared_ptr<MVXPageSize> a4(MVXPageSize::initWithDictionary(
        {{"name", "A4"}, {"width", 210.0}, {"height", 297.0}, {"region", "iso"}, {"CPCA", "1"}}));
    ASSERT_EQ(print(pages, 2, settings(2, a4), 1, MVXCPCAPrintEncoder::create, nullptr,
                    [&](MVXPrintOperation &operation) {
                        pages.cancelWhileDrawing(1, 1, [&operation] { operation.cancel(); });
                    }),
              MVXPrintOperation::Outcome::Cancelled);

    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(std::ceil(100 * kDpi / 72.0)));
    ASSERT_EQ(job.error, "");
    ASSERT_EQ(job.garo.images.size(), 1u);
    const QImage expected = canontest::withoutBlankEnd(pages.renderWhole(0, kDpi / 72.0));
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(job.garo.images.front().planes[size_t(p)] == canontest::planeRows(expected, p)) << "plane " << p;
}

TEST_F(CPCAPrintPath, RollPagesAreSentInSegmentsBetweenTheirCuts)
{
    Pages pages;
    pages.pages.removeLast();
    pages.cuts = {24}; // 100 rows at 300 dpi: the second segment starts on a whole row
    MVXCanonPrintSettings s = settings(512, MVXPageSize::initWithRollWidthCustom(431.8, false));
    s.autoCut = 2;
    s.hasAutomaticCuts = true;
    ASSERT_EQ(print(pages, pages.pages.size(), s, 1, MVXCPCAPrintEncoder::create), MVXPrintOperation::Outcome::Completed)
        << qPrintable(_failure.value_or(platform::Error{}).toString());

    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(std::ceil(100 * kDpi / 72.0)));
    ASSERT_EQ(job.error, "");
    // The job's header names the roll's width (and the shortest length), as a custom size; every
    // segment has its own length.
    const garotest::CpcaAttribute *medium = job.cpca.attribute(0x0018, 0x07ED);
    ASSERT_TRUE(medium);
    ASSERT_EQ(medium->value.size(), 13u);
    const auto widthTenths = uint32_t(s.pageSize->sizeInMillimeters().width() * 10.0);
    EXPECT_EQ(std::vector<uint8_t>(medium->value.begin() + 2, medium->value.begin() + 12),
              (std::vector<uint8_t>{0, 19, uint8_t(widthTenths >> 24), uint8_t(widthTenths >> 16),
                                    uint8_t(widthTenths >> 8), uint8_t(widthTenths), 0, 0, 0x07, 0xF0}));
    EXPECT_NEAR(widthTenths, 4318, 1);
    const garotest::GaroStream &garo = job.garo;
    ASSERT_EQ(garo.images.size(), 2u);
    // Put together, the segments are the page (its blank end left out).
    const double scale = kDpi / 72.0;
    const QImage expected = canontest::withoutBlankEnd(pages.pages[0].renderWhole(scale, scale, 0, 50));
    EXPECT_EQ(garo.images[0].planes[0].size(), 100u);
    for (int p = 0; p < 3; ++p) {
        auto rows = garo.images[0].planes[size_t(p)];
        rows.insert(rows.end(), garo.images[1].planes[size_t(p)].begin(), garo.images[1].planes[size_t(p)].end());
        EXPECT_TRUE(rows == canontest::planeRows(expected, p)) << "plane " << p;
    }
}

namespace {

// A printer language whose printer data is refused from the n-th block on, as
// by a CUPS job whose write fails in the middle of the job.
class RefusingOutput final : public MVXPrintEncoder
{
public:
    RefusingOutput(std::shared_ptr<MVXPrintEncoder> inner, int refuseAt)
        : _inner(std::move(inner)), _refuseAt(refuseAt)
    {
    }

    int offered = 0;

    QSizeF resolution() const override { return _inner->resolution(); }
    int cupsCopies(int requested) const override { return _inner->cupsCopies(requested); }
    platform::Result<void> startJob(OutputBlock output) override
    {
        return _inner->startJob(
            [this, output](QByteArrayView bytes) { return ++offered < _refuseAt && output(bytes); });
    }
    platform::Result<void> startPage(QSizeF size) override { return _inner->startPage(size); }
    platform::Result<void> sendBand(const QImage &band, const QRectF &destination) override
    {
        return _inner->sendBand(band, destination);
    }
    platform::Result<void> endPage() override { return _inner->endPage(); }
    void abortPage() override { _inner->abortPage(); }
    platform::Result<void> endJob() override { return _inner->endJob(); }
    bool usesPageExtentsAndCuts() const override { return _inner->usesPageExtentsAndCuts(); }
    void beginPage(const QList<double> &manualCutRows) override { _inner->beginPage(manualCutRows); }

private:
    std::shared_ptr<MVXPrintEncoder> _inner;
    const int _refuseAt;
};

} // namespace

// The printer data refused after the job's header (the small pages' data
// leaves in one packet as the job ends): the run fails naming the refusal and
// the CUPS job is cancelled, nothing of it left on the queue.
TEST_F(CPCAPrintPath, PrinterDataRefusedAfterTheHeaderFailsTheRunAndCancelsTheJob)
{
    Pages pages;
    std::shared_ptr<MVXPageSize> a4(MVXPageSize::initWithDictionary(
        {{"name", "A4"}, {"width", 210.0}, {"height", 297.0}, {"region", "iso"}, {"CPCA", "1"}}));
    std::shared_ptr<RefusingOutput> refusing;
    LogCapture log;
    const auto refusingEncoder = [&refusing](const MVXCanonPrintSettings &s) {
        auto cpca = MVXCPCAPrintEncoder::create(s);
        if (!cpca.ok())
            return cpca;
        refusing = std::make_shared<RefusingOutput>(*cpca, 2);
        return platform::Result<std::shared_ptr<MVXPrintEncoder>>(std::shared_ptr<MVXPrintEncoder>(refusing));
    };
    const MVXPrintOperation::Outcome outcome = print(pages, pages.pages.size(), settings(2, a4), 1, refusingEncoder);
    EXPECT_EQ(outcome, MVXPrintOperation::Outcome::Failed);
    ASSERT_TRUE(_failure);
    EXPECT_TRUE(_failure->description.contains("refused")) << qPrintable(_failure->toString());
    ASSERT_TRUE(refusing);
    EXPECT_EQ(refusing->offered, 2);
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
}

TEST_F(CPCAPrintPath, SettingsThatCannotPrintAreRefusedBeforeAnyJob)
{
    // A custom copy has no profiles of its own.
    MVXCanonPrintSettings noProfile = settings(2, MVXPageSize::initWithCustomSize({100, 100}));
    noProfile.media = _cpca.plainPaper()->copyWithNameIsCustom("Mine", true);
    noProfile.quality = noProfile.media->qualitySettingForName("Normal");
    ASSERT_TRUE(noProfile.quality);
    LogCapture log;
    Pages pages;
    EXPECT_EQ(print(pages, pages.pages.size(), noProfile, 1, MVXCPCAPrintEncoder::create), MVXPrintOperation::Outcome::Failed);
    ASSERT_TRUE(_failure);
    EXPECT_TRUE(_failure->description.contains("Failed to load ICC profile"));
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());

    MVXCanonPrintSettings noHandle = settings(2, MVXPageSize::initWithCustomSize({100, 100}));
    noHandle.handle.reset();
    EXPECT_FALSE(MVXCPCAPrintEncoder::create(noHandle).ok());
}

namespace {

// A PRO printer described by media XML (canontest::ivecTestObjects).
MVXCanonPrintSettings ivecSettings(std::shared_ptr<MVXPageSize> pageSize)
{
    const canontest::IvecTestObjects objects = canontest::ivecTestObjects();
    MVXCanonPrintSettings s;
    s.paperSource = objects.paperSource;
    s.media = objects.media;
    s.quality = objects.quality;
    s.pageSize = std::move(pageSize);
    s.documentName = QStringLiteral("A PRO page");
    s.userName = QStringLiteral("tester");
    s.hostName = QStringLiteral("host");
    s.compressorPath = QStringLiteral(FOLVIO_SGRC_STANDIN);
    return s;
}

} // namespace

// The page is a custom size 100 x 50 pt: 208 rows at 300 dpi, of which the
// rows above the bottom margin (35 rows) are printable: the rows 0 to 172.
// The band of rows 128 to 191 reaches past them and sends its rows above.
TEST_F(CanonPrintPath, AnIvecPageDecodesBackDownToItsPrintableHeight)
{
    setModel(QStringLiteral("PRO-1000 series"));
    Pages pages;
    pages.pages.removeLast();
    const MVXCanonPrintSettings s = ivecSettings(MVXPageSize::initWithCustomSize(QSizeF(100, 50) * 25.4 / 72.0));
    std::optional<MVXPrintOperation::Path> path;
    ASSERT_EQ(print(pages, pages.pages.size(), s, 1, MVXIVECPrintEncoder::create, &path), MVXPrintOperation::Outcome::Completed)
        << qPrintable(_failure.value_or(platform::Error{}).toString());
    EXPECT_EQ(path, MVXPrintOperation::Path::CanonIVEC);

    const std::optional<QByteArray> captured = capturedJob(queue());
    ASSERT_TRUE(captured);
    const int width = int(std::ceil(100 * kDpi / 72.0));
    const ivectest::IvecStream stream = ivectest::IvecStreamDecoder::decode(*captured, size_t(width));
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.pages.size(), 1u);
    EXPECT_EQ(stream.operations().first(), "StartJob");
    const double scale = kDpi / 72.0;
    const QImage expected = pages.pages[0].renderWhole(scale, scale, 0, 50).copy(0, 0, width, 173);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(stream.pages[0].planes[size_t(p)] == canontest::planeRows(expected, p)) << "plane " << p;
}

// A row the compressor cannot compress fails the page and the run: the page
// with missing rows never reaches the printer and the CUPS job is cancelled.
TEST_F(CanonPrintPath, AnIvecRowThatCannotBeCompressedFailsTheRun)
{
    setModel(QStringLiteral("PRO-1000 series"));
    Pages pages;
    MVXCanonPrintSettings s = ivecSettings(MVXPageSize::initWithCustomSize(QSizeF(100, 50) * 25.4 / 72.0));
    s.compressorPath = QStringLiteral(FOLVIO_SGRC_STANDIN_FAILING);
    LogCapture log;
    EXPECT_EQ(print(pages, pages.pages.size(), s, 1, MVXIVECPrintEncoder::create), MVXPrintOperation::Outcome::Failed);
    ASSERT_TRUE(_failure);
    EXPECT_EQ(_failure->domain, "folvio.ivec");
    EXPECT_TRUE(_failure->description.contains("SGRC_Compress error=")) << qPrintable(_failure->toString());
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
}

TEST_F(CanonPrintPath, AnIvecJobWithoutItsCompressorSendsNothing)
{
    setModel(QStringLiteral("PRO-1000 series"));
    Pages pages;
    MVXCanonPrintSettings s = ivecSettings(MVXPageSize::initWithCustomSize({100, 100}));
    s.compressorPath = QStringLiteral("/nonexistent/libcnwssgrc.so");
    LogCapture log;
    EXPECT_EQ(print(pages, pages.pages.size(), s, 1, MVXIVECPrintEncoder::create), MVXPrintOperation::Outcome::Failed);
    ASSERT_TRUE(_failure);
    EXPECT_EQ(_failure->domain, "folvio.ivec");
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
}
