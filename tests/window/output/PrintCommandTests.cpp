// Printing from a document window from end to end: the palette's choices
// made with the keyboard, File ▸ Print, the run through the Epson halftone
// stand-in into the printer's raw queue on the private cupsd, the progress
// sheet, and what the application hears afterwards. The suite has the
// process's shared printer manager to itself: it is made over a support
// folder the suite writes (the SC-P800 definition, a media package with a
// profile made with Little CMS, the halftone stand-in), with services that
// make real queues and discover nothing.

#include "window/mainwindow/MVXMainWindowController.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXWindowActions.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/cups/MVXJobPreviews.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/manager/MVXPrinterServices.h"
#include "printpanel/manager/MVXJobTableModel.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "scene/MVXScheduler.h"
#include "window/output/MVXOutputRuns.h"
#include "window/output/MVXProgressWindowController.h"


#include "CapturedPages.h"
#include "DocumentWindows.h"
#include "EpsonSupportFolder.h"
#include "HtmTrace.h"
#include "ImageDifference.h"
#include "LogCapture.h"
#include "OneShotPage.h"
#include "PrinterDefinitionFixtures.h"
#include "PrivateServerQueues.h"
#include "ProcessEventsUntil.h"
#include "SupportFolderFixture.h"
#include "TestCupsServer.h"
#include "TestProfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kMedia = QStringLiteral("Folvio Test Glossy");
// Printed into a profile whose black is a dark grey: compensation shows in every dark colour.
const QString kMatteMedia = QStringLiteral("Folvio Test Matte");
// The quality's input resolution: small pages keep the run quick.
constexpr double kDpi = 90;

// A media package for the SC-P800 with two media whose Normal quality prints
// into the package's profiles for the ink set PK: the glossy one into
// `profile`, the matte one into `matteProfile`.
void writeMediaPackage(const QString &supportFolder, const QByteArray &profile, const QByteArray &matteProfile)
{
    const QString package = supportFolder + QStringLiteral("/PrintMedia/Folvio Test.mediapkg");
    SupportFolderFixture::write(package, QStringLiteral("media.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<media-types>
 <media-type name="FTGL" mvx-groupname="Photo">
  <title>Folvio Test Glossy</title>
  <quality-settings name="Normal">
   <source-resolution h="90" v="90"/>
   <print-resolution h="720" v="720"/>
   <color-profiles><color-profile colorspace="rgb" ink-set="PK" file="test-glossy.icc"/></color-profiles>
  </quality-settings>
 </media-type>
 <media-type name="FTMA" mvx-groupname="Photo">
  <title>Folvio Test Matte</title>
  <quality-settings name="Normal">
   <source-resolution h="90" v="90"/>
   <print-resolution h="720" v="720"/>
   <color-profiles><color-profile colorspace="rgb" ink-set="PK" file="test-matte.icc"/></color-profiles>
  </quality-settings>
 </media-type>
</media-types>
)");
    SupportFolderFixture::write(package, QStringLiteral("Profiles/test-glossy.icc"), profile);
    SupportFolderFixture::write(package, QStringLiteral("Profiles/test-matte.icc"), matteProfile);
    SupportFolderFixture::write(package, QStringLiteral("compatible_printers.csv"), "EPSON;SC-P800 Series");
    SupportFolderFixture::write(package, QStringLiteral("color_workflow_type.csv"), "rgb");
    SupportFolderFixture::write(package, QStringLiteral("version.csv"), "2026-01-05");
}

// A picture of two halves.
QString writePicture(const QString &path, const QColor &left, const QColor &right)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(left);
    QPainter(&picture).fillRect(80, 0, 80, 120, right);
    return picture.save(path) ? path : QString();
}

// The pages the plug-in got: the rows of each page's bands put together.
QList<QImage> printedPages(const HtmTrace &trace)
{
    QList<QImage> pages;
    QByteArray rows;
    qint64 rowBytes = 0;
    for (const QVariantMap &event : trace.events) {
        const QString name = event.value(QStringLiteral("event")).toString();
        if (name == u"BandOut") {
            rowBytes = event.value(QStringLiteral("widthBytes")).toLongLong();
            rows += event.value(QStringLiteral("rows")).toByteArray();
        } else if (name == u"TerminatePage" && rowBytes > 0) {
            QImage page(reinterpret_cast<const uchar *>(rows.constData()), int(rowBytes / 4),
                        int(rows.size() / rowBytes), int(rowBytes), QImage::Format_RGBA8888_Premultiplied);
            pages.append(page.convertToFormat(QImage::Format_RGB32));
            rows.clear();
        }
    }
    return pages;
}

// The most frequent colour of `page` that is not paper white: the colour a
// picture of one colour printed as.
QRgb mostFrequentInk(const QImage &page)
{
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < page.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (qRed(row[x]) != 255 || qGreen(row[x]) != 255 || qBlue(row[x]) != 255)
                ++counts[row[x] | 0xFF000000u];
        }
    }
    QRgb most = qRgb(255, 255, 255);
    qint64 mostCount = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count) {
        if (count.value() > mostCount) {
            most = count.key();
            mostCount = count.value();
        }
    }
    return most;
}

// The sRGB colour `colour` in the printer profile `profile` at the
// perceptual intent, as Little CMS alone converts it.
QRgb perceptualInProfile(const QColor &colour, const QByteArray &profile, bool blackPointCompensation)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE printer = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHTRANSFORM transform =
        cmsCreateTransform(srgb, TYPE_RGB_8, printer, TYPE_RGB_8, INTENT_PERCEPTUAL,
                           blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
    const quint8 in[3] = {quint8(colour.red()), quint8(colour.green()), quint8(colour.blue())};
    quint8 out[3] = {};
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(printer);
    cmsCloseProfile(srgb);
    return qRgb(out[0], out[1], out[2]);
}

int largestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class PrintCommandTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        support = new SupportFolderFixture;
        previews = new QTemporaryDir;
        qputenv("XDG_CACHE_HOME", previews->path().toUtf8());
        const QString folder = support->userFolder();
        SupportFolderFixture::write(folder + QStringLiteral("/PrinterDefinitions"),
                                    QStringLiteral("printer-Epson_SC-P800.xml"),
                                    PrinterDefinitionFixtures::epsonPrintingDefinition());
        QDir().mkpath(folder + QStringLiteral("/Plugins"));
        QFile::copy(EpsonSupportFolder::standinPath(EpsonSupportFolder::Standin::Full),
                    folder + QStringLiteral("/Plugins/SC-P800_htm.so"));
        profile = new QByteArray(TestProfiles::printer());
        matteProfile = new QByteArray(TestProfiles::liftedBlack());
        writeMediaPackage(folder, *profile, *matteProfile);
        static PrivateServerQueues services;
        MVXPrinterServices::setShared(&services);
    }

protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        const MVXPrinter usb = TestCupsServer::uniqueUsbPrinter(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        printer = std::make_shared<MVXPrinter>(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"),
                                               QStringLiteral("Photo Black"), QStringLiteral("Proof Room"),
                                               usb.address(), 0);
        ASSERT_TRUE(printers().insertPrinter(printer, printers().configuredPrinters().size()));
        windows.setPrintManager(printers());
    }
    void TearDown() override
    {
        windows.closeAll();
        printers().removePrinterAt(printers().configuredPrinters().indexOf(printer));
    }

    static MVXManagePrinting &printers() { return MVXManagePrinting::sharedPrintManager(); }
    // Steps through `popUp` with the arrow keys until `title` is chosen.
    void chooseWithKeys(QComboBox *popUp, const QString &title)
    {
        const int target = popUp->findText(title);
        ASSERT_GE(target, 0) << qPrintable(title);
        popUp->setFocus();
        for (int step = 0; step < popUp->count() && popUp->currentIndex() != target; ++step)
            QTest::keyClick(popUp, popUp->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        windows.settle();
        ASSERT_EQ(popUp->currentText(), title);
    }

    // "Holiday.folvio" with a picture on each of its two pages, its window
    // active, and the palette set to print it on the test printer.
    MVXMainWindowController *windowReadyToPrint()
    {
        MVXMainWindowController *window = windowWithPictures(
            {writePicture(folder.filePath(QStringLiteral("one.png")), QColor(255, 0, 0), QColor(0, 0, 255)),
             writePicture(folder.filePath(QStringLiteral("two.png")), QColor(0, 255, 0), QColor(255, 255, 0))},
            kMedia);
        EXPECT_TRUE(window && window->canvas()->getPageCount() == 2);
        return window;
    }
    // "Holiday.folvio" with the pictures of `paths`, one a page, its window
    // active, and the palette set to print it on `media` of the test printer.
    MVXMainWindowController *windowWithPictures(const QStringList &paths, const QString &media)
    {
        MVXPersistentDocument *persistent = windows.documents.newDocument();
        MVXMainWindowController *window = windows.activate(persistent);
        if (!window)
            return nullptr;
        EXPECT_TRUE(persistent->saveDocumentAs(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Holiday.folvio")))));
        QList<MVXImportedImage> pictures;
        for (const QString &path : paths)
            pictures.append(MVXImportedImage::importWithURL(QUrl::fromLocalFile(path)));
        persistent->document()->addImagesToPageAtImageIndexMousePosition(pictures, nullptr, ~quint64(0), QPointF());
        windows.settle();
        MVXPrintViewController *palette = window->printPalette();
        chooseWithKeys(palette->printerPopUp(), QStringLiteral("Proof Room - Photo Black"));
        chooseWithKeys(palette->paperStockPopUp(), media);
        chooseWithKeys(palette->printQualityPopUp(), QStringLiteral("Normal"));
        chooseWithKeys(palette->paperSourcePopUp(), QStringLiteral("Sheet Feeder"));
        EXPECT_EQ(palette->pageSizePopUpButton()->currentText(), QStringLiteral("A4"));
        return window;
    }
    // File ▸ Print by its shortcut; the run's sheet.
    static MVXProgressWindowController *printWithKeys(MVXMainWindowController *window)
    {
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        return window->outputRuns()->progressSheet();
    }
    static bool waitForTheRun(MVXMainWindowController *window)
    {
        return TestCupsServer::waitUntil([&] { return !window->outputRuns()->isPrinting(); }, 120000);
    }
    QString queue() const { return printer->printingQueueName(); }

    static inline SupportFolderFixture *support = nullptr;
    static inline QTemporaryDir *previews = nullptr;
    static inline QByteArray *profile = nullptr;
    static inline QByteArray *matteProfile = nullptr;

    QTemporaryDir folder;
    std::shared_ptr<MVXPrinter> printer;
    PrintingWindows windows;
};

} // namespace

// The run prints both pages as the canvas draws them in one piece at the
// quality's resolution, colour managed into the quality's profile, in a job
// named after the document with its media and preview; the sheet names the
// page printing and the end, the print manager opens, and Print is
// offered again.
TEST_F(PrintCommandTest, PrintCommandPrintsTheDocumentIntoTheQueue)
{
    MVXMainWindowController *window = windowReadyToPrint();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->printAction()->isEnabled());
    MVXProgressWindowController *sheet = printWithKeys(window);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->documentTitle()->text(), QStringLiteral("Holiday.folvio"));
    EXPECT_EQ(sheet->printerName()->text(), QStringLiteral("SC-P800 Series"));
    EXPECT_FALSE(window->printAction()->isEnabled());
    EXPECT_FALSE(window->printPalette()->printButton()->isEnabled());
    QStringList statuses;
    // The job while it prints (the server keeps no finished ones), and its
    // preview then: the print manager deletes it once the job has gone.
    QList<QVariantMap> jobs;
    bool previewWhilePrinting = false;
    QObject::connect(sheet, &MVXProgressWindowController::statusMessageChanged, [&](const QString &message) {
        if (statuses.isEmpty()) {
            jobs = MVXCupsQueues::jobDictionaries(queue()).value_or(QList<QVariantMap>());
            const int listed = jobs.value(0).value(QStringLiteral("job-id")).toList().value(0).toInt();
            previewWhilePrinting = listed > 0 && QFile::exists(MVXJobPreviews::previewPathForJob(listed));
        }
        statuses << message;
    });

    ASSERT_TRUE(waitForTheRun(window));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Printing page 1 of 2")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Printing page 2 of 2")));
    EXPECT_EQ(statuses.last(), QStringLiteral("Finished printing"));
    EXPECT_NE(windows.delegate->printManagerWindowController(), nullptr) << "the print manager opens after the run";
    EXPECT_TRUE(window->printAction()->isEnabled());
    EXPECT_TRUE(window->printPalette()->printButton()->isEnabled());
    EXPECT_TRUE(window->findChildren<QMessageBox *>().isEmpty());

    const std::optional<QByteArray> job = capturedJob(queue());
    ASSERT_TRUE(job.has_value());
    const HtmTrace trace = HtmTrace::decode(*job);
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    const QVariantMap jobData = trace.events.first().value("print").toMap().value("jobData").toMap();
    EXPECT_EQ(jobData.value("documentName").toMap().value("text").toString(), QStringLiteral("Holiday"));
    const int jobId = int(jobData.value("jobID").toLongLong());
    ASSERT_EQ(jobs.size(), 1);
    const auto attribute = [&](const char *name) { return jobs.first().value(QString::fromLatin1(name)).toList().value(0); };
    EXPECT_EQ(attribute("job-id").toInt(), jobId);
    EXPECT_EQ(attribute("job-name").toString(), QStringLiteral("Holiday"));
    EXPECT_EQ(attribute("media-type").toString(), kMedia);
    EXPECT_TRUE(previewWhilePrinting);

    const QList<QImage> pages = printedPages(trace);
    ASSERT_EQ(pages.size(), 2);
    MVXDocument *document = windows.documents.documents().first()->document();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(index);
        MVXPageViewController &page = *window->canvas()->controllerForPageAtIndex(index);
        const QImage expected = oneShotPage(page, kDpi, document, *profile);
        // The printable width (bands may be wider, white beyond it), down to the printable limit.
        ASSERT_GE(pages[index].width(), expected.width());
        const QRect printable(0, 0, expected.width(), std::min(pages[index].height(), expected.height()));
        ASSERT_GT(printable.height(), expected.height() / 2);
        const QImage printed = pages[index].copy(printable);
        EXPECT_LE(largestDifference(printed, expected.copy(printable)), 4);
        // Colour managed: the page drawn in plain colours differs. The window
        // gives the document its output colour space, which plain drawing leaves out.
        const QByteArray outputColorSpace = document->outputColorSpace();
        document->setOutputColorSpace({});
        const QImage plain = oneShotPage(page, kDpi);
        document->setOutputColorSpace(outputColorSpace);
        EXPECT_GT(largestDifference(printed, plain.copy(printable)), 10);
    }
}

// A new document printed at the perceptual intent: the palette shows
// black-point compensation ticked (and not to be changed), and the job holds
// the picture compensated, although the document's flags hold no bit for it.
// The media's profile is one Little CMS compensates only when asked.
TEST_F(PrintCommandTest, PerceptualPrintsWithTheBlackPointCompensationItShows)
{
    const QColor dark(30, 30, 30);
    MVXMainWindowController *window =
        windowWithPictures({writePicture(folder.filePath(QStringLiteral("dark.png")), dark, dark)}, kMatteMedia);
    ASSERT_TRUE(window);
    MVXPrintViewController *palette = window->printPalette();
    QTest::mouseClick(palette->advancedSettingsButton(), Qt::LeftButton);
    windows.settle();
    chooseWithKeys(palette->renderingIntentPopUp(), QStringLiteral("Relative Colorimetric"));
    chooseWithKeys(palette->renderingIntentPopUp(), QStringLiteral("Perceptual"));
    EXPECT_TRUE(palette->blackPointCheckmark()->isChecked());
    EXPECT_FALSE(palette->blackPointCheckmark()->isEnabled());

    ASSERT_TRUE(printWithKeys(window));
    ASSERT_TRUE(waitForTheRun(window));
    const std::optional<QByteArray> job = capturedJob(queue());
    ASSERT_TRUE(job.has_value());
    const HtmTrace trace = HtmTrace::decode(*job);
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    const QList<QImage> pages = printedPages(trace);
    ASSERT_EQ(pages.size(), 1);

    const QRgb compensated = perceptualInProfile(dark, *matteProfile, true);
    ASSERT_GT(largestChannelDifference(compensated, perceptualInProfile(dark, *matteProfile, false)), 10)
        << "the profile tells compensated from uncompensated";
    EXPECT_LE(largestChannelDifference(mostFrequentInk(pages.first()), compensated), 3);
}

// Cancel at the run's first report, before the plug-in is given a band:
// the sheet says "Cancelled printing" until it goes, nothing reaches the
// printer, and the print manager does not open.
TEST_F(PrintCommandTest, CancelAtTheFirstReportStopsBeforeAnyBand)
{
    MVXMainWindowController *window = windowReadyToPrint();
    ASSERT_TRUE(window);
    MVXProgressWindowController *sheet = printWithKeys(window);
    ASSERT_TRUE(sheet);
    bool cancelled = false;
    QStringList afterCancel;
    QObject::connect(sheet, &MVXProgressWindowController::statusMessageChanged, [&](const QString &message) {
        if (cancelled) {
            afterCancel << message;
        } else if (message.startsWith(QStringLiteral("Printing page"))) {
            cancelled = true;
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        }
    });
    QString shownAtTheEnd;
    QObject::connect(sheet, &QDialog::finished, [&] { shownAtTheEnd = sheet->statusText()->text(); });

    ASSERT_TRUE(waitForTheRun(window));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(afterCancel, QStringList{QStringLiteral("Cancelled printing")});
    EXPECT_EQ(shownAtTheEnd, QStringLiteral("Cancelled printing"));
    EXPECT_EQ(windows.delegate->printManagerWindowController(), nullptr);
    EXPECT_TRUE(window->findChildren<QMessageBox *>().isEmpty());
    EXPECT_TRUE(window->printAction()->isEnabled());

    // Nothing was rendered: the job is cancelled rather than sent without a page.
    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return MVXCupsQueues::jobIDs(queue()) == QVariantList(); }));
    const QDir captures(TestCupsServer::captureFolder(), queue() + QStringLiteral("-*.prn"));
    EXPECT_TRUE(captures.entryList(QDir::Files).isEmpty()) << "nothing reached the printer";
}

// A queue gone before Print: the run fails at the job's start, which a
// message modal to the window names; the print manager does not open.
TEST_F(PrintCommandTest, AQueueRemovedBeforePrintIsNamedInAMessage)
{
    MVXMainWindowController *window = windowReadyToPrint();
    ASSERT_TRUE(window);
    ASSERT_TRUE(MVXCupsQueues::removePrintingQueue(*printer));
    LogCapture log;
    ASSERT_TRUE(printWithKeys(window));
    ASSERT_TRUE(waitForTheRun(window));

    const QList<QMessageBox *> messages = window->findChildren<QMessageBox *>();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first()->isVisible());
    EXPECT_EQ(messages.first()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(messages.first()->informativeText().startsWith(QStringLiteral("startJob:")))
        << qPrintable(messages.first()->informativeText());
    EXPECT_EQ(windows.delegate->printManagerWindowController(), nullptr);
    EXPECT_TRUE(window->printAction()->isEnabled());
}

// The print manager watches a print: with the printer paused, the finished
// run opens it by itself on the window's printer, the job waiting with its
// preview; Resume Printer lets the job through to the printer, and the
// window closes at the first poll that finds no job left.
TEST_F(PrintCommandTest, ThePrintManagerWatchesAPrintAndClosesOnceItIsDone)
{
    MVXMainWindowController *window = windowReadyToPrint();
    ASSERT_TRUE(window);
    MVXCupsQueues::pausePrinter(queue(), nullptr);
    ASSERT_TRUE(printWithKeys(window));
    ASSERT_TRUE(waitForTheRun(window));

    MVXPrintManagerWindowController *manager = windows.delegate->printManagerWindowController();
    ASSERT_NE(manager, nullptr);
    manager->waitForPoll();
    EXPECT_TRUE(manager->isVisible());
    EXPECT_TRUE(manager->openedAutomatically());
    EXPECT_EQ(manager->currentPrinter(), printer);
    EXPECT_EQ(manager->actions().action(MVXCommand::PauseResumePrinter)->text(), QStringLiteral("Resume Printer"));
    ASSERT_EQ(manager->jobTable().rowCount(), 1);
    EXPECT_EQ(manager->titleText()->text(), QStringLiteral("Holiday"));
    EXPECT_EQ(manager->statusText()->text(), QStringLiteral("Pending"));
    EXPECT_EQ(manager->mediaText()->text(), kMedia);
    EXPECT_FALSE(manager->imagePreview()->pixmap().isNull());
    const int jobId = manager->jobTable().jobs().first().jobID();

    manager->actions().action(MVXCommand::PauseResumePrinter)->trigger();
    const std::optional<QByteArray> job = capturedJob(queue());
    ASSERT_TRUE(job.has_value());
    const HtmTrace trace = HtmTrace::decode(*job);
    EXPECT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    EXPECT_EQ(printedPages(trace).size(), 2);
    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return MVXCupsQueues::jobIDs(queue()) == QVariantList(); }));

    QPointer<MVXPrintManagerWindowController> watching = manager;
    manager->waitForPoll();
    MVXScheduler::shared().flush();
    if (watching)
        watching->waitForPoll();
    EXPECT_EQ(windows.delegate->printManagerWindowController(), nullptr) << "no job left: it closed";
    EXPECT_FALSE(watching && watching->isVisible());
    EXPECT_FALSE(QFile::exists(MVXJobPreviews::previewPathForJob(jobId))) << "the job's preview went with it";
}
