#pragma once

#include "MVXEpsonHTM/MVXEpsonOutput.h"
#include "MVXEpsonHTM/MVXEpsonServiceRunner.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class MVXEpsonOutput;
class MVXEpsonPluginRunner;
class QImage;

// Seconds the plug-in service may take over one band before it is stopped;
// the built-in time-out when not set.
inline const QString MVXPreferencesEpsonServiceBandTimeout = QStringLiteral("MVXPreferencesEpsonServiceBandTimeout");

// Where a halftone client looks for its plug-in and what it hands to it.
struct MVXEpsonHTMSetup
{
    // Support folders in search order (user's first); the plug-ins are in their
    // "Plugins" folder.
    QStringList supportFolders;
    // Path of the XIO printer I/O plug-in handed to the calibration step
    // ("XIO/XIOP.plugin" beside the program).
    QString xioPluginPath;
    // The plug-in service programs beside the program: the native one and the
    // 32-bit one that runs plug-ins built for 32-bit code.
    QString servicePath;
    QString service32Path;
    // Runs even a plug-in that would load in process through the (native)
    // service, for tests of the service path.
    bool forceService = false;
    MVXEpsonServiceTimeouts serviceTimeouts;

    // The support folders, the XIO plug-in and the services in
    // `programFolder`, and the settings. Any thread.
    static MVXEpsonHTMSetup inProgramFolder(const QString &programFolder);
    // inProgramFolder() of the running program's folder.
    static MVXEpsonHTMSetup standard();
};

// Client of the halftone plug-in of an Epson printer model: finds the plug-in
// named by the model's halftone configuration in the support folders, loads it
// (into this process, or into the plug-in service when it is built for another
// architecture) and drives it for one print run, turning the callers' dictionaries into the
// plug-in's records and handing every block of printer data to the caller's
// output block.
//
// Every operation returns 0 for success, otherwise the plug-in's status
// unchanged, outputRefused when the output block refused data of the job (the
// plug-in may not have noticed), or serviceFailure (also when the plug-in
// service could not be reached or went away). Operations run
// synchronously on the caller's thread; one thread at a time uses a client.
class MVXEpsonHTM
{
public:
    static constexpr std::int32_t serviceFailure = -30;
    static constexpr std::int32_t outputRefused = -31;

    // The client for the plug-in of `htmConfig` ("htm-plugin", "ht-plugin",
    // "mw-plugin", "cdg-plugin", "isv-tool", "resource-ids"), the printer's ink
    // set and address; null when no support folder has a plug-in that loads.
    static std::unique_ptr<MVXEpsonHTM> initWithDictionaryAndInkSetAndAddress(
        const QVariantMap &htmConfig, const QString &inkSet, const QString &address,
        const MVXEpsonHTMSetup &setup = MVXEpsonHTMSetup::standard());
    ~MVXEpsonHTM();
    MVXEpsonHTM(const MVXEpsonHTM &) = delete;
    MVXEpsonHTM &operator=(const MVXEpsonHTM &) = delete;

    // Whether the calibration step must run before each job start.
    bool epsonPrintHeadCalibrationCheck() const { return _epsonPrintHeadCalibrationCheck; }
    // The print-head calibration step; serviceFailure when the plug-in has no GetCalibData.
    std::int32_t getPrintHeadCalibrationFile();

    // Starts a job; `outputBlock` gets every block of printer data until the
    // job ends (the client keeps it that long).
    std::int32_t startJobWithPrintInfoAndOutputBlock(const QVariantMap &printInfo, MVXEpsonOutputBlock outputBlock);
    // Restarts the job with a new print structure (in process only: through
    // the service it is a broken precondition answering serviceFailure).
    std::int32_t resetJobWithPrintInfoAndOutputBlock(const QVariantMap &printInfo, MVXEpsonOutputBlock outputBlock);
    std::int32_t startPageWithColorInfo(const QVariantMap &colorInfo);
    // One band: `bits` is its first row, `bandRect` its place on the page and
    // `clipRect` the part to print relative to the band, both in pixels. The
    // plug-in reads the clip's rows of the band; the caller keeps them valid.
    std::int32_t processBitsAndBytesPerRowAndBandRectAndClipRect(const std::uint8_t *bits, qint64 bytesPerRow,
                                                                 const QRectF &bandRect, const QRectF &clipRect);
    // A whole page bitmap, sent as bands of 64 rows (the last one shorter);
    // stops at the first failing band and returns its status.
    std::int32_t processBitmapImageRep(const QImage &image);
    std::int32_t endPage();
    // Ends a page that was cancelled.
    std::int32_t abortPage();
    std::int32_t endJob();

    // The address as the calibration modules want it: a USB address becomes
    // its serial number (the text after "serial=", the whole address without
    // one); a network address loses a trailing port and sets `tcpIpConnection`.
    static QString calibrationAddress(const QString &address, bool &tcpIpConnection);

    static constexpr int bitmapBandRows = 64;

    // What the client found, for its callers' logs and for tests.
    const QString &htPath() const { return _htPath; }
    const QString &mwPath() const { return _mwPath; }
    const QString &cdgPath() const { return _cdgPath; }
    const QString &isvPath() const { return _isvPath; }
    const QString &lpszDirectoryPath() const { return _lpszDirectoryPath; }
    const QString &ipAddress() const { return _ipAddress; }
    bool tcpIpConnection() const { return _tcpIpConnection; }
    std::int32_t resourceID() const { return _resourceID; }
    // The plug-in service running the plug-in; -1 when it runs in process.
    long long servicePid() const;

private:
    MVXEpsonHTM(const QVariantMap &htmConfig, const QString &inkSet, const QString &address,
                const MVXEpsonHTMSetup &setup);

    // Loads the plug-in from one support folder; true on success.
    bool loadFromSupportFolder(const QString &folder, const QString &pluginName);
    bool loadBundle(const QString &path);
    // The models whose plug-in calibrates the print head before a job.
    static bool isCalibrationModel(const QString &pluginName);
    void setUpCalibration(const QString &folder);
    std::int32_t startJob(bool reset, const QVariantMap &printInfo, MVXEpsonOutputBlock outputBlock);
    // The status of a call that may have spooled: the plug-in's, else the output's refusal.
    std::int32_t afterSpooling(std::int32_t status) const;

    QVariantMap _htmConfig;
    MVXEpsonHTMSetup _setup;
    std::unique_ptr<MVXEpsonPluginRunner> _plugin;
    std::unique_ptr<MVXEpsonOutput> _output;
    QString _htPath;
    QString _mwPath;
    QString _cdgPath;
    QString _isvPath;
    QString _lpszDirectoryPath;
    QString _ipAddress;
    bool _tcpIpConnection = false;
    std::int32_t _resourceID = 0;
    bool _epsonPrintHeadCalibrationCheck = false;
};
