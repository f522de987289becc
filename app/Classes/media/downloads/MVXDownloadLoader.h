#pragma once

#include "MVXProgress.h"

#include "media/manager/PackagePlistEntry.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// What the package and media loaders share: several downloads at once over
// one network manager of their own, each for one package entry, each body
// written to a temporary folder of its own; a download counts only when the
// server answered 200 and the whole body arrived. Once the last download has
// completed (or none could be started at all) the loader is finished: it
// aborts what is left and reports nothing more.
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
        Download(PackagePlistEntry e, QString d) : entry(std::move(e)), description(std::move(d)) {}

        PackagePlistEntry entry;
        QString description;
        std::unique_ptr<QTemporaryDir> folder;
        std::unique_ptr<QFile> file;
        qint64 received = 0;
        qint64 expected = -1;  // -1: the server did not say
        bool failed = false;
        QString failure;
    };

    MVXDownloadLoader(const QString &fileName, QObject *parent);

    // Starts the download of `url` for `entry`; false when none could start.
    bool startDownload(const QUrl &url, const PackagePlistEntry &entry, const QString &description);

    // A block of `bytes` of `download` arrived.
    virtual void dataWritten(Download &download, qint64 bytes) = 0;
    // The whole body of `download` is in `filePath` (valid during the call).
    virtual void downloadFinished(const Download &download, const QString &filePath) = 0;
    // `download` failed with `message` (no connection, time-out, HTTP error).
    virtual void downloadFailed(const QString &message) = 0;
    // The last download has completed.
    virtual void allDownloadsCompleted() = 0;

private:
    void readAvailable(QNetworkReply *reply);
    void replyFinished(QNetworkReply *reply);
    void finishIfIdle();

    QString _fileName;
    QNetworkAccessManager *_network;
    MVXProgress *_downloadProgress;
    QHash<QNetworkReply *, std::shared_ptr<Download>> _downloads;
    bool _finished = false;
    bool _idleCheckQueued = false;
};
