/*
 * Carries raw printer data into a CUPS queue as one job with one document. The state goes from
 * Made to Open in startJob and to Ended in endJob, cancelJob or a failed start, and sendData works
 * only while it is Open. The CUPS calls run on the job's own thread through _thread.sync, because
 * CUPS keeps its default connection and last error per thread. The mutex guards state, queue name
 * and first failure, and is released before calls that take it again. Once a step has failed no
 * more data is sent, and endJob cancels the job instead of finishing it.
 */
#include "printing/job/MVXPrintJob.h"

#include "printers/cups/MVXCupsSession.h"
#include "printers/cups/MVXJobPreviews.h"

#include "platform/Log.h"

#include <cups/cups.h>

#include <QMutexLocker>

namespace {

// Builds and logs in one step, so an error made here should not be logged again by its caller.
platform::Error makeError(const QString &domain, int code, const QString &message)
{
    qCWarning(lcFolvio, "%s", qUtf8Printable(message));
    return platform::Error{domain, code, message};
}

platform::Error httpError(const char *step, http_status_t status)
{
    return makeError(MVXPrintJob::HttpDomain, int(status),
                     QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(httpStatus(status))));
}

// Reads the last CUPS error of the calling thread, so it has to run on the job's thread, directly
// after the failing call.
platform::Error ippError(const char *step)
{
    return makeError(MVXPrintJob::IppDomain, int(cupsLastError()),
                     QStringLiteral("%1: %2").arg(QLatin1String(step), MVXCupsSession::lastErrorText()));
}

} // namespace

MVXPrintJob::MVXPrintJob(ChunkWriter writer) : _writer(std::move(writer))
{
    // A writer passed in takes the place of CUPS for the data only; creating, finishing and
    // cancelling the job still go to the server.
    if (!_writer)
        _writer = [](const char *bytes, size_t length) {
            return cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes, length);
        };
}

MVXPrintJob::~MVXPrintJob()
{
    bool open = false;
    {
        // Only the state is read under the lock, since cancelJob takes the same mutex.
        QMutexLocker lock(&_mutex);
        open = _state == State::Open;
    }
    if (open) {
        qCWarning(lcFolvio, "print job %d was never ended; cancelling it", jobID());
        cancelJob();
    }
}

QString MVXPrintJob::queueName() const
{
    QMutexLocker lock(&_mutex);
    return _queueName;
}

std::optional<platform::Error> MVXPrintJob::failure() const
{
    QMutexLocker lock(&_mutex);
    return _failure;
}

// The first failure is kept as the cause and later ones do not replace it, while the caller still
// receives the error of its own step. The copy into _failure has to come before the move.
void MVXPrintJob::fail(platform::Error error, platform::Error *out)
{
    {
        QMutexLocker lock(&_mutex);
        if (!_failure)
            _failure = error;
    }
    if (out)
        *out = std::move(error);
}

// Creates the job and opens its document, returning the job ID or 0. An object serves one job:
// after a failed start the state is Ended, so another attempt is refused too.
int MVXPrintJob::startJob(const QString &queueName, platform::Error *error)
{
    {
        QMutexLocker lock(&_mutex);
        if (_state != State::Made) {
            lock.unlock();
            if (error)
                *error = makeError(IppDomain, int(IPP_STATUS_ERROR_INTERNAL), QStringLiteral("startJob: called twice"));
            return 0;
        }
        _queueName = queueName;
    }
    const QByteArray queue = queueName.toUtf8();
    const QByteArray title = _title.toUtf8();
    const QByteArray media = _mediaName.toUtf8();
    int jobId = 0;
    std::optional<platform::Error> failed;
    // The lambda writes to locals by reference that are read right afterwards, so this relies on
    // sync returning only after it has run.
    _thread.sync([&] {
        MVXCupsSession::prepareThread();
        MVXCupsSession::Ipp request = MVXCupsSession::newRequest(
            IPP_OP_CREATE_JOB, "printer-uri", MVXCupsSession::printerURI(queueName, true));
        if (!title.isEmpty())
            ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
        if (!media.isEmpty())
            ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "media-type", nullptr, media.constData());
        if (_numCopies > 1)
            ippAddInteger(request.get(), IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", _numCopies);
        const QByteArray resource = "/printers/" + queue;
        MVXCupsSession::Ipp response = MVXCupsSession::doRequest(std::move(request), resource.constData());
        // One test covers both a request without a response and a response without a job ID.
        ipp_attribute_t *id = response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
        if (!id) {
            failed = ippError("startJob");
            return;
        }
        jobId = ippGetInteger(id, 0);
        const http_status_t status =
            cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), jobId, nullptr, CUPS_FORMAT_RAW, 1);
        // HTTP "continue" means the server is waiting for document data. With any other status the
        // job already exists in the queue, so it is cancelled here, and the ID is reset so that 0
        // is returned.
        if (status != HTTP_STATUS_CONTINUE) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), jobId, 1);
            failed = httpError("cupsStartDocument", status);
            jobId = 0;
        }
    });
    if (failed) {
        // Comes before the locker because fail takes the mutex itself.
        fail(*failed, error);
        QMutexLocker lock(&_mutex);
        _state = State::Ended;
        return 0;
    }
    {
        QMutexLocker lock(&_mutex);
        _state = State::Open;
    }
    _jobID = jobId;
    // A preview that cannot be written is logged there and does not stop the job.
    if (!_preview.isNull())
        MVXJobPreviews::writePreviewForJob(_preview, jobId);
    return jobId;
}

// Blocks until the whole block is written or a write fails. After a failure the document has a
// gap, so later blocks are refused.
bool MVXPrintJob::sendData(QByteArrayView block, platform::Error *error)
{
    {
        QMutexLocker lock(&_mutex);
        if (_state != State::Open || _failure) {
            const QString why = _failure ? QStringLiteral("an earlier step failed: %1").arg(_failure->description)
                                         : QStringLiteral("the job is not open");
            lock.unlock();
            // Built directly, not through makeError: the original failure is already logged, and
            // repeated refusals neither log again nor change _failure.
            if (error)
                *error = platform::Error{HttpDomain, 0, QStringLiteral("cupsWriteRequestData: %1").arg(why)};
            return false;
        }
    }
    std::optional<platform::Error> failed;
    _thread.sync([&] {
        // Advances by what was written; an empty block writes nothing, since
        // an empty chunk would end the document's chunked stream.
        for (qsizetype offset = 0; offset < block.size();) {
            // A block of two and a half chunks goes out as two full writes and one half write.
            // Each must be answered with "continue" before the next starts.
            const qsizetype length = std::min(kChunkSize, block.size() - offset);
            const http_status_t status = _writer(block.data() + offset, size_t(length));
            if (status != HTTP_STATUS_CONTINUE) {
                failed = httpError("cupsWriteRequestData", status);
                return;
            }
            offset += length;
        }
    });
    if (failed) {
        fail(*failed, error);
        return false;
    }
    return true;
}

// True means that CUPS accepted the finished document, not that it has been printed.
bool MVXPrintJob::endJob(platform::Error *error)
{
    std::optional<platform::Error> earlier;
    {
        QMutexLocker lock(&_mutex);
        // The lock is dropped first because failure() takes the same mutex. A recorded failure is
        // preferred to the general message, so the caller learns why the job is no longer open.
        if (_state != State::Open) {
            lock.unlock();
            if (error)
                *error = failure().value_or(
                    platform::Error{IppDomain, int(IPP_STATUS_ERROR_INTERNAL), QStringLiteral("endJob: no open job")});
            return false;
        }
        earlier = _failure;
    }
    if (earlier) {
        // Part of the data is missing: the printer must not get the rest.
        cancelJob();
        if (error)
            *error = *earlier;
        return false;
    }
    const QByteArray queue = queueName().toUtf8();
    std::optional<platform::Error> failed;
    _thread.sync([&] {
        const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        if (!MVXCupsSession::succeeded(status)) {
            failed = ippError("cupsFinishDocument");
            // Called directly because this code already runs on the job's thread; cancelJob would
            // enter sync a second time from within it.
            cancelOnThread(false);
        }
    });
    {
        // Ended even when finishing failed, so the destructor does not cancel the job again.
        QMutexLocker lock(&_mutex);
        _state = State::Ended;
    }
    if (failed) {
        fail(*failed, error);
        return false;
    }
    return true;
}

// The state becomes Ended even if the server refuses the cancellation, which is only logged.
void MVXPrintJob::cancelJob()
{
    _thread.sync([&] { cancelOnThread(true); });
    QMutexLocker lock(&_mutex);
    _state = State::Ended;
}

// Has to run on the job's thread. An ID of 0 means that no job was created or that it is known to
// be over, so there is nothing to cancel.
void MVXPrintJob::cancelOnThread(bool purge)
{
    const int jobId = jobID();
    if (jobId <= 0)
        return;
    MVXCupsSession::prepareThread();
    // The default connection may still carry the open document: cancel over
    // a connection of its own.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http || !cupsCancelJob2(http, queueName().toUtf8().constData(), jobId, purge ? 1 : 0))
        qCWarning(lcFolvio, "cancelling print job %d failed: %s", jobId,
                  qUtf8Printable(MVXCupsSession::lastErrorText()));
    httpClose(http);
}

// Looks the job up among the user's jobs in all queues, finished ones included. The preset state
// makes a job that is not in the list count as completed.
int MVXPrintJob::getJobStatus()
{
    const int jobId = jobID();
    int state = IPP_JSTATE_COMPLETED;
    _thread.sync([&] {
        MVXCupsSession::prepareThread();
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 1, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id == jobId) {
                state = jobs[i].state;
                break;
            }
        }
        cupsFreeJobs(count, jobs);
    });
    static const char *const names[] = {"pending", "held", "processing", "stopped", "canceled", "aborted",
                                        "completed"};
    // IPP job states start at 3 for pending, hence the subtraction: processing is 5 and picks
    // names[2].
    if (state >= IPP_JSTATE_PENDING && state <= IPP_JSTATE_COMPLETED)
        qCInfo(lcFolvio, "print job %d is %s", jobId, names[state - IPP_JSTATE_PENDING]);
    else
        qCInfo(lcFolvio, "print job %d unknown status returned", jobId);
    // Forgets the ID of a job that is over, which turns a later cancelOnThread into a no-op.
    if (state >= IPP_JSTATE_CANCELED && state <= IPP_JSTATE_COMPLETED)
        _jobID = 0;
    return state;
}
