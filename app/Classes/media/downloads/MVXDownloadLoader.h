#pragma once

#include "MVXProgress.h"
#include "MVXURLDownload.h"

#include "media/manager/PackagePlistEntry.h"

#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <list>
#include <memory>

// What the package and media loaders share: several downloads at once, each
// for one package entry under the link rules of MVXURLDownload, each body
// written as it arrives to a temporary folder of its own; a download counts
// only when the server answered 200 and the whole body arrived. Once the
// last download has completed (or none could be started at all) the loader
// is finished and reports nothing more; destroyed, it ends what still runs.
//
// GUI thread: every report comes from the event loop of the loader's thread.
class MVXDownloadLoader : public QObject
{
    Q_OBJECT

public:
    ~MVXDownloadLoader() override;

    MVXProgress &downloadProgress() { return *_downloadProgress; }
    bool isFinished() const { return _finished; }

protected:
    struct Download
    {
        Download(PackagePlistEntry e, QUrl u, QString d)
            : entry(std::move(e)), url(std::move(u)), description(std::move(d))
        {
        }

        PackagePlistEntry entry;
        QUrl url;
        QString description;
        std::unique_ptr<QTemporaryDir> folder;
        MVXURLDownload *download = nullptr;  // a child of the loader
        qint64 received = 0;
        qint64 expected = -1;  // -1: the server did not say
    };

    MVXDownloadLoader(const QString &fileName, QObject *parent);

    // Starts the download of `url` for `entry`; false when none could start.
    bool startDownload(const QUrl &url, const PackagePlistEntry &entry, const QString &description);

    // A block of `bytes` of `download` arrived.
    virtual void dataWritten(Download &download, qint64 bytes) = 0;
    // The whole body of `download` is in `filePath` (valid during the call).
    virtual void downloadFinished(const Download &download, const QString &filePath) = 0;
    // `download` failed with `error` (an MVXURLDownload error: no connection,
    // time-out, HTTP error).
    virtual void downloadFailed(const Download &download, const platform::Error &error) = 0;
    // The last download has completed.
    virtual void allDownloadsCompleted() = 0;

private:
    void downloadEnded(std::list<Download>::iterator download);
    void finishIfIdle();

    QString _fileName;
    MVXProgress *_downloadProgress;
    bool _finished = false;
    bool _idleCheckQueued = false;
    std::list<Download> _downloads;
};
