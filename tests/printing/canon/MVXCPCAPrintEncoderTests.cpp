#include "printing/canon/MVXCPCAPrintEncoder.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/papersources/MVXPaperSource.h"

#include "CanonPrintFixtures.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <optional>

// Only a roll page size without CPCA id is laid out by the pages' extents and
// cut into segments (whose number the receiver counts: page count 0); sheets
// and roll sizes the printer knows by id print whole pages.
TEST(MVXCPCAPrintEncoder, OnlyRollPagesOfTheirOwnLengthAreCut)
{
    canontest::CpcaTestModel cpca;
    ASSERT_TRUE(cpca.isValid());
    const auto a4 = [] {
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(
            {{"name", "A4"}, {"width", 210.0}, {"height", 297.0}, {"region", "iso"}, {"CPCA", "1"}}));
    };
    const struct
    {
        const char *name;
        quint16 source;
        std::shared_ptr<MVXPageSize> pageSize;
        bool automaticCuts;
        bool cut;
        quint64 pageCount; // of 3 pages
    } cases[] = {
        {"sheet", 2, a4(), true, false, 3},
        {"roll size with a CPCA id", 512, a4(), true, false, 3},
        {"roll of its own length", 512, MVXPageSize::initWithRollWidthCustom(431.8, false), true, true, 0},
        {"roll without automatic cuts", 512, MVXPageSize::initWithRollWidthCustom(431.8, false), false, true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCanonPrintSettings s = cpca.plainPaperSettings(c.source, c.pageSize);
        s.autoCut = 1;
        s.hasAutomaticCuts = c.automaticCuts;
        const auto encoder = MVXCPCAPrintEncoder::create(s);
        ASSERT_TRUE(encoder.ok()) << qPrintable(encoder.error().toString());
        EXPECT_EQ((*encoder)->usesPageExtentsAndCuts(), c.cut);
        EXPECT_EQ((*encoder)->progressPageCount(3), c.pageCount);
    }
}

// The printer data refused in the middle of a page, as when the CUPS job's
// write fails: the page and the job fail with that refusal, the run's thread
// is never left waiting for the job's (which pulls the bands), and nothing
// is written after the refused block.
TEST(MVXCPCAPrintEncoder, ARefusalInAPageFailsThePageAndTheJob)
{
    canontest::CpcaTestModel cpca;
    ASSERT_TRUE(cpca.isValid());
    const MVXCanonPrintSettings s = cpca.plainPaperSettings(2, MVXPageSize::initWithCustomSize({150, 120}));
    const auto encoder = MVXCPCAPrintEncoder::create(s);
    ASSERT_TRUE(encoder.ok()) << qPrintable(encoder.error().toString());
    MVXPrintEncoder &cpcaEncoder = **encoder;

    // Block 1 is the job's header, block 2 its first data packet.
    int offered = 0;
    ASSERT_TRUE(cpcaEncoder.startJob([&offered](QByteArrayView) { return ++offered < 2; }).ok());
    // 400 x 300 pt at 300 dpi: bands of 1667 pixels of noise, which outgrow a
    // data packet within the first band.
    constexpr int width = 1667;
    constexpr int rows = 1250;
    ASSERT_TRUE(cpcaEncoder.startPage(QSizeF(400, 300)).ok());
    QRandomGenerator random(7);
    std::optional<platform::Error> refused;
    for (int top = 0; top < rows && !refused; top += 64) {
        QImage band(width, std::min(64, rows - top), QImage::Format_RGBX8888);
        for (int y = 0; y < band.height(); ++y)
            random.fillRange(reinterpret_cast<quint32 *>(band.scanLine(y)), width);
        if (const auto sent = cpcaEncoder.sendBand(band, QRectF(0, top, width, band.height())); !sent.ok())
            refused = sent.error();
    }
    ASSERT_TRUE(refused) << "every band was taken after the refusal";
    const auto page = cpcaEncoder.endPage();
    EXPECT_FALSE(page.ok());
    const auto job = cpcaEncoder.endJob();
    ASSERT_FALSE(job.ok());
    EXPECT_EQ(job.error().description, refused->description);
    EXPECT_TRUE(job.error().description.contains("refused")) << qPrintable(job.error().toString());
    EXPECT_EQ(offered, 2);
}

namespace {

// Roll paper whose borderless margins reach 2 mm past the top and the bottom
// of the paper.
class BorderlessRoll final : public MVXPaperSource
{
public:
    QString type() const override { return QStringLiteral("roll"); }
    MVXMargins marginMillimeters(bool) const override { return {-2, -3, -2, -3}; }
};

} // namespace

// A roll segment shorter than its borderless margins leaves no paper: it is
// not sent, and the segment after it is sent as the job's only page.
TEST(MVXCPCAPrintEncoder, ASegmentWithoutPaperIsNotSent)
{
    canontest::CpcaTestModel cpca;
    ASSERT_TRUE(cpca.isValid());
    MVXCanonPrintSettings s = cpca.plainPaperSettings(512, MVXPageSize::initWithRollWidthCustom(431.8, false));
    s.paperSource = std::make_shared<BorderlessRoll>();
    s.borderless = true;
    s.autoCut = 2;
    s.hasAutomaticCuts = true;
    const auto encoder = MVXCPCAPrintEncoder::create(s);
    ASSERT_TRUE(encoder.ok()) << qPrintable(encoder.error().toString());
    MVXPrintEncoder &cpcaEncoder = **encoder;

    QByteArray written;
    ASSERT_TRUE(cpcaEncoder.startJob([&written](QByteArrayView bytes) {
        written += bytes;
        return true;
    }).ok());
    // 200 pt at 300 dpi: 834 columns; 10 pt (3.5 mm) of paper less 4 mm of
    // margins, then 72 pt (25.4 mm) of 300 rows.
    constexpr int width = 834;
    cpcaEncoder.beginPage({});
    for (const int rows : {42, 300}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(cpcaEncoder.startPage(QSizeF(200, rows * 72.0 / 300.0)).ok());
        for (int top = 0; top < rows; top += 64) {
            QImage band(width, std::min(64, rows - top), QImage::Format_RGBX8888);
            band.fill(rows == 42 ? Qt::red : Qt::blue);
            ASSERT_TRUE(cpcaEncoder.sendBand(band, QRectF(0, top, width, band.height())).ok());
        }
        ASSERT_TRUE(cpcaEncoder.endPage().ok());
    }
    ASSERT_TRUE(cpcaEncoder.endJob().ok());

    const auto cpcaJob = garotest::CpcaDecoder::decode(
        std::span(reinterpret_cast<const uint8_t *>(written.constData()), size_t(written.size())));
    ASSERT_TRUE(cpcaJob.ok()) << cpcaJob.error;
    const auto garo = garotest::GaroStreamDecoder::decode(cpcaJob.data, width);
    ASSERT_TRUE(garo.ok()) << garo.error;
    ASSERT_EQ(garo.images.size(), 1u);
    EXPECT_EQ(garo.images[0].rowCount(), 300u);
    // The blue segment's: red 0, green 0, blue 255.
    EXPECT_EQ(garo.images[0].planes[0][0][0], 0);
    EXPECT_EQ(garo.images[0].planes[2][0][0], 255);
}
