#pragma once

#include "platform/Dispatch.h"
#include "platform/Error.h"

#include <cups/http.h>

#include <QByteArrayView>
#include <QImage>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// One raw job on the local CUPS server: Create-Job on the printer's queue,
// then one document "application/vnd.cups-raw" whose bytes CUPS passes to
// the printer unchanged.
//
// libcups keeps its connection per thread, and the document must be opened,
// written and finished on one connection, so every CUPS call of a job runs on
// the job's own thread ("MVXCupsThread"), one at a time, while the caller
// waits: startJob, sendData and endJob may be called from any thread, and the
// chunks of one block are never interleaved with another block's.
//
// A stream with a hole is worse than no print: the first failed step marks
// the job failed; later blocks are refused without writing, and endJob
// cancels the job (purged) and reports that step's error.
class MVXPrintJob
{
public:
    static inline const QString IppDomain = QStringLiteral("folvio.cups.ipp");
    static inline const QString HttpDomain = QStringLiteral("folvio.cups.http");
    static constexpr qsizetype kChunkSize = 8192;

    // Writes one chunk of the open document on the job's thread; by default
    // cupsWriteRequestData on that thread's connection. Tests record chunks.
    using ChunkWriter = std::function<http_status_t(const char *bytes, size_t length)>;

    explicit MVXPrintJob(ChunkWriter writer = {});
    // Cancels (purged) a job that was started but not ended: a raw queue would
    // otherwise stay blocked until a server timeout. Then stops the thread.
    ~MVXPrintJob();
    MVXPrintJob(const MVXPrintJob &) = delete;
    MVXPrintJob &operator=(const MVXPrintJob &) = delete;

    // Sent as "job-name" and "media-type" when not empty, "copies" when above 1.
    void setTitle(const QString &title) { _title = title; }
    void setMediaName(const QString &mediaName) { _mediaName = mediaName; }
    // Stored as the job's preview once the job exists.
    void setPreview(const QImage &preview) { _preview = preview; }
    void setNumCopies(int copies) { _numCopies = copies; }

    // The server's job id; 0 before a successful start, after a failed one
    // and once getJobStatus() found the job ended.
    int jobID() const { return _jobID.load(); }
    QString queueName() const;

    // Creates the job and opens its document; the job id (> 0), or 0 with
    // `error` set (Create-Job refused: "folvio.cups.ipp"; the document not
    // opened: "folvio.cups.http", the job cancelled and purged).
    int startJob(const QString &queueName, platform::Error *error = nullptr);
    // Writes the block in chunks of at most 8192 bytes (an empty block writes
    // nothing: an empty chunk would end the document). False when any chunk
    // was refused, or the job has failed before or is not open; the rest of
    // the block is not written.
    bool sendData(QByteArrayView block, platform::Error *error = nullptr);
    // Finishes the document. False after an earlier failure or when the
    // server refuses the document: the job is then cancelled (purged after an
    // earlier failure) and `error` says which step failed.
    bool endJob(platform::Error *error = nullptr);
    // Cancels the open job, purged; for runs that fail outside the job.
    void cancelJob();
    // The failure that marked the job failed; nullopt while none has.
    std::optional<platform::Error> failure() const;

    // The job's IPP state (3 to 9) as the server lists it (9 when it no
    // longer does); the final states reset the job id to 0. Logged.
    int getJobStatus();

private:
    enum class State { Made, Open, Ended };

    void fail(platform::Error error, platform::Error *out);
    void cancelOnThread(bool purge);

    platform::SerialQueue _thread{QStringLiteral("MVXCupsThread")};
    ChunkWriter _writer;
    QString _title;
    QString _mediaName;
    QImage _preview;
    int _numCopies = 1;
    std::atomic<int> _jobID{0};
    mutable QMutex _mutex; // guards the fields below
    QString _queueName;
    State _state = State::Made;
    std::optional<platform::Error> _failure;
};
