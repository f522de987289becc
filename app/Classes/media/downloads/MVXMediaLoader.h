#pragma once

#include "MVXDownloadLoader.h"

#include <QMap>
#include <QVariantList>

#include <functional>

class MVXMediaPackage;

// Downloads the media XML of each server package that can be installed for
// the current printer and gathers the media built from them by vendor. The
// media of one vendor from several packages are merged. At most one error is
// reported per loader.
class MVXMediaLoader final : public MVXDownloadLoader
{
    Q_OBJECT

public:
    // Builds the printer model's media from a downloaded package (its media
    // XML valid during the call) and groups them by vendor name. The printers
    // subsystem provides it; the loader only gathers what it returns.
    using MediaBuilder = std::function<QMap<QString, QVariantList>(MVXMediaPackage &, const PackagePlistEntry &)>;
    using ErrorHandler = std::function<void(const QString &message)>;
    using CompletionHandler = std::function<void(const QMap<QString, QVariantList> &mediaByVendor)>;

    MVXMediaLoader(MediaBuilder builder, ErrorHandler errorHandler, CompletionHandler completionHandler,
                   QObject *parent = nullptr);

    void addDownload(const QUrl &url, const PackagePlistEntry &entry);

    const QMap<QString, QVariantList> &loadedMediaXMLs() const { return _loadedMediaXMLs; }
    void setErrorHandler(ErrorHandler handler) { _errorHandler = std::move(handler); }
    void setCompletionHandler(CompletionHandler handler) { _completionHandler = std::move(handler); }

private:
    void dataWritten(Download &, qint64) override {}
    void downloadFinished(const Download &download, const QString &filePath) override;
    void downloadFailed(const Download &download, const platform::Error &error) override;
    void allDownloadsCompleted() override;
    void reportOnce(const QString &message);

    MediaBuilder _builder;
    ErrorHandler _errorHandler;
    CompletionHandler _completionHandler;
    QMap<QString, QVariantList> _loadedMediaXMLs;
    bool _didShowWarning = false;
};
