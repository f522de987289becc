/*
 * Drives print queues on a private cupsd and reads the results back from the server. One test
 * walks a queue through creation, held jobs, priorities, pausing and deletion; its steps build on
 * each other and must keep their order. The others look at the raw IPP attributes of a new queue,
 * at an address that is refused up front and at a server that does not answer.
 */
#include "printers/cups/MVXCupsQueues.h"

#include "printers/cups/MVXCupsSession.h"
#include "printers/manager/MVXPrinter.h"

#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestCupsServer.h"

#include <QObject>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Attributes arrive as lists, even those with a single value. A missing name gives an invalid
// QVariant, whose toInt() is 0, so an absent printer-state cannot pass for IPP_PSTATE_IDLE, which
// is 3.
QVariant lastValue(const QVariantMap &dictionary, const char *name)
{
    const QVariantList values = dictionary.value(QString::fromLatin1(name)).toList();
    return values.isEmpty() ? QVariant() : values.last();
}

// A failed query (nullopt) and an empty queue both end up as an empty list here. Checks that must
// tell the two apart compare the optional itself.
QList<int> ints(const std::optional<QVariantList> &values)
{
    QList<int> result;
    for (const QVariant &value : values.value_or(QVariantList()))
        result.append(value.toInt());
    return result;
}

class MVXCupsQueuesTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no queue is made on whatever
    // server libcups would pick by default.
    void SetUp() override
    {
        if (TestCupsServer::socketPath().isEmpty())
            GTEST_FAIL() << "CUPS_SERVER is not set: run this suite through ctest, which starts the private cupsd";
    }
};

TEST_F(MVXCupsQueuesTest, QueueLivesThroughCreationJobsPauseAndDeletion)
{
    const MVXPrinter printer = TestCupsServer::uniqueUsbPrinter(QStringLiteral("walk"));
    const QString queue = printer.printingQueueName();
    QObject manager;
    // Calls that are given the manager object are expected to post one update each;
    // addPrintingQueue() and setJobPriority() take no such object and leave the count alone.
    NotificationRecorder updates(MVXCupsQueues::PrinterUpdateNotification, &manager);

    ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(printer));
    QVariantMap state = MVXCupsQueues::printerDictionary(queue);
    EXPECT_EQ(lastValue(state, "printer-state").toInt(), IPP_PSTATE_IDLE);
    EXPECT_EQ(lastValue(state, "printer-is-accepting-jobs"), QVariant(true));
    // No jobs is an answer: an empty list, not a failure.
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue), QVariantList());
    EXPECT_EQ(MVXCupsQueues::jobDictionaries(queue), QList<QVariantMap>());

    // Three held jobs: listed in submission order at the default priority.
    QList<int> submitted;
    // The jobs are held so that they stay in the list while it is examined. The data of a job is
    // its own name, which lets the capture below show whose bytes were printed.
    for (const char *name : {"first", "second", "third"})
        submitted.append(TestCupsServer::submitRawJob(queue, QString::fromLatin1(name), name, true));
    // CUPS numbers jobs from 1, so a 0 among the ids stands for a submission that failed.
    ASSERT_FALSE(submitted.contains(0));
    EXPECT_EQ(ints(MVXCupsQueues::jobIDs(queue)), submitted);
    QList<QVariantMap> jobs = MVXCupsQueues::jobDictionaries(queue).value();
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_EQ(lastValue(jobs[1], "job-id").toInt(), submitted[1]);
    EXPECT_EQ(lastValue(jobs[1], "job-name").toString(), QStringLiteral("second"));
    EXPECT_EQ(lastValue(jobs[1], "job-state").toInt(), IPP_JSTATE_HELD);
    EXPECT_EQ(lastValue(jobs[1], "job-priority").toInt(), 50);

    // A higher priority moves the third job to the front; that posts nothing.
    EXPECT_TRUE(MVXCupsQueues::setJobPriority(submitted[2], 80));
    EXPECT_EQ(updates.count(), 0);
    // The priorities are now 50, 50 and 80: the third job leads, and the two equal ones keep their
    // order of submission.
    EXPECT_EQ(ints(MVXCupsQueues::jobIDs(queue)), (QList<int>{submitted[2], submitted[0], submitted[1]}));
    EXPECT_EQ(lastValue(MVXCupsQueues::jobDictionaries(queue)->first(), "job-priority").toInt(), 80);
    // A refusal (here: no such job) is a result and a log line.
    {
        LogCapture log;
        EXPECT_FALSE(MVXCupsQueues::setJobPriority(999999, 60));
        EXPECT_EQ(log.count(QStringLiteral("setJob:999999 priority:60 refused")), 1);
    }

    // Released, the first job prints its bytes unchanged; the cancelled one leaves the list.
    MVXCupsQueues::resumeJob(submitted[0], &manager);
    // Printing runs in the server after resumeJob() has returned, so both the captured bytes and
    // the job's departure from the list have to be waited for.
    EXPECT_EQ(TestCupsServer::waitForCapture(queue, submitted[0]), QByteArray("first"));
    EXPECT_TRUE(TestCupsServer::waitUntil([&] { return !ints(MVXCupsQueues::jobIDs(queue)).contains(submitted[0]); }));
    MVXCupsQueues::cancelJob(submitted[1], &manager);
    EXPECT_EQ(ints(MVXCupsQueues::jobIDs(queue)), QList<int>{submitted[2]});
    MVXCupsQueues::pauseJob(submitted[2], &manager);
    // Resuming, cancelling and pausing a job made one update each.
    EXPECT_EQ(updates.count(), 3);

    // Making the queue again keeps a paused printer paused.
    MVXCupsQueues::pausePrinter(queue, &manager);
    // The printer must be seen stopped before the queue is made again. Otherwise the stopped state
    // found afterwards would not prove that addPrintingQueue() preserved it.
    ASSERT_EQ(lastValue(MVXCupsQueues::printerDictionary(queue), "printer-state").toInt(), IPP_PSTATE_STOPPED);
    ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(printer));
    state = MVXCupsQueues::printerDictionary(queue);
    EXPECT_EQ(lastValue(state, "printer-state").toInt(), IPP_PSTATE_STOPPED);
    EXPECT_EQ(lastValue(state, "printer-is-accepting-jobs"), QVariant(true));
    MVXCupsQueues::resumePrinter(queue, &manager);
    EXPECT_EQ(lastValue(MVXCupsQueues::printerDictionary(queue), "printer-state").toInt(), IPP_PSTATE_IDLE);
    // The three updates of the jobs plus one for pausing and one for resuming the printer. Making
    // the queue a second time added none.
    EXPECT_EQ(updates.count(), 5);

    ASSERT_TRUE(MVXCupsQueues::removePrintingQueue(printer));
    EXPECT_FALSE(MVXCupsQueues::printerDictionary(queue).contains(QStringLiteral("printer-state")));
    // Capturing starts after the successful removal, so the one line counted belongs to the
    // second, refused removal.
    LogCapture log;
    EXPECT_FALSE(MVXCupsQueues::removePrintingQueue(printer));
    EXPECT_EQ(log.count(QStringLiteral("removePrintingQueue: ")), 1);
    // The jobs of a queue that is gone cannot be read: that is no empty queue.
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue), std::nullopt);
    EXPECT_EQ(MVXCupsQueues::jobDictionaries(queue), std::nullopt);
}

TEST_F(MVXCupsQueuesTest, NewQueueIsRawAndNotShared)
{
    const MVXPrinter printer = TestCupsServer::uniqueUsbPrinter(QStringLiteral("raw"));
    ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(printer));

    // The attributes are asked for with a request of the test's own, so the values and their IPP
    // types are seen as the server sends them, without the dictionary conversion in between.
    MVXCupsSession::Ipp request = MVXCupsSession::newRequest(
        IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", MVXCupsSession::printerURI(printer.printingQueueName()));
    MVXCupsSession::Ipp response = MVXCupsSession::doRequest(std::move(request), "/");
    ASSERT_TRUE(response);
    ipp_attribute_t *shared = ippFindAttribute(response.get(), "printer-is-shared", IPP_TAG_BOOLEAN);
    // The attribute pointers, and the strings read from them, belong to the response and are valid
    // just as long as it lives. A fatal check stops the test before a null one is read.
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(ippGetBoolean(shared, 0));
    ipp_attribute_t *model = ippFindAttribute(response.get(), "printer-make-and-model", IPP_TAG_TEXT);
    ASSERT_NE(model, nullptr);
    // CUPS reports this model name for a local queue that has no driver.
    EXPECT_STREQ(ippGetString(model, 0, nullptr), "Local Raw Printer");
    ipp_attribute_t *device = ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(QString::fromUtf8(ippGetString(device, 0, nullptr)), printer.deviceURI());

    EXPECT_TRUE(MVXCupsQueues::removePrintingQueue(printer));
}

TEST_F(MVXCupsQueuesTest, AddressOutsideAsciiIsRefusedBeforeAnyRequest)
{
    MVXPrinter printer = TestCupsServer::uniqueUsbPrinter(QStringLiteral("ascii"));
    // The address differs from a usable one by its last character, an e with an acute accent
    // (U+00E9).
    printer.setAddress(QStringLiteral("usb://Folvio/Test Printer?serial=\u00e9"));
    LogCapture log;
    EXPECT_FALSE(MVXCupsQueues::addPrintingQueue(printer));
    EXPECT_EQ(log.count(QStringLiteral("not plain ASCII")), 1);
    // A missing printer-state shows that the refusal left no half-made queue on the server.
    EXPECT_FALSE(MVXCupsQueues::printerDictionary(printer.printingQueueName()).contains(QStringLiteral("printer-state")));
}

// A server that is not running answers at once: failures, empty lists, no hang
// and no password prompt. libcups keeps its server per thread, so the test
// points a thread of its own at a socket nobody listens on.
TEST_F(MVXCupsQueuesTest, StoppedServerGivesClearFailures)
{
    const MVXPrinter printer = TestCupsServer::uniqueUsbPrinter(QStringLiteral("stopped"));
    LogCapture log;
    // The variables start with the opposite of what is expected: a success, a filled dictionary
    // and a list with one id. A call that never stored its answer would therefore fail the checks.
    bool added = true;
    QString why;
    QVariantMap state{{QStringLiteral("x"), 1}};
    std::optional<QVariantList> ids{QVariantList{1}};
    // The thread writes to the test's variables by reference. join() comes before the first read
    // of them, so they need no lock.
    std::thread([&] {
        cupsSetServer(qPrintable(TestCupsServer::captureFolder() + QStringLiteral("/no-server.sock")));
        const platform::Result<void> queue = MVXCupsQueues::addPrintingQueue(printer);
        added = queue.ok();
        why = queue.ok() ? QString() : queue.error().description;
        state = MVXCupsQueues::printerDictionary(printer.printingQueueName());
        ids = MVXCupsQueues::jobIDs(printer.printingQueueName());
    }).join();
    EXPECT_FALSE(added);
    EXPECT_TRUE(why.startsWith(QStringLiteral("The print queue %1 could not be made: ").arg(printer.printingQueueName())))
        << qPrintable(why);
    EXPECT_TRUE(state.isEmpty());
    EXPECT_EQ(ids, std::nullopt);
    EXPECT_EQ(log.count(QStringLiteral("addPrintingQueue ")), 1);
}

} // namespace
