/*
 * Runs print jobs against a private CUPS server and checks what arrives there. A job is given its
 * attributes, started on a queue, fed blocks through sendData and closed with endJob. The tests
 * follow that order and the ways it can break: a missing queue, a refused write, a job destroyed
 * before its end and a server that stops. The fixture supplies a queue and a preview cache folder
 * for the test, and a ChunkWriter handed to the job lets a test watch or refuse single chunks.
 */
#include "printing/job/MVXPrintJob.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/cups/MVXCupsSession.h"
#include "printers/cups/MVXJobPreviews.h"
#include "printers/manager/MVXPrinter.h"

#include "LogCapture.h"
#include "TestCupsServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Test bytes whose sequence shifts every 251 positions. i * 7 alone repeats after 256 bytes, so
// full 8192-byte chunks would look alike and a swap would go unseen. With the second term byte 0
// is 0 and byte 8192 is 32.
QByteArray pattern(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

// Reads one attribute back from the server, as an int for integer attributes and as a string
// otherwise. A failed request and an absent attribute both give an invalid variant.
QVariant jobAttribute(int jobId, const char *name)
{
    MVXCupsSession::Ipp request =
        MVXCupsSession::newRequest(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", MVXCupsSession::jobURI(jobId));
    MVXCupsSession::Ipp response = MVXCupsSession::doRequest(std::move(request), "/");
    // The attribute belongs to the response, which must stay alive until the value has been copied
    // out below.
    ipp_attribute_t *attribute = response ? ippFindAttribute(response.get(), name, IPP_TAG_ZERO) : nullptr;
    if (!attribute)
        return {};
    if (ippGetValueTag(attribute) == IPP_TAG_INTEGER)
        return ippGetInteger(attribute, 0);
    return QString::fromUtf8(ippGetString(attribute, 0, nullptr));
}

// A queue of the private server for one test, removed afterwards; previews
// go to a temporary cache folder.
class MVXPrintJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        ASSERT_TRUE(_cache.isValid());
        // Kept so that TearDown can put it back for later tests in the same process.
        _savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", _cache.path().toUtf8());
        ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(_printer));
    }
    void TearDown() override
    {
        MVXCupsQueues::removePrintingQueue(_printer);
        qputenv("XDG_CACHE_HOME", _savedCache);
    }
    QString queue() const { return _printer.printingQueueName(); }

    // Records every chunk and passes it on to the server.
    MVXPrintJob::ChunkWriter recorder(QList<qsizetype> &chunks, int failAt = -1)
    {
        // The list is captured by reference and must outlive the job. A chunk is recorded before
        // it is judged, so a refused one counts too. failAt is a zero-based index, and -1 never
        // matches because the list holds at least one chunk by then.
        return [&chunks, failAt](const char *bytes, size_t length) {
            chunks.append(qsizetype(length));
            if (chunks.size() - 1 == failAt)
                return HTTP_STATUS_ERROR;
            return cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes, length);
        };
    }

    // Carries the name of the running test, which keeps the queues of different tests apart.
    MVXPrinter _printer = TestCupsServer::uniqueUsbPrinter(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    QTemporaryDir _cache;
    QByteArray _savedCache;
};

TEST_F(MVXPrintJobTest, BlocksArriveUnchangedInChunksOfAtMost8192Bytes)
{
    QList<qsizetype> chunks;
    MVXPrintJob job(recorder(chunks));
    // The attributes are set before startJob, which hands them to the server; they are read back
    // there straight after the start.
    job.setTitle(QStringLiteral("Holiday prints"));
    job.setMediaName(QStringLiteral("Premium Glossy"));
    job.setNumCopies(2);
    QImage preview(4, 4, QImage::Format_RGB32);
    preview.fill(Qt::blue);
    job.setPreview(preview);

    const int jobId = job.startJob(queue());
    ASSERT_GT(jobId, 0);
    EXPECT_EQ(job.jobID(), jobId);
    EXPECT_EQ(job.queueName(), queue());
    EXPECT_EQ(jobAttribute(jobId, "job-name"), QVariant(QStringLiteral("Holiday prints")));
    EXPECT_EQ(jobAttribute(jobId, "media-type"), QVariant(QStringLiteral("Premium Glossy")));
    EXPECT_EQ(jobAttribute(jobId, "copies"), QVariant(2));
    EXPECT_TRUE(QFile::exists(MVXJobPreviews::previewPathForJob(jobId)));

    // A block is split on its own, with nothing carried over: 20000 gives 8192 + 8192 + 3616, and
    // the 3616 bytes go out without waiting for the next block.
    const struct
    {
        qsizetype length;
        QList<qsizetype> chunks;
    } cases[] = {
        {20000, {8192, 8192, 3616}},
        // Nothing: an empty chunk would end the chunked document early.
        {0, {}},
        {8192, {8192}},
        {8193, {8192, 1}},
    };
    QByteArray sent;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        chunks.clear();
        const QByteArray block = pattern(c.length);
        EXPECT_TRUE(job.sendData(block));
        EXPECT_EQ(chunks, c.chunks);
        sent += block;
    }
    platform::Error error;
    EXPECT_TRUE(job.endJob(&error)) << qPrintable(error.toString());
    // The printed document must be the blocks joined in order: 20000 + 0 + 8192 + 8193 = 36385
    // bytes.
    EXPECT_EQ(TestCupsServer::waitForCapture(queue(), jobId), sent);
}

TEST_F(MVXPrintJobTest, OneCopyAndNoNamesSendNoAttributes)
{
    for (int copies : {1, 0}) {
        SCOPED_TRACE(copies);
        MVXPrintJob job;
        job.setNumCopies(copies);
        const int jobId = job.startJob(queue());
        ASSERT_GT(jobId, 0);
        // toInt gives 0 for an absent attribute, so both no attribute and a value of 1 are
        // accepted.
        EXPECT_LE(jobAttribute(jobId, "copies").toInt(), 1);
        EXPECT_EQ(jobAttribute(jobId, "media-type"), QVariant());
        EXPECT_FALSE(QFile::exists(MVXJobPreviews::previewPathForJob(jobId)));
        EXPECT_TRUE(job.sendData("x"));
        // Without this the job would be cancelled when it is destroyed at the end of the loop
        // body.
        EXPECT_TRUE(job.endJob());
    }
}

TEST_F(MVXPrintJobTest, MissingQueueGivesNoJobAndAnIppError)
{
    MVXPrintJob job;
    QImage preview(2, 2, QImage::Format_RGB32);
    // Set so that the folder check below shows that no preview is written for a job that did not
    // start.
    job.setPreview(preview);
    LogCapture log;
    platform::Error error;
    EXPECT_EQ(job.startJob(queue() + QStringLiteral("_missing"), &error), 0);
    EXPECT_EQ(job.jobID(), 0);
    EXPECT_EQ(error.domain, MVXPrintJob::IppDomain);
    // IPP error status codes begin at 0x0400.
    EXPECT_GE(error.code, 0x0400);
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("startJob: ")));
    EXPECT_EQ(log.count(QStringLiteral("startJob: ")), 1);
    EXPECT_FALSE(QDir(MVXJobPreviews::tempDirectory()).exists());
    EXPECT_FALSE(job.sendData("late"));
    EXPECT_FALSE(job.endJob());
}

// The first refused write fails the job: the rest of that block and every
// later block stay unwritten, and ending cancels the job instead of printing
// a stream with a hole.
TEST_F(MVXPrintJobTest, RefusedWriteFailsTheJob)
{
    QList<qsizetype> chunks;
    // Index 1 refuses the second of the three chunks that 20000 bytes make, so the last 3616 bytes
    // must not reach the writer.
    MVXPrintJob job(recorder(chunks, 1));
    const int jobId = job.startJob(queue());
    ASSERT_GT(jobId, 0);

    LogCapture log;
    platform::Error error;
    EXPECT_FALSE(job.sendData(pattern(20000), &error));
    EXPECT_EQ(chunks, (QList<qsizetype>{8192, 8192}));
    EXPECT_EQ(error.domain, MVXPrintJob::HttpDomain);
    EXPECT_EQ(error.code, int(HTTP_STATUS_ERROR));
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("cupsWriteRequestData: ")));

    EXPECT_FALSE(job.sendData(pattern(10)));
    // Still 2, because a failed job turns the block away before it calls the writer.
    EXPECT_EQ(chunks.size(), 2);
    platform::Error ended;
    EXPECT_FALSE(job.endJob(&ended));
    // Ending reports the first failure again and not a new one for the later block.
    EXPECT_EQ(ended.description, error.description);
    ASSERT_TRUE(job.failure().has_value());
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
    EXPECT_EQ(log.count(QStringLiteral("cupsWriteRequestData: ")), 1);
}

TEST_F(MVXPrintJobTest, JobReleasedWhileOpenIsCancelled)
{
    int jobId = 0;
    LogCapture log;
    {
        // Leaving this scope without endJob makes the destructor cancel the job, which takes it
        // off the queue's list.
        MVXPrintJob job;
        jobId = job.startJob(queue());
        ASSERT_GT(jobId, 0);
        ASSERT_TRUE(job.sendData("half a page"));
        ASSERT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList{jobId});
    }
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
    EXPECT_EQ(log.count(QStringLiteral("was never ended")), 1);
}

TEST_F(MVXPrintJobTest, JobTheServerDoesNotListReadsCompleted)
{
    MVXPrintJob job;
    LogCapture log;
    // This job was never started and its id is 0. Completed is also the answer for a job that is
    // not listed, so the state alone does not prove that anything was printed.
    EXPECT_EQ(job.getJobStatus(), IPP_JSTATE_COMPLETED);
    EXPECT_EQ(job.jobID(), 0);
    EXPECT_EQ(log.count(QStringLiteral("print job 0 is completed")), 1);
}

// A server that stops in the middle of a job: the write fails at once (no
// hang, no SIGPIPE), later writes are refused and ending reports failure.
// The test runs a server of its own so that the run's server stays up.
TEST(MVXPrintJobServerTest, ServerStoppedMidJobFailsTheJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = QStringLiteral(FOLVIO_TEST_CUPSD_SCRIPT);
    const QString folder = dir.path() + QStringLiteral("/cupsd");
    ASSERT_EQ(QProcess::execute(script, {QStringLiteral("start"), folder}), 0);
    // Threads made from here on find this server (libcups reads it per thread).
    const QByteArray saved = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", (folder + QStringLiteral("/cups.sock")).toUtf8());

    const MVXPrinter printer = TestCupsServer::uniqueUsbPrinter(QStringLiteral("stopping"));
    bool added = false;
    // The new thread reads the changed CUPS_SERVER. It writes the result by reference, so it must
    // be joined before the check.
    std::thread([&] { added = MVXCupsQueues::addPrintingQueue(printer).ok(); }).join();
    ASSERT_TRUE(added);
    MVXPrintJob job;
    ASSERT_GT(job.startJob(printer.printingQueueName()), 0);
    // One accepted block first, so that the stop falls inside an open document.
    EXPECT_TRUE(job.sendData(pattern(100)));

    ASSERT_EQ(QProcess::execute(script, {QStringLiteral("stop"), folder}), 0);
    LogCapture log;
    platform::Error error;
    EXPECT_FALSE(job.sendData(pattern(20000), &error));
    EXPECT_EQ(error.domain, MVXPrintJob::HttpDomain);
    EXPECT_FALSE(job.sendData(pattern(10)));
    EXPECT_FALSE(job.endJob());
    ASSERT_TRUE(job.failure().has_value());
    EXPECT_EQ(job.failure()->description, error.description);
    // Points later tests in this process back at the server of the run.
    qputenv("CUPS_SERVER", saved);
}

} // namespace
