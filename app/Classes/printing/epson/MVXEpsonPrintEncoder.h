#pragma once

#include "MVXEpsonHTM/MVXEpsonHTM.h"
#include "printing/bands/MVXPageColumns.h"
#include "printing/epson/MVXEpsonBandGate.h"
#include "printing/epson/MVXEpsonPrintSettings.h"
#include "printing/operation/MVXPrintEncoder.h"

#include <QVariantMap>

#include <memory>
#include <optional>

class MVXPrinterModelEpson;

// The Epson printer language of a print run: drives the printer model's
// halftone plug-in through MVXEpsonHTM, whose printer data goes into the CUPS
// job. On sheets the whole run is one plug-in job and each page one plug-in
// page; on roll paper every segment between two automatic cuts is a plug-in
// job of its own, and the rows of manual cuts are blanked so that the cut line
// prints across the paper. Bands below the printable limit (sheets: the
// printable height; rolls: the segment's height) are not sent.
//
// Every plug-in failure is logged with its code ("startJob failed -9") and
// answered as an error of the domain "folvio.epson" naming the call, so the run
// fails and its CUPS job is cancelled: a job with a page or band missing is not
// a print. Only a failed print-head calibration is logged and printing goes on.
// A plug-in job or page still open when the encoder goes is ended.
class MVXEpsonPrintEncoder final : public MVXPrintEncoder
{
public:
    // The encoder of a run on the configuration's printer, whose model the
    // printer manager gives (asked on the GUI thread).
    static platform::Result<std::shared_ptr<MVXEpsonPrintEncoder>> create(const QVariantMap &configuration);
    // The encoder of a run on `model`: the quality's ICC profile for the
    // printer's ink set loaded (an error when it cannot be), its halftone
    // plug-in loaded from the setup's support folders, the settings read from
    // the configuration.
    static platform::Result<std::shared_ptr<MVXEpsonPrintEncoder>> create(const QVariantMap &configuration,
                                                                          const MVXPrinterModelEpson &model,
                                                                          const MVXEpsonHTMSetup &setup);

    MVXEpsonPrintEncoder(std::unique_ptr<MVXEpsonHTM> client, MVXEpsonPrintSettings settings, QByteArray outputProfile);
    ~MVXEpsonPrintEncoder() override;
    MVXEpsonPrintEncoder(const MVXEpsonPrintEncoder &) = delete;
    MVXEpsonPrintEncoder &operator=(const MVXEpsonPrintEncoder &) = delete;

    const MVXEpsonPrintSettings &settings() const { return _settings; }
    // The print info as last handed to the plug-in (empty before).
    const QVariantMap &printInfo() const { return _printInfo; }

    QSizeF resolution() const override { return _settings.inputResolution; }
    QByteArray outputProfile() const override { return _outputProfile; }
    void setJobID(int jobID) override { _settings.jobID = jobID; }
    bool usesPageExtentsAndCuts() const override { return _settings.rollBased; }
    void beginPage(const QList<double> &manualCutRows) override;
    quint64 progressPageCount(quint64 pages) const override { return _settings.rollBased ? 0 : pages; }
    std::optional<double> progressAfterBand(const QRectF &destination, double pageBottom) const override;

    platform::Result<void> startJob(OutputBlock output) override;
    platform::Result<void> startPage(QSizeF size) override;
    platform::Result<void> sendBand(const QImage &band, const QRectF &destination) override;
    platform::Result<void> endPage() override;
    void abortPage() override;
    platform::Result<void> endJob() override;

private:
    // The calibration step when the plug-in wants it, then the plug-in job.
    platform::Result<void> startPluginJob();
    platform::Result<void> startPluginPage();
    // 0: fine; else logs "<call> failed <status>" and answers the error.
    static platform::Result<void> checked(const char *call, std::int32_t status);

    std::unique_ptr<MVXEpsonHTM> _client;
    MVXEpsonPrintSettings _settings;
    QByteArray _outputProfile;
    QVariantMap _printInfo;
    MVXEpsonOutputBlock _output;
    MVXEpsonBandGate _gate;
    // The print width of the plug-in job, the band columns it takes.
    MVXPageColumns _columns;
    QList<double> _manualCutRows;
    // Bands whose bottom edge lies below it are not sent.
    qint64 _limit = 0;
    bool _jobOpen = false;
    bool _pageOpen = false;
    // The fraction of the page that the last band sent reached; none when it was held back.
    std::optional<double> _lastFraction;
};
