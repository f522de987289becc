#pragma once

#include "MVXVioletInkProbe.h"

#include "media/downloads/MVXDownloadDelegate.h"

#include "platform/OwnedWorker.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MVXDownloadThread;
class MVXManagePrinting;
class MVXPrinter;

// Adds found printers to the printer manager: finds the ink variant of an
// Epson printer that has one (asking the printer, else the user), decides
// whether the model's printer file must be fetched (no definition installed,
// or the server's copy more than two days newer than the installed media
// package), fetches it on a download thread of its own, unpacks it safely,
// reloads the definitions and adds the printer once its model is known. The
// printer's queue is made by the manager.
//
// Lives as long as the application, so a download goes on whatever window
// started it; installs are keyed by model and address, and a printer being
// installed is not installed a second time. The probe and the server's date
// are asked on a worker thread, the download and unpacking on the download's
// thread; the manager is touched on the GUI thread only.
//
// GUI thread; the destructor cancels the downloads and waits for them.
class MVXPrinterInstaller final : public QObject, private MVXDownloadDelegate
{
    Q_OBJECT

public:
    // A printer as discovery found it.
    struct FoundPrinter
    {
        QString vendor;
        QString model;
        QString address;
        QString bonjourUrl; // empty for a USB printer
    };

    enum class Phase { Idle, Checking, Downloading, Installing };

    // Asked on the GUI thread when the printer cannot tell its inks; calls
    // `answer` (then or later, on the GUI thread) with the Epson ink type.
    using InkQuestion = std::function<void(const FoundPrinter &, std::function<void(int epsonInkType)> answer)>;

    // `manager` must outlive the installer; `supportFolder` receives printer
    // files; `probePluginPath` is the XIO plug-in the violet-ink probe loads.
    MVXPrinterInstaller(MVXManagePrinting &manager, QString supportFolder, QString probePluginPath,
                        QObject *parent = nullptr);
    ~MVXPrinterInstaller() override;

    // The installer of the shared printer manager, made on first use.
    static MVXPrinterInstaller &shared();

    static QString keyOf(const FoundPrinter &printer) { return printer.model + QLatin1Char('\n') + printer.address; }

    // Without a question the printer's ink is taken as standard.
    void setInkQuestion(InkQuestion question) { _inkQuestion = std::move(question); }

    // Starts installing `printer`; nothing while it is being installed.
    void install(const FoundPrinter &printer);
    Phase phase(const QString &key) const;
    // The download's progress, 0 to 100.
    double progress(const QString &key) const;
    // The printer `printer` as the manager keeps it.
    static std::shared_ptr<MVXPrinter> printerFor(const FoundPrinter &printer, int epsonInkType);

signals:
    // The phase or progress of the install of `key` changed.
    void installChanged(const QString &key);
    void printerAdded(const QString &key);
    // The install ended without a printer; `message` tells the user why.
    void installFailed(const QString &key, const QString &message);

private:
    struct Install
    {
        FoundPrinter printer;
        Phase phase = Phase::Checking;
        int epsonInkType = 0;
        double progress = 0;
        QString downloadPath;
        MVXDownloadThread *download = nullptr; // a child of the installer
    };

    void checkServer(const QString &key);
    void decide(const QString &key, bool download);
    void startDownload(const QString &key);
    void unpacked(const QString &key, const QUrl &url, const std::optional<platform::Error> &error);
    // "The printer file of the <vendor> <model>", as messages name it.
    static QString printerFileOf(const FoundPrinter &printer);
    void addPrinter(const QString &key);
    void fail(const QString &key, const QString &message);
    void finish(const QString &key);

    void downloadDidBegin(MVXDownloadThread &download) override;
    void downloadDidProgress(MVXDownloadThread &download, double percent) override;
    void downloadFinished(MVXDownloadThread &download) override;
    void downloadFailed(MVXDownloadThread &download, const platform::Error &error) override;

    MVXManagePrinting &_manager;
    const QString _supportFolder;
    const MVXVioletInkProbe _probe;
    InkQuestion _inkQuestion;
    QHash<QString, std::shared_ptr<Install>> _installs;
    // Last: goes first, so no probe or server check runs once the rest is gone.
    platform::OwnedWorker _worker{QStringLiteral("MVXPrinterInstaller"), this};
};
