#pragma once

#include "MVXDownloadLoader.h"

#include "platform/Error.h"

#include <QPointer>

#include <functional>

// Downloads the zip archives of the packages the user installs or updates
// and hands each complete one to the unzip handler, which installs it. Each
// failure is reported naming the package, the server and what to do. Each
// download counts 10,000,000 units of progress as its data arrive (none while
// the server gives no size) and all of them once it has completed.
class MVXPackageLoader final : public MVXDownloadLoader
{
    Q_OBJECT

public:
    // (entry, archive file valid during the call): installs the package; an
    // error is reported through the error handler.
    using UnzipHandler = std::function<platform::Result<void>(const PackagePlistEntry &, const QString &)>;
    using ErrorHandler = std::function<void(const QString &message)>;
    using CompletionHandler = std::function<void()>;

    static constexpr qint64 kUnitsPerDownload = 10000000;

    // `parentProgress` (may be null, not owned) is the window's progress; it
    // shows the description of the download whose data arrive.
    MVXPackageLoader(UnzipHandler unzipHandler, ErrorHandler errorHandler, CompletionHandler completionHandler,
                     MVXProgress *parentProgress = nullptr, QObject *parent = nullptr);

    void addDownload(const QUrl &url, const PackagePlistEntry &entry);

    void setUnzipHandler(UnzipHandler handler) { _unzipHandler = std::move(handler); }
    void setErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }
    void setCompletionHandler(CompletionHandler handler) { _completionHandler = std::move(handler); }

private:
    void dataWritten(Download &download, qint64 bytes) override;
    void downloadFinished(const Download &download, const QString &filePath) override;
    void downloadFailed(const Download &download, const platform::Error &error) override;
    void allDownloadsCompleted() override;
    void reportError(const QString &message);

    UnzipHandler _unzipHandler;
    ErrorHandler _errorHandler;
    CompletionHandler _completionHandler;
    QPointer<MVXProgress> _parentProgress;
};
