// A document window's pages printed on Canon printers through the real print
// run: the run builds the Canon print settings from the print configuration,
// picks the CPCA or IVEC encoder by the printer's model and sends the job to
// the private cupsd, where it decodes back to the pages as the canvas draws them.

#include "window/printing/MVXDocumentPrintEncoders.h"
#include "window/printing/MVXDocumentPrintRun.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "document/image/MVXImage.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/canon/MVXCanonHandle.h"
#include "printers/canon/MVXPaperSourceCanon.h"
#include "printers/canon/MVXPrintMediaCanon.h"
#include "printers/canon/MVXPrinterModelCanon.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printing/canon/MVXIVECPrintEncoder.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "views/cells/MVXPrintPicture.h"

#include "CanonModelFolder.h"
#include "CanonPrintFixtures.h"
#include "CapturedPages.h"
#include "CellCanvas.h"
#include "FakePaperSourceDirectory.h"
#include "IvecStreamDecoder.h"
#include "LogCapture.h"
#include "OneShotPage.h"
#include "TestCupsServer.h"
#include "TestProfiles.h"

#include "views/MVXPageView.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Outcome = MVXPrintOperation::Outcome;

constexpr double kCanonDpi = 300.0; // both printers' qualities render at 300 dpi
constexpr double kCanonMillimetresPerPoint = 25.4 / 72.0;

// Gradients with grain: a row drawn from the wrong place, or before its
// colours were converted, shows.
QImage grainyPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(40u)) - 20;
            row[x] = qRgb(qBound(0, x * 255 / size.width() + grain, 255),
                          qBound(0, y * 255 / size.height() - grain, 255), qBound(0, 100 + grain * 3, 255));
        }
    }
    return picture;
}

// A document of 300 x 200 pt pages with coloured pictures, on a real canvas,
// printed through MVXDocumentPrintRun to a Canon printer's queue of the
// private cupsd. The printers' models come from the test (the CPCA model of
// the model database fixture), the raster compressor is the stand-in.
class CanonDocumentPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        _printer->setManufacturer(QStringLiteral("Canon"));
        ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(*_printer));
        ASSERT_TRUE(_cpca.isValid());
        MVXDocumentPrintEncoders::setPrinters(MVXDocumentPrintEncoders::Printers{
            [this](const MVXPrinter &) -> std::shared_ptr<MVXPrinterModel> { return _model; },
            [] { return QList<std::shared_ptr<MVXPageSize>>(); }, QStringLiteral(FOLVIO_SGRC_STANDIN)});
        cells.model.setPageSize(QSizeF(300, 200));
    }
    void TearDown() override
    {
        MVXDocumentPrintEncoders::setPrinters(std::nullopt);
        MVXCupsQueues::removePrintingQueue(*_printer);
    }

    // A picture of one colour on `page`, framed by a black border `border` points wide.
    void addPicture(qsizetype page, const QRectF &frame, const QColor &colour, double border = 0)
    {
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = _folder.filePath(QStringLiteral("%1.png").arg(colour.name()));
        ASSERT_TRUE(picture.save(path));
        MVXImage *image = cells.model.addImageFromFile(path);
        ASSERT_NE(image, nullptr);
        MVXCell *cell = cells.addCell(frame, image, 0, page);
        if (border > 0) {
            MVXCellBorderSettings settings;
            settings.setBorderType(1);
            settings.setBorderWidths({border, border, border, border});
            cells.model.inStep([&] { cell->setBorderSettings(settings); });
            cells.settle();
        }
    }

    // The CPCA printer's selection: Plain Paper's normal quality on the
    // sheet source, A4 sent by its CPCA id.
    MVXPrintConfiguration::Selection cpcaSelection()
    {
        _printer->setPrinterModel(CanonModelFolder::Model6400);
        _model = _cpca.model();
        MVXPrintConfiguration::Selection selection;
        selection.printer = _printer;
        selection.media = _cpca.plainPaper();
        selection.quality = _cpca.plainPaper()->qualitySettingForName("Normal");
        selection.paperSource = std::make_shared<MVXPaperSourceCanon>(2, *_cpca.model()->handle());
        selection.pageSize = MVXPageSize::initWithDictionary(
            {{"name", "A4"}, {"width", 210.0}, {"height", 297.0}, {"region", "iso"}, {"CPCA", "1"}});
        selection.copies = 2;
        return selection;
    }

    // The PRO printer's selection (IVEC) of `objects` on `pageSize`.
    MVXPrintConfiguration::Selection ivecSelection(const canontest::IvecTestObjects &objects,
                                                   std::shared_ptr<MVXPageSize> pageSize)
    {
        _printer->setPrinterModel(QStringLiteral("PRO-1000 series"));
        MVXPrintConfiguration::Selection selection;
        selection.printer = _printer;
        selection.media = objects.media;
        selection.quality = objects.quality;
        selection.paperSource = objects.paperSource;
        selection.pageSize = std::move(pageSize);
        return selection;
    }

    Outcome print(const QVariantMap &configuration)
    {
        std::optional<Outcome> outcome;
        EXPECT_TRUE(MVXDocumentPrintRun::start(cells.canvas(), configuration, {},
                                               [&](Outcome o, const std::optional<platform::Error> &error) {
                                                   outcome = o;
                                                   failure = error.value_or(platform::Error{}).toString();
                                               }));
        EXPECT_TRUE(TestCupsServer::waitUntil([&] { return outcome.has_value(); }, 60000));
        return outcome.value_or(Outcome::Failed);
    }

    static QVariantMap configuration(const MVXPrintConfiguration::Selection &selection, qsizetype pages)
    {
        return MVXPrintConfiguration::make(selection, MVXPageRange{0, pages}, 0,
                                                    QStringLiteral("Canon document"))
            .value()
            .dictionary();
    }

    // A roll with a cutter on the printer's queue, whose pages take the
    // height of their pictures (refreshView() lays them out).
    void useRollWithCutter()
    {
        FakePaperSourceDirectory::Source cutter;
        cutter.hasCutter = true;
        _sources.emplace().addPaperSource(queue(), QStringLiteral("Roll"), cutter);
        cells.model.inStep([&] {
            cells.model.document()->printInfo()->setPrinterName(queue());
            cells.model.document()->printInfo()->setPrintSource(QStringLiteral("Roll"));
        });
        cells.model.setPageSize(QSizeF(300, inf));
    }
    // The CPCA printer's roll (17 inches, each page or segment of its own
    // length) with the automatic-cut mode `autoCut`.
    QVariantMap rollConfiguration(qsizetype pages, int autoCut)
    {
        MVXPrintConfiguration::Selection selection = cpcaSelection();
        selection.paperSource = std::make_shared<MVXPaperSourceCanon>(512, *_cpca.model()->handle());
        selection.pageSize = MVXPageSize::initWithRollWidthCustom(431.8, false);
        return MVXPrintConfiguration::make(selection, MVXPageRange{0, pages}, autoCut, QStringLiteral("Roll"))
            .value()
            .dictionary();
    }

    QString queue() const { return _printer->printingQueueName(); }
    // The pixels of a printed row: the width of the page's printable area.
    int printedWidth() { return oneShotPage(cells.page(0), kCanonDpi).width(); }
    // Page `index` as a run prints it: colour managed into the fixtures' printer profile.
    QImage printedPage(qsizetype index)
    {
        return oneShotPage(cells.page(index), kCanonDpi, cells.model.document(), _printerProfile);
    }

    CellCanvas cells;
    QString failure;
    std::shared_ptr<MVXPrinter> _printer = std::make_shared<MVXPrinter>(TestCupsServer::uniqueUsbPrinter(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));
    canontest::CpcaTestModel _cpca;
    std::shared_ptr<MVXPrinterModel> _model;
    const QByteArray _printerProfile = TestProfiles::printer();

    QTemporaryDir _folder;

private:
    std::optional<FakePaperSourceDirectory> _sources;
};

} // namespace

// Two pages on the model database's printer: one CPCA job whose GARO pages
// are the pages as the canvas draws them, with the copies kept by the
// printer's hard disk.
TEST_F(CanonDocumentPrinting, ADocumentPrintsAsACpcaJobOfItsPages)
{
    addPicture(0, QRectF(20, 20, 120, 60), Qt::red);
    addPicture(1, QRectF(100, 80, 150, 90), Qt::blue);
    ASSERT_EQ(print(configuration(cpcaSelection(), 2)), Outcome::Completed) << qPrintable(failure);

    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
    ASSERT_EQ(job.error, "");
    // The configuration's copies, kept by the printer's hard disk.
    const garotest::CpcaAttribute *copies = job.cpca.attribute(0x0012, 0x07D7);
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->value, (std::vector<uint8_t>{0, 2}));
    const garotest::GaroStream &garo = job.garo;
    ASSERT_EQ(garo.images.size(), 2u);
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage expected = canontest::withoutBlankEnd(printedPage(i));
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(garo.images[size_t(i)].planes[size_t(p)] == canontest::planeRows(expected, p)) << "plane " << p;
    }
}

// A page's bands are drawn by as many threads as the pool has, while its
// pictures decode: printed on one thread, on four, and on four with each
// picture's rows decoded only as the bands ask for them (the bands wait for
// every row they draw), with a bordered picture (whose colour the border
// keeps for print) beside others, one of them grainy and large enough that
// its rows come in many pieces across the bands' seams, the job decodes to
// the same rows, those of the page drawn in one piece.
TEST_F(CanonDocumentPrinting, APageDecodesToTheSameRowsOnOneThreadOnFourAndWithRowsComingLate)
{
    addPicture(0, QRectF(20, 20, 120, 60), Qt::red, 4);
    addPicture(0, QRectF(150, 30, 120, 150), Qt::blue);
    const QString grainy = _folder.filePath(QStringLiteral("grainy.png"));
    ASSERT_TRUE(grainyPicture(QSize(1800, 560)).save(grainy));
    MVXImage *image = cells.model.addImageFromFile(grainy);
    ASSERT_NE(image, nullptr);
    cells.addCell(QRectF(10, 95, 280, 87), image, 0, 0);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    const struct
    {
        int threads;
        bool rowsOnDemand;
    } runs[] = {{1, false}, {4, false}, {4, true}};
    std::vector<garotest::GaroStream> printed;
    for (const auto &run : runs) {
        SCOPED_TRACE(testing::Message() << run.threads << " threads, rows on demand " << run.rowsOnDemand);
        pool->setMaxThreadCount(run.threads);
        MVXPrintPicture::setDecodeOnDemandForTesting(run.rowsOnDemand);
        const Outcome outcome = print(configuration(cpcaSelection(), 1));
        MVXPrintPicture::setDecodeOnDemandForTesting(false);
        ASSERT_EQ(outcome, Outcome::Completed) << qPrintable(failure);
        canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
        ASSERT_EQ(job.error, "");
        ASSERT_EQ(job.garo.images.size(), 1u);
        printed.push_back(std::move(job.garo));
    }
    pool->setMaxThreadCount(poolThreads);
    const QImage expected = canontest::withoutBlankEnd(printedPage(0));
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        for (size_t run = 1; run < printed.size(); ++run)
            EXPECT_TRUE(printed[0].images[0].planes[size_t(p)] == printed[run].images[0].planes[size_t(p)]) << run;
        EXPECT_TRUE(printed[0].images[0].planes[size_t(p)] == canontest::planeRows(expected, p));
    }
}

// A picture whose file ends part way fails the run with the picture's name,
// as one that cannot be read at all does, though the bands above the fault
// were drawn while it decoded; nothing waits for rows that never come.
TEST_F(CanonDocumentPrinting, APictureEndingPartWayFailsTheRunWithItsName)
{
    const QString cut = _folder.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(grainyPicture(QSize(1800, 560)).save(cut));
    MVXImage *image = cells.model.addImageFromFile(cut);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() / 2));
    cells.addCell(QRectF(10, 10, 280, 87), image, 0, 0);
    for (const bool rowsOnDemand : {false, true}) {
        SCOPED_TRACE(rowsOnDemand);
        MVXPrintPicture::setDecodeOnDemandForTesting(rowsOnDemand);
        const Outcome outcome = print(configuration(cpcaSelection(), 1));
        MVXPrintPicture::setDecodeOnDemandForTesting(false);
        EXPECT_EQ(outcome, Outcome::Failed);
        EXPECT_TRUE(failure.contains(QStringLiteral("cut.png"))) << qPrintable(failure);
    }
}

// A PRO printer speaks IVEC: the page goes out as an IVEC job, down to its
// printable height (the page less its 3 mm bottom margin: 833 - 35 rows).
TEST_F(CanonDocumentPrinting, ADocumentOnAProPrinterPrintsAsAnIvecJob)
{
    addPicture(0, QRectF(10, 150, 200, 45), Qt::green);
    const MVXPrintConfiguration::Selection selection = ivecSelection(
        canontest::ivecTestObjects(), MVXPageSize::initWithCustomSize(QSizeF(300, 200) * kCanonMillimetresPerPoint));
    ASSERT_EQ(print(configuration(selection, 1)), Outcome::Completed) << qPrintable(failure);

    const std::optional<QByteArray> captured = capturedJob(queue());
    ASSERT_TRUE(captured);
    const int width = printedWidth();
    const ivectest::IvecStream stream = ivectest::IvecStreamDecoder::decode(*captured, size_t(width));
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.pages.size(), 1u);
    const QImage expected = printedPage(0).copy(0, 0, width, 833 - 35);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(stream.pages[0].planes[size_t(p)] == canontest::planeRows(expected, p)) << "plane " << p;
}

// A PRO printer is offered the page-size table's sheet sizes, which carry
// Folvio's own ids and none of the maker's: A4 goes to the printer as the
// IVEC job's user-defined size of 210 x 297 mm.
TEST_F(CanonDocumentPrinting, AProPrinterPrintsATableSizeAsAUserDefinedSize)
{
    addPicture(0, QRectF(10, 150, 200, 45), Qt::green);
    const canontest::IvecTestObjects objects = canontest::ivecTestObjects();
    const MVXPrinterModelEpson pro(QVariantMap{{"manufacturer", "CANON"}, {"model", "PRO-1000 series"}});
    const auto size = [](const char *name, double width, double height) {
        return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(
            {{"name", name}, {"width", width}, {"height", height}, {"region", "iso"}, {"id", 7}}));
    };
    const QList<std::shared_ptr<MVXPageSize>> table{size("A4", 210, 297), size("A2", 420, 594)};
    const auto offered = MVXPrinter::pageSizesForPaperSource(&pro, *objects.paperSource, false, table, {"iso"});
    ASSERT_EQ(offered.size(), 1) << "A2 is larger than the sheet feeder takes";
    ASSERT_EQ(offered.first()->name(), QStringLiteral("A4"));
    ASSERT_EQ(print(configuration(ivecSelection(objects, offered.first()), 1)), Outcome::Completed)
        << qPrintable(failure);

    const std::optional<QByteArray> captured = capturedJob(queue());
    ASSERT_TRUE(captured);
    const ivectest::IvecStream stream = ivectest::IvecStreamDecoder::decode(*captured, size_t(printedWidth()));
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto configured = std::find_if(stream.documents.begin(), stream.documents.end(), [](const auto &document) {
        return document.operation == QLatin1String("SetConfiguration");
    });
    ASSERT_NE(configured, stream.documents.end());
    EXPECT_EQ(configured->value(QStringLiteral("ivec:papersize")), QStringLiteral("UserDefinitionSize"));
    EXPECT_EQ(configured->value(QStringLiteral("ivec:papersize_custom_width")), QStringLiteral("21000"));
    EXPECT_EQ(configured->value(QStringLiteral("ivec:papersize_custom_height")), QStringLiteral("29700"));
    EXPECT_EQ(stream.pages.size(), 1u);
}

// Each cassette of a CPCA printer keeps a name of its own: the name a
// document stores for a cassette finds that cassette again, and the job goes
// to its tray (the model database's trays: cassette 2 in tray 1, 4 in 2).
TEST_F(CanonDocumentPrinting, EachCassetteIsFoundByItsStoredNameAndPrintsToItsTray)
{
    addPicture(0, QRectF(20, 20, 120, 60), Qt::red);
    MVXPrintConfiguration::Selection selection = cpcaSelection();
    const platform::UserDefaults defaults(platform::UserDefaults::makeMemoryBackend());
    QStringList names;
    for (const auto &source : _printer->paperSourcesForPrintQuality(_model.get(), defaults, nullptr))
        names << source->name();
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << qPrintable(names.join(u','));
    const struct
    {
        quint16 bit;
        uint8_t tray;
    } cassettes[] = {{2, 1}, {4, 2}};
    for (const auto &cassette : cassettes) {
        SCOPED_TRACE(cassette.bit);
        const QString stored = MVXPaperSourceCanon(cassette.bit, *_cpca.model()->handle()).name();
        selection.paperSource = _printer->paperSourceForName(_model.get(), defaults, stored);
        ASSERT_TRUE(selection.paperSource);
        EXPECT_EQ(selection.paperSource->paperSourceID(false), cassette.bit);
        ASSERT_EQ(print(configuration(selection, 1)), Outcome::Completed) << qPrintable(failure);
        const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
        ASSERT_EQ(job.error, "");
        const garotest::CpcaAttribute *tray = job.cpca.attribute(0x0018, 0x086E);
        ASSERT_TRUE(tray);
        EXPECT_EQ(tray->value, (std::vector<uint8_t>{0x01, cassette.tray, 0x00, 0x00}));
    }
}

// A CPCA cassette is offered the sheet sizes of the page-size table that its
// size limits take (cassette 2: 100 x 100 to 330 x 483 mm), although the
// table carries none of the maker's page ids; A4 goes to the printer as a
// custom size of 210 x 297 mm.
TEST_F(CanonDocumentPrinting, ACassetteIsOfferedTheTablesSheetSizesSentWithTheirSize)
{
    QFile file(QStringLiteral(":/printers/PageSizes.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<std::shared_ptr<MVXPageSize>> table = MVXManagePrinting::readPageSizes(file.readAll());
    MVXPrintConfiguration::Selection selection = cpcaSelection();
    const auto offered = MVXPrinter::pageSizesForPaperSource(_model.get(), *selection.paperSource, false, table,
                                                             {"international", "europe", "us", "japan"});
    QStringList names;
    for (const auto &size : offered)
        names << size->name();
    for (const char *taken : {"A4", "A3+", "Letter", "10 x 15 cm"})
        EXPECT_TRUE(names.contains(QLatin1String(taken))) << taken;
    for (const char *refused : {"A2", "13 x 19 in", "9 x 13 cm", "L"})
        EXPECT_FALSE(names.contains(QLatin1String(refused))) << refused;

    const auto a4 = std::find_if(offered.begin(), offered.end(), [](const auto &size) { return size->name() == u"A4"; });
    ASSERT_NE(a4, offered.end());
    selection.pageSize = *a4;
    addPicture(0, QRectF(20, 20, 120, 60), Qt::red);
    ASSERT_EQ(print(configuration(selection, 1)), Outcome::Completed) << qPrintable(failure);
    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
    ASSERT_EQ(job.error, "");
    const garotest::CpcaAttribute *medium = job.cpca.attribute(0x0018, 0x07ED);
    ASSERT_TRUE(medium);
    ASSERT_EQ(medium->value.size(), 13u);
    // The custom size id 19, then width and height in tenths of a millimetre.
    EXPECT_EQ(std::vector<uint8_t>(medium->value.begin() + 2, medium->value.begin() + 12),
              (std::vector<uint8_t>{0, 19, 0, 0, 0x08, 0x34, 0, 0, 0x0B, 0x9A}));
    EXPECT_EQ(job.garo.images.size(), 1u);
}

// A media profile that cannot be read would print the pictures' device
// values unmanaged: on either Canon path the run fails before any job is
// made, naming the file.
TEST_F(CanonDocumentPrinting, AMediaProfileThatCannotBeLoadedFailsTheRunNamingIt)
{
    addPicture(0, QRectF(20, 20, 120, 60), Qt::red);
    QTemporaryDir folder;
    const QString gone = folder.filePath(QStringLiteral("gone.icc"));
    const QString notOne = folder.filePath(QStringLiteral("notes.icc"));
    ASSERT_TRUE(TestProfiles::writeFile(notOne, QByteArray(300, 'x')));
    for (const QString &profile : {gone, notOne}) {
        SCOPED_TRACE(qPrintable(profile));
        const std::function<QVariantMap()> paths[] = {
            [&] {
                // The Plain Paper's normal quality with that profile.
                auto paper = std::dynamic_pointer_cast<MVXPrintMediaCanon>(
                    _cpca.plainPaper()->copyWithNameIsCustom(QStringLiteral("Mine"), true));
                paper->setIccProfiles({{QStringLiteral("normal"), QUrl::fromLocalFile(profile)}});
                MVXPrintConfiguration::Selection cpca = cpcaSelection();
                cpca.media = paper;
                cpca.quality = paper->qualitySettingForName(QStringLiteral("Normal"));
                return configuration(cpca, 1);
            },
            [&] {
                return configuration(ivecSelection(canontest::ivecTestObjects(profile),
                                                   MVXPageSize::initWithCustomSize({100, 70})),
                                     1);
            },
        };
        for (const auto &refused : paths) {
            LogCapture log;
            EXPECT_EQ(print(refused()), Outcome::Failed);
            EXPECT_TRUE(failure.contains(QLatin1String("Failed to load ICC profile"))) << qPrintable(failure);
            EXPECT_TRUE(failure.contains(profile)) << qPrintable(failure);
            EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
        }
    }
}

// What the Canon encoders cannot print with fails the run before any CUPS
// job exists, saying why.
TEST_F(CanonDocumentPrinting, ConfigurationsTheEncodersRefuseMakeNoJob)
{
    addPicture(0, QRectF(20, 20, 120, 60), Qt::red);
    const MVXPrintConfiguration::Selection selection = cpcaSelection();
    const auto customPaper = _cpca.plainPaper()->copyWithNameIsCustom("Mine", true);
    const struct
    {
        const char *name;
        std::function<void(QVariantMap &)> change;
        const char *reason;
    } cases[] = {
        {"a media without ICC profile",
         [&](QVariantMap &c) {
             c.insert(MVXPrintConfiguration::MediaKey,
                      QVariant::fromValue(std::shared_ptr<MVXPrintMedia>(customPaper)));
             c.insert(MVXPrintConfiguration::QualityKey,
                      QVariant::fromValue(customPaper->qualitySettingForName("Normal")));
         },
         "Failed to load ICC profile"},
        {"no page size", [](QVariantMap &c) { c.remove(MVXPrintConfiguration::PageSizeKey); },
         "the print configuration has no \"PrinterPageSize\""},
        {"a model the model database does not know", [&](QVariantMap &) { _model.reset(); },
         "the printer has no Canon model database entry"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        _model = _cpca.model();
        QVariantMap refused = configuration(selection, 1);
        c.change(refused);
        LogCapture log;
        EXPECT_EQ(print(refused), Outcome::Failed);
        EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << qPrintable(failure);
        EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
    }
}

// A roll document whose two pages each have an automatic cut between their
// pictures and a manual cut line across a picture. Each page is laid
// out by its own extents and cut at its own positions (the second page as
// well as the first): four GARO pages, which put together are each page's
// printed rows with the manual cut row printed black. The receiver counts the
// segments itself: progress reports a page count of 0.
TEST_F(CanonDocumentPrinting, RollPagesAreCutAtTheirOwnPositions)
{
    useRollWithCutter();
    ASSERT_TRUE(cells.model.document()->canAutoCut());
    const struct
    {
        QColor top, bottom;
        double split;     // where the first picture ends and the second begins
        double manualCut; // in the first segment of the first page, the second of the second
    } pages[] = {{Qt::red, Qt::blue, 60, 24}, {Qt::green, Qt::magenta, 96, 120}};
    for (qsizetype i = 0; i < 2; ++i) {
        addPicture(i, QRectF(24, 0, 120, pages[i].split), pages[i].top);
        addPicture(i, QRectF(24, pages[i].split, 120, 48), pages[i].bottom);
    }
    // Roll pages take the height of their pictures when the canvas lays them out.
    cells.canvas().refreshView();
    cells.settle();
    // The cuts are the page's own marks (the custom cutting mode): an
    // automatic cut where the second picture begins, a manual cut line.
    for (qsizetype i = 0; i < 2; ++i) {
        const double paperTop = cells.page(i).cells().frameForRectNonIntegral(QRectF()).top();
        cells.model.inStep([&] {
            cells.model.page(i)->addCutMarkAtManual(float(paperTop + pages[i].split), false);
            cells.model.page(i)->addCutMarkAtManual(float(paperTop + pages[i].manualCut), true);
        });
    }
    cells.model.inStep([&] { cells.model.document()->printInfo()->setAutoCutModeValue(3); });
    cells.settle();
    QList<MVXExtent> extents;
    QList<QList<qint64>> automatic;
    QList<QList<qint64>> manual;
    for (qsizetype i = 0; i < 2; ++i) {
        const MVXPageViewController &page = cells.page(i);
        ASSERT_EQ(page.cuts().autocutMode(), 3);
        extents << page.cuts().imageAndCutsExtents();
        automatic << page.cuts().automaticCuttingPositions();
        manual << page.cuts().manualCuttingPositions();
        ASSERT_EQ(automatic[i].size(), 1) << "page " << i;
        ASSERT_EQ(manual[i].size(), 1) << "page " << i;
    }

    const QVariantMap printing = rollConfiguration(2, 3);
    QList<quint64> reportedCounts;
    std::optional<Outcome> outcome;
    ASSERT_TRUE(MVXDocumentPrintRun::start(
        cells.canvas(), printing,
        [&](MVXPrintOperation &operation) {
            operation.setProgressBlock([&](quint64, quint64 count, double) { reportedCounts << count; });
        },
        [&](Outcome o, const std::optional<platform::Error> &error) {
            outcome = o;
            failure = error.value_or(platform::Error{}).toString();
        }));
    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return outcome.has_value(); }, 60000));
    ASSERT_EQ(*outcome, Outcome::Completed) << qPrintable(failure);
    ASSERT_FALSE(reportedCounts.isEmpty());
    EXPECT_EQ(reportedCounts, QList<quint64>(reportedCounts.size(), 0));

    const int width = printedWidth();
    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(width));
    ASSERT_EQ(job.error, "");
    const garotest::GaroStream &garo = job.garo;
    ASSERT_EQ(garo.images.size(), 4u);
    const double scale = kCanonDpi / 72.0;
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The page's printed rows: its one-shot render from the top of its extents.
        MVXPageViewController &page = cells.page(i);
        const double printTop = page.pageView()->bounds().top() + std::max(0.0, page.pageView()->contentInsets().top);
        const double firstRow = (extents[i].start - printTop) * scale;
        ASSERT_DOUBLE_EQ(firstRow, std::round(firstRow));
        QImage expected = printedPage(i)
                              .copy(0, int(firstRow), width, int(std::ceil(extents[i].length * scale - 1e-9)))
                              .convertToFormat(QImage::Format_RGBX8888);
        const int cutRow = int((manual[i].first() - extents[i].start) * scale);
        std::fill_n(expected.scanLine(cutRow), expected.bytesPerLine(), uchar(0));
        const auto &upper = garo.images[size_t(2 * i)];
        const auto &lower = garo.images[size_t(2 * i + 1)];
        EXPECT_EQ(upper.planes[0].size(), size_t((automatic[i].first() - extents[i].start) * scale));
        for (int p = 0; p < 3; ++p) {
            auto rows = upper.planes[size_t(p)];
            rows.insert(rows.end(), lower.planes[size_t(p)].begin(), lower.planes[size_t(p)].end());
            EXPECT_TRUE(rows == canontest::planeRows(canontest::withoutBlankEnd(expected), p)) << "plane " << p;
        }
    }
}

// Automatic cuts fall at the bordered edge of each row of pictures: no
// picture or border goes onto the next piece, and no piece holds no picture.
TEST_F(CanonDocumentPrinting, RollCutsFallAtTheBorderedEdgesWithNoEmptyPiece)
{
    useRollWithCutter();
    addPicture(0, QRectF(24, 0, 120, 60), Qt::red);      // no border: its edge at 60
    addPicture(0, QRectF(24, 90, 120, 48), Qt::blue, 6); // a 6-point border: its edge at 144
    cells.canvas().refreshView();
    cells.settle();
    cells.model.inStep([&] { cells.model.document()->printInfo()->setAutoCutModeValue(1); });
    cells.settle();
    MVXPageViewController &page = cells.page(0);
    ASSERT_EQ(page.cuts().autocutMode(), 1);
    const double paperTop = page.cells().frameForRectNonIntegral(QRectF()).top();
    const QList<qint64> cuts = page.cuts().automaticCuttingPositions();
    EXPECT_EQ(cuts, (QList<qint64>{qint64(paperTop + 60), qint64(paperTop + 144)}));
    const MVXExtent extents = page.cuts().imageAndCutsExtents();
    EXPECT_EQ(extents.start + extents.length, paperTop + 144);
    EXPECT_EQ(page.cuts().numberOfCutSections(), 2u);
    ASSERT_EQ(cuts.size(), 2);

    ASSERT_EQ(print(rollConfiguration(1, 1)), Outcome::Completed) << qPrintable(failure);
    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
    ASSERT_EQ(job.error, "");
    ASSERT_EQ(job.garo.images.size(), 2u) << "one piece per row of pictures";
    // Each piece ends with its row's last picture or border row.
    const double scale = kCanonDpi / 72.0;
    EXPECT_EQ(job.garo.images[0].rowCount(), size_t((double(cuts[0]) - extents.start) * scale));
    EXPECT_EQ(job.garo.images[1].rowCount(), size_t(double(cuts[1] - cuts[0]) * scale));
}

// Crop marks on a roll go with the cell they mark: each row of pictures is
// one piece holding its cell's outside corner marks whole, the stubs above
// and below it, and no piece holds marks alone.
TEST_F(CanonDocumentPrinting, CropMarksOnARollStayOnThePieceOfTheirCell)
{
    useRollWithCutter();
    addPicture(0, QRectF(24, 30, 120, 60), Qt::red);
    addPicture(0, QRectF(24, 150, 120, 48), Qt::blue);
    cells.canvas().refreshView();
    cells.settle();
    cells.model.inStep([&] { cells.model.document()->printInfo()->setAutoCutModeValue(1); });
    cells.settle();
    // Turned on after the cuts were placed: they move.
    cells.model.inStep([&] { cells.model.document()->printInfo()->setCropMarkModeValue(2); });
    cells.settle();
    MVXPageViewController &page = cells.page(0);
    const double paperTop = page.cells().frameForRectNonIntegral(QRectF()).top();
    // The marks run 20 points out from half a point outside each picture.
    const double firstMarksEnd = paperTop + 90 + 20.5;
    const double secondMarksTop = paperTop + 150 - 20.5;
    const double secondMarksEnd = paperTop + 198 + 20.5;
    const QList<qint64> cuts = page.cuts().automaticCuttingPositions();
    ASSERT_EQ(cuts.size(), 2);
    EXPECT_TRUE(cuts[0] >= firstMarksEnd && cuts[0] <= secondMarksTop) << cuts[0] - paperTop;
    EXPECT_GE(cuts[1], secondMarksEnd) << cuts[1] - paperTop;
    EXPECT_EQ(page.cuts().numberOfCutSections(), 2u);

    ASSERT_EQ(print(rollConfiguration(1, 1)), Outcome::Completed) << qPrintable(failure);
    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
    ASSERT_EQ(job.error, "");
    ASSERT_EQ(job.garo.images.size(), 2u) << "one piece per picture with its marks";
    // A GARO page ends with its last row of ink: each piece reaches down to
    // the end of its picture's lower marks.
    const double scale = kCanonDpi / 72.0;
    const MVXExtent extents = page.cuts().imageAndCutsExtents();
    EXPECT_GE(double(job.garo.images[0].rowCount()), std::floor((firstMarksEnd - 0.5 - extents.start) * scale));
    EXPECT_GE(double(job.garo.images[1].rowCount()), std::floor((secondMarksEnd - 0.5 - double(cuts[0])) * scale));
}

// Crop marks are cut along: the cell's dashed outline prints half a point
// outside it, not across the picture.
TEST_F(CanonDocumentPrinting, CropMarksPrintHalfAPointOutsideTheCell)
{
    cells.model.inStep([&] { cells.model.document()->printInfo()->setCropMarkModeValue(3); });
    addPicture(0, QRectF(40, 40, 80, 80), Qt::green);
    ASSERT_EQ(print(configuration(cpcaSelection(), 1)), Outcome::Completed) << qPrintable(failure);
    const canontest::CapturedCpcaJob job = canontest::capturedCpcaJob(queue(), size_t(printedWidth()));
    ASSERT_EQ(job.error, "");
    ASSERT_EQ(job.garo.images.size(), 1u);
    const auto &planes = job.garo.images[0].planes;
    const auto printed = [&](QPointF point) {
        const QPoint at = printedPixel(cells.page(0), point, kCanonDpi);
        EXPECT_LT(size_t(at.y()), planes[0].size());
        if (size_t(at.y()) >= planes[0].size())
            return QColor();
        return QColor(planes[0][size_t(at.y())][size_t(at.x())], planes[1][size_t(at.y())][size_t(at.x())],
                      planes[2][size_t(at.y())][size_t(at.x())]);
    };
    // The outline's first dashes run from the top-left corner, half a point out.
    for (const QPointF mark : {QPointF(40 - 0.5, 42), QPointF(42, 40 - 0.5)}) {
        const QColor colour = printed(mark);
        EXPECT_LT(qGray(colour.rgb()), 64) << mark.x() << ", " << mark.y() << ": " << qPrintable(colour.name());
    }
    // 4.5 points inside the picture's edge: the picture.
    for (const QPointF inside : {QPointF(40 + 4.5, 60), QPointF(100, 40 + 4.5)}) {
        const QColor colour = printed(inside);
        EXPECT_TRUE(qGray(colour.rgb()) > 64 && colour.green() > std::max(colour.red(), colour.blue()))
            << inside.x() << ", " << inside.y() << ": " << qPrintable(colour.name());
    }
}

// Run from the build tree, the program finds the stand-in raster compressor
// where the installed one would be.
TEST(CanonCompressorLocation, TheBuiltCompressorIsWhereTheProgramLooks)
{
    const QFileInfo looked(MVXIVECPrintEncoder::installedCompressorPath(QStringLiteral(FOLVIO_PROGRAM_FOLDER)));
    ASSERT_TRUE(looked.exists()) << qPrintable(looked.filePath());
    EXPECT_EQ(looked.canonicalFilePath(), QFileInfo(QStringLiteral(FOLVIO_SGRC_STANDIN)).canonicalFilePath());
}
