/*
 * Drives the progress sheets of a window through posted notifications and checks what the user
 * would see. A fixture holds the window, two documents and the sheets object bound to the first;
 * each test posts Begin, Progress and End under a family's names, then reads the sheets'
 * visibility and bar values. The cases cover the full cycle for each family, overlapping runs on
 * one sheet, and reports queued from another thread. Checks directly follow a post because
 * delivery happens within the call; only the threaded case has to run the event loop.
 */
#include "window/sheets/MVXProgressSheets.h"

#include "media/downloads/MVXDownloadThread.h"
#include "window/lightroom/MVXLightroomImporter.h"

#include "ProcessEventsUntil.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QDialog>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using Family = MVXProgressSheets::Family;

// Ties one sheet family to the three notification names that drive it; the text labels failures in
// the trace.
struct Names
{
    const char *family;
    Family which;
    QString begin, progress, end;
};

// Order matters: the later tests take entry 0 and pair it with Family::ImageDownload.
const Names kFamilies[] = {
    {"image links", Family::ImageDownload, MVXDownloadThread::MVXDownloadingImagesBegin,
     MVXDownloadThread::MVXDownloadingImagesProgress, MVXDownloadThread::MVXDownloadingImagesEnd},
    {"Lightroom", Family::LightroomImport, MVXLightroomImportBegin, MVXLightroomImportProgress, MVXLightroomImportEnd},
    {"Flickr", Family::FlickrDownload, MVXDownloadThread::MVXFlickrDownloadingImagesBegin,
     MVXDownloadThread::MVXFlickrDownloadingImagesProgress, MVXDownloadThread::MVXFlickrDownloadingImagesEnd},
};

class ProgressSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        window.show();
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Goes through the shared default centre, so only the sender tells one document's reports from
    // another's.
    void post(const QString &name, QObject *sender, const QVariantMap &info = {})
    {
        platform::NotificationCenter::defaultCenter().post(name, sender, info);
    }

    // The sheets shown on the window now.
    int shownSheets() const
    {
        int shown = 0;
        for (const Family family : MVXProgressSheets::families)
            shown += sheets.sheet(family)->isVisible() ? 1 : 0;
        return shown;
    }

    // Declaration order matters: the sheets object takes pointers to the window and document, so
    // it is built after them and destroyed before them.
    QMainWindow window;
    QObject document;
    QObject otherDocument;
    MVXProgressSheets sheets{&window, &document};
};

} // namespace

// Each family: Begin shows its sheet modal to the window, Progress sets the
// bar (a report without "progress" reads 0), End closes it. Another
// document's notifications leave the window alone.
TEST_F(ProgressSheetsTest, EachFamilyShowsItsSheetFromBeginToEnd)
{
    for (const Names &names : kFamilies) {
        SCOPED_TRACE(names.family);
        QDialog *sheet = sheets.sheet(names.which);
        post(names.begin, &otherDocument);
        EXPECT_EQ(shownSheets(), 0);

        post(names.begin, &document);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), &window);
        // A count of one also shows that this Begin opened no other family's sheet.
        EXPECT_EQ(shownSheets(), 1);

        post(names.progress, &document, {{"progress", 0.4f}});
        EXPECT_NEAR(sheets.progress(names.which), 0.4, 1e-3);
        post(names.progress, &otherDocument, {{"progress", 0.9f}});
        EXPECT_NEAR(sheets.progress(names.which), 0.4, 1e-3);
        // Sent while the bar stands at 0.4, so a report that was merely ignored would fail the
        // check.
        post(names.progress, &document);
        EXPECT_EQ(sheets.progress(names.which), 0.0);

        // Escape rejects a plain QDialog and would hide it.
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_TRUE(sheet->isVisible()) << "the user cannot end a running import";

        post(names.end, &document);
        EXPECT_FALSE(sheet->isVisible());
        post(names.end, &document);
        EXPECT_EQ(shownSheets(), 0) << "an End without Begin changes nothing";
    }
}

// Two downloads for one document overlap: one sheet, shown until the last End.
TEST_F(ProgressSheetsTest, OverlappingRunsKeepOneSheetUntilTheLastEnd)
{
    const Names &downloads = kFamilies[0];
    QDialog *sheet = sheets.sheet(Family::ImageDownload);
    int closed = 0;
    QObject::connect(sheet, &QDialog::finished, sheet, [&] { ++closed; });
    post(downloads.begin, &document);
    post(downloads.begin, &document);
    EXPECT_EQ(shownSheets(), 1);
    // Three is one dialog per family, present whether shown or not.
    EXPECT_EQ(window.findChildren<QDialog *>().size(), 3) << "no new sheet for the second run";

    // Two Begins less one End leaves one run open.
    post(downloads.end, &document);
    EXPECT_TRUE(sheet->isVisible()) << "the second download still runs";
    post(downloads.progress, &document, {{"progress", 0.5f}});
    EXPECT_NEAR(sheets.progress(Family::ImageDownload), 0.5, 1e-3);
    post(downloads.end, &document);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(closed, 1);

    // A new run after both opens it again.
    post(downloads.begin, &document);
    EXPECT_TRUE(sheet->isVisible());
    post(downloads.end, &document);
    EXPECT_FALSE(sheet->isVisible());
}

// Notifications queued from a worker thread reach the sheet on the GUI
// thread in the order they were posted.
TEST_F(ProgressSheetsTest, AWorkerThreadsReportsArriveInOrder)
{
    const Names &downloads = kFamilies[0];
    QProgressBar *bar = sheets.indicator(Family::ImageDownload);
    QDialog *sheet = sheets.sheet(Family::ImageDownload);
    QStringList seen;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        seen << QStringLiteral("%1 %2").arg(sheet->isVisible() ? "shown" : "hidden").arg(value);
    });
    QObject::connect(sheet, &QDialog::finished, sheet, [&] { seen << QStringLiteral("closed"); });

    std::thread worker([&] {
        const auto queue = [&](const QString &name, const QVariantMap &info = {}) {
            // Copies name and info into the queued call, since both may be gone when it runs on
            // the GUI thread.
            platform::performAfterDelay([=, this] { post(name, &document, info); }, 0);
        };
        queue(downloads.begin);
        for (const float fraction : {0.25f, 0.5f, 0.75f, 1.0f})
            queue(downloads.progress, {{"progress", fraction}});
        queue(downloads.end);
    });
    // The GUI thread handles no events while joining, so all six reports are waiting before the
    // first is delivered.
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return seen.contains(QStringLiteral("closed")); }));
    // The bar counts in thousandths: 0.25 arrives as 250. Begin adds no entry, as valueChanged
    // fires only on a change.
    EXPECT_EQ(seen, (QStringList{"shown 250", "shown 500", "shown 750", "shown 1000", "closed"}));
}
