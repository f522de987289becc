#include "canon/MVXCanonBuildSettings.h"
#include "canon/ivec/MVXIVECErrors.h"
#include "canon/ivec/MVXIVECJob.h"

#include "CanonFakes.h"
#include "IvecStreamDecoder.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

using ivectest::IvecStream;
using ivectest::IvecStreamDecoder;

namespace {

// Collects what the job hands over, each block separately; refuses the n-th block when asked.
struct Output
{
    // One entry for each call, so the tests can count blocks as well as decode the joined stream.
    QList<QByteArray> blocks;
    int refuseAt = 0; // 1-based; 0 = accept everything

    // The returned function points to this object, so an Output has to be declared before its job
    // and outlive it.
    MVXIVECJob::OutputBlock block()
    {
        return [this](const QByteArray &data, platform::Error *error) {
            // The blocks taken so far plus one is the number of the block on offer.
            if (blocks.size() + 1 == refuseAt) {
                *error = platform::Error{QStringLiteral("folvio.cups.http"), 5, QStringLiteral("refused")};
                ++refuseAt; // refuse once; a later block would be accepted, so stopping is the job's doing
                return false;
            }
            blocks << data;
            return true;
        };
    }
    QByteArray stream() const { return blocks.join(); }
};

// Width and height are in hundredths of a millimetre: A4, 210 x 297 mm, is 21000 x 29700.
QVariantMap pageSize(const QString &id, int width, int height)
{
    return {{QStringLiteral("IVEC_ID"), id},
            {QStringLiteral("IVEC_MediaWidth"), width},
            {QStringLiteral("IVEC_MediaHeight"), height}};
}

// The format decides the byte order of the pixels in memory, so the same colours can be fed to the
// job in different layouts.
QImage testPage(int width, int height, quint32 seed, QImage::Format format)
{
    return canontest::testPage(width, height, seed).convertToFormat(format);
}

// Rows of the page, counted from its top; rows may be 0.
struct Band
{
    int top;
    int rows;
};

// Prints `pages` through one job in the given bands; the page data of each page as the print path builds it.
bool printPages(MVXIVECJob &job, const QList<QImage> &pages, const QList<Band> &bands, platform::Error *error)
{
    // Stops at the first failure and does not call endJob then, so a test can call it afterwards
    // and see what a failed job answers.
    if (!job.startJob(error))
        return false;
    for (const QImage &page : pages) {
        QByteArray pageData = job.startPage();
        for (const Band &band : bands) {
            // Each band is a copy that starts at its own row 0, while the rectangle gives its
            // place on the page.
            const auto data = job.compressBitmapBandRect(page.copy(0, band.top, page.width(), band.rows),
                                                          QRectF(0, band.top, page.width(), band.rows));
            if (!data) {
                *error = data.error();
                // Leaves only the band loop: the page is still ended with the data so far, and it
                // is for endPageError to refuse it.
                break;
            }
            pageData += data.value();
        }
        if (!job.endPageError(pageData, error))
            return false;
    }
    return job.endJob(error);
}

// The least a job needs here to start: a compressor, a resolution and a page size with a print
// area. The compressor can be replaced to test its failures.
std::unique_ptr<MVXIVECJob> a4Job(Output &output, const QString &compressor = QStringLiteral(FOLVIO_SGRC_STANDIN))
{
    auto job = std::make_unique<MVXIVECJob>(output.block(), compressor);
    job->setHorizontalGraphicsResolution(600);
    job->setPaperSizeDict(pageSize(QStringLiteral("iso_a4_210x297mm"), 21000, 29700));
    return job;
}

} // namespace

TEST(MVXIVECJob, pagesInBandsDecodeBackToTheirPlanesWithEverySeedStartingAtItsBand)
{
    Output output;
    const auto owner = a4Job(output);
    MVXIVECJob &job = *owner;
    // An odd width, and two formats that hold red, green and blue in different places, so a fixed
    // byte order in the job would show in the second page.
    const QList<QImage> pages{testPage(37, 8, 1, QImage::Format_RGBX8888), testPage(37, 8, 2, QImage::Format_ARGB32)};
    // An empty band in between adds nothing.
    const QList<Band> bands{{0, 5}, {5, 0}, {5, 3}};
    platform::Error error;
    ASSERT_TRUE(printPages(job, pages, bands, &error)) << qPrintable(error.toString());

    const IvecStream stream = IvecStreamDecoder::decode(output.stream(), 37);
    ASSERT_TRUE(stream.ok()) << stream.error;
    // The page configuration is sent once for the whole job and SendData once for each page. These
    // six documents and the data of two pages make the eight blocks counted below.
    EXPECT_EQ(stream.operations(), QStringList({"StartJob", "SetJobConfiguration", "SetConfiguration", "SendData",
                                                "SendData", "EndJob"}));
    // Every document and every page's data is a block of its own.
    EXPECT_EQ(output.blocks.size(), 8);
    ASSERT_EQ(stream.pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const auto &page = stream.pages[p];
        EXPECT_EQ(page.resolution, "600");
        ASSERT_EQ(page.rowCount(), 8u);
        // Brought to red, green, blue order, so that byte 0 to 2 of a pixel match planes 0 to 2
        // whatever format the page had.
        const QImage expected = pages[p].convertToFormat(QImage::Format_RGBX8888);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 37; ++x) {
                const uchar *pixel = expected.constScanLine(y) + 4 * x;
                ASSERT_EQ(page.planes[0][y][x], pixel[0]) << x << "," << y;
                ASSERT_EQ(page.planes[1][y][x], pixel[1]) << x << "," << y;
                ASSERT_EQ(page.planes[2][y][x], pixel[2]) << x << "," << y;
            }
        }
        // Only the first row of each band stands alone; the others use the row above.
        std::vector<bool> seeded(8, true);
        // The bands begin at rows 0 and 5. A row compressed against the last row of the band
        // before would be marked as seeded here, and the comparison would fail.
        seeded[0] = seeded[5] = false;
        EXPECT_EQ(page.seededRows, seeded);
    }
}

// Checks the size, the print area and the exact order of the parameters in SetConfiguration.
// Lengths in the document are hundredths of a millimetre, while the setters for custom size and
// margins take millimetres.
TEST(MVXIVECJob, setConfigurationDescribesThePageArea)
{
    struct Case
    {
        const char *name;
        QVariantMap dict;
        // Used when the dictionary is empty; a fraction beyond a hundredth is cut, so 100.009 mm
        // is sent as 10000.
        QSizeF customMm;
        bool borderless;
        // Matters only for a borderless page; the other cases leave it empty and still expect
        // fixed margins.
        MVXMargins marginsMm;
        QString paperSize;
        QString customWidth; // empty: not sent
        QString customHeight;
        // With borders, 340 is kept free on the left and right, or 640 for letter and legal, and
        // 300 at the top and 500 at the bottom. A4: 21000 - 2 x 340 = 20320 and 29700 - 800 =
        // 28900.
        QString left, top, width, height;
    };
    // In the borderless letter case the left margin 2.25 mm gives 225 and the width loses twice
    // that, 21590 - 450 = 21140. The height loses 150 and 300: 27940 - 450 = 27490.
    const Case cases[] = {
        {"letter", pageSize("na_letter_8.5x11in", 21590, 27940), {}, false, {}, "na_letter_8.5x11in", "", "",
         "640", "300", "20310", "27140"},
        {"legal", pageSize("na_legal_8.5x14in", 21590, 35560), {}, false, {}, "na_legal_8.5x14in", "", "", "640", "300",
         "20310", "34760"},
        {"A4", pageSize("iso_a4_210x297mm", 21000, 29700), {}, false, {}, "iso_a4_210x297mm", "", "", "340", "300",
         "20320", "28900"},
        {"custom", {}, QSizeF(100.009, 150.5), false, {}, "UserDefinitionSize", "10000", "15050", "340", "300", "9320",
         "14250"},
        {"borderless, margins 0", pageSize("iso_a4_210x297mm", 21000, 29700), {}, true, {0, 0, 0, 0},
         "iso_a4_210x297mm", "", "", "0", "0", "21000", "29700"},
        {"borderless letter takes its margins", pageSize("na_letter_8.5x11in", 21590, 27940), {}, true,
         {1.5, 2.25, 3.0, 9.0}, "na_letter_8.5x11in", "", "", "225", "150", "21140", "27490"},
        // Without a page-size dictionary a borderless page is a custom size too, never a size of 0 x 0.
        {"borderless custom", {}, QSizeF(210, 297), true, {0, 0, 0, 0}, "UserDefinitionSize", "21000", "29700", "0",
         "0", "21000", "29700"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Output output;
        // Built without a4Job, because that would set a page size and the custom cases need the
        // dictionary to be empty.
        MVXIVECJob job(output.block(), QStringLiteral(FOLVIO_SGRC_STANDIN));
        job.setPaperSizeDict(c.dict);
        job.setCustomPaperSize(c.customMm);
        job.setBorderless(c.borderless);
        job.setMargins(c.marginsMm);
        job.setPaperSource(3);
        job.setPrintQuality(12);
        job.setCustomPaperType(QStringLiteral("canon-pt-42"));
        // Returns the document instead of sending it, so no startJob is needed and the output
        // stays empty.
        const auto bytes = job.setPrintConfiguration();
        ASSERT_TRUE(bytes.ok());
        // The document has no raster, so the width of 1 plays no part.
        const IvecStream stream = IvecStreamDecoder::decode(bytes.value(), 1);
        ASSERT_TRUE(stream.ok()) << stream.error;
        const auto &document = stream.documents.at(0);
        EXPECT_EQ(document.operation, "SetConfiguration");
        EXPECT_EQ(document.service, "print");
        // The order is compared too, not just the presence. The custom width and height stand
        // between the paper size and the print area, and only for a custom size.
        QStringList names{"ivec:jobID", "ivec:inputbin", "ivec:papertype", "ivec:custom_papertype",
                          "ivec:printquality", "ivec:printcolormode", "ivec:printcolormode_intent", "ivec:papersize"};
        if (!c.customWidth.isEmpty())
            names << "ivec:papersize_custom_width" << "ivec:papersize_custom_height";
        names << "ivec:printarea_left" << "ivec:printarea_top" << "ivec:printarea_width" << "ivec:printarea_height"
              << "ivec:borderlessprint" << "ivec:printhead_way" << "ivec:dryingtime_between_pages"
              << "ivec:calibration" << "ivec:papergap" << "ivec:clearcoat" << "ivec:paper_vacuum";
        EXPECT_EQ(document.parameterNames(), names);
        EXPECT_EQ(document.value("ivec:jobID"), "00000002");
        // The paper source goes into the name: 3 becomes inputbin_p3.
        EXPECT_EQ(document.value("ivec:inputbin"), "inputbin_p3");
        EXPECT_EQ(document.value("ivec:papertype"), "custom-media-type-canon-custom");
        EXPECT_EQ(document.value("ivec:custom_papertype"), "canon-pt-42");
        EXPECT_EQ(document.value("ivec:printquality"), "12");
        EXPECT_EQ(document.value("ivec:papersize"), c.paperSize);
        // For a named size the expected text is empty, which is also what the decoder gives for a
        // parameter that was not sent.
        EXPECT_EQ(document.value("ivec:papersize_custom_width"), c.customWidth);
        EXPECT_EQ(document.value("ivec:papersize_custom_height"), c.customHeight);
        EXPECT_EQ(document.value("ivec:printarea_left"), c.left);
        EXPECT_EQ(document.value("ivec:printarea_top"), c.top);
        EXPECT_EQ(document.value("ivec:printarea_width"), c.width);
        EXPECT_EQ(document.value("ivec:printarea_height"), c.height);
        EXPECT_EQ(document.value("ivec:borderlessprint"), c.borderless ? "ON" : "OFF");
        EXPECT_EQ(document.value("ivec:paper_vacuum"), "auto");
    }
}

TEST(MVXIVECJob, aPageSizeWithoutPrintAreaIsRefusedBeforeAnythingIsSent)
{
    // 680 is exactly the two side margins of 340, so the width left to print is 0; one step wider
    // would leave something.
    const QVariantMap sizes[] = {pageSize("broken", 0, 0), pageSize("too_narrow", 680, 29700)};
    for (const QVariantMap &size : sizes) {
        SCOPED_TRACE(qPrintable(size.value("IVEC_ID").toString()));
        Output output;
        MVXIVECJob job(output.block(), QStringLiteral(FOLVIO_SGRC_STANDIN));
        job.setPaperSizeDict(size);
        platform::Error error;
        // The geometry has to be checked before StartJob goes out, or the printer would be left
        // with a job that was opened and never described.
        EXPECT_FALSE(job.startJob(&error));
        EXPECT_EQ(error.domain, MVXIVECErrors::domain);
        EXPECT_EQ(error.code, MVXIVECErrors::invalidPageGeometry);
        // A job that never started must not send an EndJob either.
        EXPECT_FALSE(job.endJob(&error));
        EXPECT_TRUE(output.blocks.isEmpty());
    }
}

// Goes through each block of a job's first page. Refusals 1 to 3 strike in startJob, 4 and 5 when
// the page is ended, and the outcome must be the same for all.
TEST(MVXIVECJob, theFirstRefusedBlockStopsTheJob)
{
    // Blocks: 1 StartJob, 2 SetJobConfiguration, 3 SetConfiguration, 4 SendData, 5 page data.
    for (int refuseAt = 1; refuseAt <= 5; ++refuseAt) {
        SCOPED_TRACE(refuseAt);
        Output output;
        output.refuseAt = refuseAt;
        const auto owner = a4Job(output);
    MVXIVECJob &job = *owner;
        platform::Error error;
        // Two pages, so that a job which went on after the failed first page would have something
        // more to send.
        EXPECT_FALSE(printPages(job, {testPage(8, 2, 3, QImage::Format_RGBX8888), testPage(8, 2, 4, QImage::Format_RGBX8888)},
                                {{0, 2}}, &error));
        EXPECT_EQ(error.domain, "folvio.cups.http");
        EXPECT_EQ(error.description, "refused");
        // Nothing after the refusal, although the output block would take it.
        EXPECT_EQ(output.blocks.size(), refuseAt - 1);
        // printPages returned before endJob, so it is called here: it must fail, send no EndJob
        // and repeat the first cause rather than an error of its own.
        EXPECT_FALSE(job.endJob(&error));
        EXPECT_EQ(output.blocks.size(), refuseAt - 1);
        EXPECT_EQ(error.description, "refused");
    }
}

// The name contains the end mark of a CDATA section followed by an element. Put in as it is, it
// would close the section, and the printer would read a second operation, CancelJob.
TEST(MVXIVECJob, namesWithMarkupStayTextInsideTheirCdata)
{
    Output output;
    const auto owner = a4Job(output);
    MVXIVECJob &job = *owner;
    const QString name = QStringLiteral("Proofs <&> ]]><ivec:operation>CancelJob</ivec:operation> \u00e9t\u00e9");
    job.setJobName(name);
    // Nothing but the end mark: the shortest text that cannot stand in a single CDATA section.
    job.setUserName(QStringLiteral("]]>"));
    job.setComputerName(QStringLiteral("host&co"));
    // Returns the StartJob document without sending it, so the job need not be started.
    const QByteArray bytes = job.startPrintJob();
    EXPECT_FALSE(bytes.contains("standalone"));
    EXPECT_TRUE(bytes.contains("<![CDATA["));
    const IvecStream stream = IvecStreamDecoder::decode(bytes, 1);
    ASSERT_TRUE(stream.ok()) << stream.error;
    const auto &document = stream.documents.at(0);
    EXPECT_EQ(document.version, "1.0");
    // Together with the list of parameters below, this shows that the element inside the name
    // remained text: one operation and no extra element.
    EXPECT_EQ(document.operation, "StartJob");
    EXPECT_EQ(document.parameterNames(), QStringList({"ivec:jobID", "ivec:bidi", "ivec:jobname", "ivec:username",
                                                      "ivec:computername", "vcn:jkey1"}));
    EXPECT_EQ(document.value("ivec:jobname"), name);
    EXPECT_EQ(document.value("ivec:username"), "]]>");
    EXPECT_EQ(document.value("ivec:computername"), "host&co");
    EXPECT_EQ(document.value("vcn:jkey1"), MVXCanonBuildSettings::ivecJobKey());
    EXPECT_EQ(MVXCanonBuildSettings::ivecJobKey().size(), 8);
    EXPECT_EQ(document.rootAttributes.value("xmlns:ivec"), MVXCanonBuildSettings::ivecCommonNamespace());
    EXPECT_EQ(document.rootAttributes.value("xmlns:vcn"), MVXCanonBuildSettings::ivecVendorNamespace());
}

// Names from file names may hold characters XML cannot carry; the documents
// stay well-formed, each such character sent as U+FFFD.
TEST(MVXIVECJob, namesWithCharactersXmlCannotCarryKeepTheDocumentsWellFormed)
{
    // Half of a surrogate pair, which stands for no character and cannot be encoded.
    const QChar lone(0xD800);
    // The first literal is split after \x01, because the b would otherwise be read as another hex
    // digit. A tab and a complete surrogate pair are allowed in XML and must pass unchanged.
    const struct
    {
        const char *name;
        QString sent;
        QString received;
    } cases[] = {
        {"control", QStringLiteral("a\x01" "b"), QStringLiteral("a\uFFFDb")},
        {"escape", QStringLiteral("\x1b[1m"), QStringLiteral("\uFFFD[1m")},
        {"form feed", QStringLiteral("page\f2"), QStringLiteral("page\uFFFD2")},
        {"lone surrogate", QStringLiteral("x") + lone + QStringLiteral("y"), QStringLiteral("x\uFFFDy")},
        {"pair kept", QStringLiteral("\U0001F5BC tab\tend"), QStringLiteral("\U0001F5BC tab\tend")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Output output;
        const auto owner = a4Job(output);
        MVXIVECJob &job = *owner;
        job.setJobName(c.sent);
        job.setUserName(c.sent);
        job.setCustomPaperType(c.sent);
        // Two documents cover the three texts: job and user name are in StartJob, the custom paper
        // type in SetConfiguration.
        for (const QByteArray &bytes : {job.startPrintJob(), job.setPrintConfiguration().value()}) {
            const IvecStream stream = IvecStreamDecoder::decode(bytes, 1);
            ASSERT_TRUE(stream.ok()) << stream.error;
            const auto &document = stream.documents.at(0);
            EXPECT_FALSE(document.parameterNames().contains(QString())) << "every element keeps its name";
            for (const char *name : {"ivec:jobname", "ivec:username", "ivec:custom_papertype"}) {
                // Each document holds only some of these parameters, and an absent one must not be
                // compared.
                if (document.parameterNames().contains(QLatin1String(name))) {
                    EXPECT_EQ(document.value(QLatin1String(name)), c.received) << name;
                }
            }
        }
    }
}

// The documents come in two styles: the printed ones have line breaks and no standalone text, the
// plain ones keep standalone="no" and hardly break lines. The functions are static, so they can be
// checked without a job.
TEST(MVXIVECJob, printedDocumentsDropTheStandaloneTextAndPlainOnesKeepIt)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Chooses the style that is expected; it follows the single function, not the service.
        bool printed;
        QString operation;
        QString service;
        QStringList parameters;
    };
    const Case cases[] = {
        {"EndJob", MVXIVECJob::endPrintJob(), true, "EndJob", "print", {"ivec:jobID", "ivec:impression_num"}},
        {"SendData", MVXIVECJob::sendPrintData(1234), true, "SendData", "print",
         {"ivec:jobID", "ivec:format", "ivec:datasize", "ivec:continue"}},
        {"GetCapability", MVXIVECJob::getPrintCapability(), true, "GetCapability", "print", {}},
        {"CancelJob", MVXIVECJob::cancelPrintJob("77"), false, "CancelJob", "print", {"ivec:jobID"}},
        {"GetStatus with job", MVXIVECJob::getPrintStatus("77"), false, "GetStatus", "print",
         {"ivec:jobinfo", "ivec:status_detail_list"}},
        {"GetConfiguration without job", MVXIVECJob::getPrintConfiguration({}), false, "GetConfiguration", "print", {}},
        {"maintenance StartJob", MVXIVECJob::startMaintenanceJob(), false, "StartJob", "maintenance",
         {"ivec:bidi", "ivec:username", "ivec:computername", "ivec:job_description"}},
        {"TestPrint", MVXIVECJob::testPrint("9"), false, "TestPrint", "maintenance", {"ivec:jobID", "ivec:type"}},
        {"device GetCapability", MVXIVECJob::getDeviceCapability(), false, "GetCapability", "device", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes.contains("standalone=\"no\""), !c.printed);
        // More than three line breaks count as printed; the exact number depends on how many
        // parameters the document has.
        EXPECT_EQ(c.bytes.count('\n') > 3, c.printed);
        ivectest::IvecDocument document;
        ASSERT_TRUE(IvecStreamDecoder::decodeDocument(c.bytes, document));
        EXPECT_EQ(document.operation, c.operation);
        EXPECT_EQ(document.service, c.service);
        EXPECT_EQ(document.parameterNames(), c.parameters);
        // Only StartJob names the vendor namespace.
        EXPECT_EQ(document.rootAttributes.contains("xmlns:vcn"), c.operation == "StartJob");
    }
    // Here the job number is an attribute of the parameter and not its text, so the list of names
    // above could not show it.
    const IvecStream status = IvecStreamDecoder::decode(MVXIVECJob::getMaintenanceStatus("31"), 1);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.documents.at(0).parameters.at(0).attributes.value("jobID"), "31");
    ivectest::IvecDocument sendData;
    ASSERT_TRUE(IvecStreamDecoder::decodeDocument(MVXIVECJob::sendPrintData(1234), sendData));
    EXPECT_EQ(sendData.value("ivec:datasize"), "1234");
}

// A failed row has to spoil the page and then the job, even if the caller carries on and ends both
// as usual.
TEST(MVXIVECJob, aRowThatCannotBeCompressedFailsThePageAndTheJob)
{
    Output output;
    const auto owner = a4Job(output, QStringLiteral(FOLVIO_SGRC_STANDIN_FAILING));
    MVXIVECJob &job = *owner;
    LogCapture log;
    platform::Error error;
    ASSERT_TRUE(job.startJob(&error));
    // Holds just the start of the page, since the band below delivers nothing to add.
    QByteArray pageData = job.startPage();
    // The stand-in refuses every row that has a seed: the band's second row.
    const auto band = job.compressBitmapBandRect(testPage(16, 2, 5, QImage::Format_RGBX8888), QRectF(0, 0, 16, 2));
    ASSERT_FALSE(band.ok());
    EXPECT_EQ(band.error().code, MVXIVECErrors::compressionFailed);
    // Logged once for the row that failed.
    EXPECT_EQ(log.count("SGRC_Compress error=-7"), 1);
    // No page with missing rows reaches the printer, and the job cannot end well.
    EXPECT_FALSE(job.endPageError(pageData, &error));
    // endPageError is not told about the band's failure, so the job must have kept it from
    // compressBitmapBandRect.
    EXPECT_EQ(error.code, MVXIVECErrors::compressionFailed);
    EXPECT_FALSE(job.endJob(&error));
    // The three documents of startJob and nothing more: no SendData, no page data and no EndJob.
    EXPECT_EQ(IvecStreamDecoder::decode(output.stream(), 16).operations(),
              QStringList({"StartJob", "SetJobConfiguration", "SetConfiguration"}));
}

// The library is loaded in startJob ahead of the first block, so a missing one leaves nothing
// behind at the printer. The description names the path, which tells the user what to look for.
TEST(MVXIVECJob, aMissingCompressorIsAnErrorBeforeAnyByteIsSent)
{
    Output output;
    const auto owner = a4Job(output, QStringLiteral("/nonexistent/libcnwssgrc.so"));
    MVXIVECJob &job = *owner;
    LogCapture log;
    platform::Error error;
    EXPECT_FALSE(job.startJob(&error));
    EXPECT_EQ(error.domain, MVXIVECErrors::domain);
    EXPECT_EQ(error.code, MVXIVECErrors::compressorMissing);
    EXPECT_TRUE(error.description.contains("/nonexistent/libcnwssgrc.so"));
    EXPECT_TRUE(output.blocks.isEmpty());
}

TEST(MVXIVECJob, theStandInCompressorStaysWithinTheRoomItIsGiven)
{
    // Rows that compress worst: alternating literals and seed copies, and plain noise.
    Output output;
    const auto owner = a4Job(output);
    MVXIVECJob &job = *owner;
    platform::Error error;
    ASSERT_TRUE(job.startJob(&error));
    // Small widths, where the room is 32 bytes whatever the row holds, up to 16, where 2 x 16
    // reaches that limit, and larger ones, where the room grows with the width.
    for (int width : {1, 2, 15, 16, 64, 65, 301}) {
        SCOPED_TRACE(width);
        QImage image(width, 2, QImage::Format_RGBX8888);
        // Seeded with the width, so each run sees the same pixels.
        QRandomGenerator random(width);
        for (int x = 0; x < width; ++x) {
            const uchar value = uchar(random.bounded(256));
            image.setPixel(x, 0, qRgb(value, value, value));
            // Even pixels repeat the row above. At odd ones red and green always differ from it,
            // since an XOR with a constant other than 0 changes the value, so copies and literals
            // alternate in these planes.
            image.setPixel(x, 1, x % 2 == 0 ? qRgb(value, value, value) : qRgb(value ^ 0x55, value ^ 0x33, 7));
        }
        const auto band = job.compressBitmapBandRect(image, QRectF(0, 0, width, 2));
        ASSERT_TRUE(band.ok());
        // The closing sequence is added by hand in place of endPageError, which would send the
        // page instead of leaving it here to be decoded.
        QByteArray pageData = job.startPage() + band.value() + QByteArrayLiteral("\x1b*rC\x1b$E\x1b%-12345X");
        ivectest::IvecPage page;
        std::string decodeError;
        ASSERT_TRUE(IvecStreamDecoder::decodePage(pageData, size_t(width), page, decodeError)) << decodeError;
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(page.planes[0][row][x], qRed(image.pixel(x, row)));
        // Every segment fits max(2 x width, 32).
        qsizetype at = 0;
        // Walks from segment to segment: after the three bytes found comes a decimal count, then
        // one letter, then that many data bytes.
        while ((at = band.value().indexOf("\x1b*b", at)) >= 0) {
            at += 3;
            qsizetype end = at;
            while (band.value()[end] >= '0' && band.value()[end] <= '9')
                ++end;
            // For 15 pixels the limit is 32, for 65 it is 130 and for 301 it is 602.
            EXPECT_LE(band.value().mid(at, end - at).toInt(), std::max(2 * width, 32));
            // Jumps over the letter and the data, so bytes in the data that look like the start of
            // a segment are not taken for one. With a count of 12 the search goes on 13 bytes
            // after the last digit.
            at = end + 1 + band.value().mid(at, end - at).toInt();
        }
    }
}
