/*
 * Drives an Epson halftone client through jobs, pages and bands, and passes the bytes it produces
 * to the caller's output block. For sheets, startJob() opens one plug-in job that lasts until
 * endJob(); on roll paper each page with something to print gets a job of its own, opened in
 * startPage() and closed in endPage(). The flags _jobOpen and _pageOpen record what the client has
 * started, and the closing calls act on them. beginPage() has to precede the bands of a page,
 * which pass through _columns and then _gate before they reach the client.
 */
#include "printing/epson/MVXEpsonPrintEncoder.h"

#include "MVXEpsonHTM/MVXEpsonHTMKeys.h"
#include "MVXEpsonHTM/MVXEpsonLog.h"
#include "platform/Dispatch.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/models/MVXPrinterModelEpson.h"
#include "printing/epson/MVXEpsonPrintInfo.h"
#include "printing/operation/MVXPrintConfiguration.h"

#include <algorithm>

platform::Result<std::shared_ptr<MVXEpsonPrintEncoder>> MVXEpsonPrintEncoder::create(const QVariantMap &configuration)
{
    if (auto complete = MVXEpsonPrintSettings::checkConfiguration(configuration); !complete.ok())
        return complete.error();
    const auto printer = MVXPrintConfiguration::fromDictionary(configuration).printer;
    // The lambda writes this local by reference, so the lookup has to be waited for.
    std::shared_ptr<MVXPrinterModel> model;
    // The printer manager lives on the GUI thread.
    platform::performOnMainThreadAndWait(
        [&] { model = MVXManagePrinting::sharedPrintManager().printerModelWithName(*printer); });
    // The cast gives null both when no model was found and when the model is not an Epson one, so
    // error 6 covers the two cases.
    const auto *epsonModel = dynamic_cast<const MVXPrinterModelEpson *>(model.get());
    if (epsonModel == nullptr)
        return platform::Error{MVXEpsonPrintErrorDomain, 6,
                               QStringLiteral("Epson halftone print path: no printer definition for \"%1\"")
                                   .arg(printer->printerModel())};
    return create(configuration, *epsonModel, MVXEpsonHTMSetup::standard());
}

platform::Result<std::shared_ptr<MVXEpsonPrintEncoder>>
MVXEpsonPrintEncoder::create(const QVariantMap &configuration, const MVXPrinterModelEpson &model,
                             const MVXEpsonHTMSetup &setup)
{
    // Checked here too, because this overload can be called without the other one.
    if (auto complete = MVXEpsonPrintSettings::checkConfiguration(configuration); !complete.ok())
        return complete.error();
    const MVXPrintConfiguration read = MVXPrintConfiguration::fromDictionary(configuration);
    const auto printer = read.printer;
    const QString inkSet = printer->inkSetName(&model);
    auto profile = MVXPrintConfiguration::outputProfile(read.quality.get(), inkSet);
    if (!profile.ok())
        return profile.error();
    const QVariantMap htmConfig = model.htmConfig();
    auto client = MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(htmConfig, inkSet, printer->address(), setup);
    if (!client)
        return platform::Error{MVXEpsonPrintErrorDomain, 7,
                               QStringLiteral("Epson halftone print path: the halftone plug-in \"%1\" of %2 cannot be loaded")
                                   .arg(htmConfig.value(QStringLiteral("htm-plugin")).toString(), model.model())};
    // Settings are read last because they depend on the loaded client's answer about head
    // calibration.
    auto settings = MVXEpsonPrintSettings::fromConfiguration(configuration, model,
                                                             client->epsonPrintHeadCalibrationCheck());
    if (!settings.ok())
        return settings.error();
    return std::make_shared<MVXEpsonPrintEncoder>(std::move(client), *settings, std::move(*profile));
}

MVXEpsonPrintEncoder::MVXEpsonPrintEncoder(std::unique_ptr<MVXEpsonHTM> client, MVXEpsonPrintSettings settings,
                                           QByteArray outputProfile)
    : _client(std::move(client)), _settings(std::move(settings)), _outputProfile(std::move(outputProfile))
{
}

MVXEpsonPrintEncoder::~MVXEpsonPrintEncoder()
{
    // A failed run leaves the plug-in mid-job: let it end what it started.
    if (_pageOpen)
        _client->abortPage();
    if (_jobOpen)
        _client->endJob();
}

// Turns a plug-in status into a result: 0 is success, and any other value is logged and becomes
// the error's code. A status of 5 from endPage gives "endPage failed 5" with code 5.
platform::Result<void> MVXEpsonPrintEncoder::checked(const char *call, std::int32_t status)
{
    if (status == 0)
        return {};
    const QString text = QStringLiteral("%1 failed %2").arg(QLatin1String(call)).arg(status);
    qCWarning(lcEpson, "%s", qUtf8Printable(text));
    return platform::Error{MVXEpsonPrintErrorDomain, status, text};
}

platform::Result<void> MVXEpsonPrintEncoder::startJob(OutputBlock output)
{
    // The view borrows the plug-in's bytes without copying them, so a block that keeps them beyond
    // the call needs its own copy.
    _output = [output = std::move(output)](const std::uint8_t *bytes, qint64 length) {
        return output(QByteArrayView(bytes, length));
    };
    _printInfo = MVXEpsonPrintInfo::printInfo(_settings);
    // A roll job depends on the page's size, which is known only in startPage(), so the plug-in
    // job starts there.
    if (_settings.rollBased)
        return {};
    _limit = MVXEpsonPrintInfo::addSheetEntries(_printInfo, _settings);
    return startPluginJob();
}

platform::Result<void> MVXEpsonPrintEncoder::startPluginJob()
{
    // A failed calibration is only logged, and the job starts all the same.
    if (_client->epsonPrintHeadCalibrationCheck()) {
        if (const std::int32_t status = _client->getPrintHeadCalibrationFile(); status != 0)
            qCWarning(lcEpson, "print head calibration failed %d", status);
    }
    auto started = checked("startJob", _client->startJobWithPrintInfoAndOutputBlock(_printInfo, _output));
    // Set only on success, so that neither endJob() nor the destructor ends a job that did not
    // start.
    _jobOpen = started.ok();
    // The plug-in gets bands as wide as the job says it prints.
    _columns.setWidth(_printInfo.value(MVXEpsonPrintWidth).toLongLong());
    return started;
}

platform::Result<void> MVXEpsonPrintEncoder::startPluginPage()
{
    auto started = checked("startPage", _client->startPageWithColorInfo(MVXEpsonPrintInfo::colorInfo(_settings)));
    // If the page cannot start, _jobOpen stays set, and the job is left for abortPage(), endJob()
    // or the destructor to end.
    _pageOpen = started.ok();
    return started;
}

void MVXEpsonPrintEncoder::beginPage(const QList<double> &manualCutRows)
{
    _manualCutRows = manualCutRows;
    std::sort(_manualCutRows.begin(), _manualCutRows.end());
    // Without this the gate would go on from the previous page's last position and clear the wrong
    // rows.
    _gate.startPage();
}

platform::Result<void> MVXEpsonPrintEncoder::startPage(QSizeF size)
{
    _lastFraction.reset();
    if (!_settings.rollBased)
        return startPluginPage();
    const auto segmentHeight = MVXEpsonPrintInfo::addRollSegmentEntries(_printInfo, _settings, size, false);
    // With no page open, sendBand() and endPage() then succeed without calling the plug-in.
    if (!segmentHeight)
        return {}; // nothing to print: no plug-in job for it
    // The limit is measured from the top of the page, margin included: a margin of 40 and a
    // segment of 1000 give 1040, so a band ending at 1040 is sent and one ending at 1041 is not.
    _limit = _settings.normalTopMargin + *segmentHeight;
    if (auto started = startPluginJob(); !started.ok())
        return started;
    return startPluginPage();
}

platform::Result<void> MVXEpsonPrintEncoder::sendBand(const QImage &band, const QRectF &destination)
{
    _lastFraction.reset();
    if (!_pageOpen)
        return {};
    QImage bits = _columns.printable(band);
    const bool cutsHere = _settings.rollBased && !_manualCutRows.isEmpty();
    // Blanking cut rows writes into the band: only then is it copied (which
    // may change its row length, so the copy is made before it is read).
    std::uint8_t *writable = cutsHere ? bits.bits() : nullptr;
    // The gate is asked even when there are no cuts, because it also applies the limit; a null
    // `writable` makes it skip the blanking.
    const bool send = _gate.takeBand(destination, _limit, writable, bits.bytesPerLine(), bits.height(),
                                     cutsHere ? _manualCutRows : QList<double>());
    if (!send)
        return {};
    // The width comes from `bits`, not from `destination`, since _columns decides how many columns
    // are sent. The clip rectangle is in the band's own coordinates and covers all of it.
    auto sent = checked("processBits", _client->processBitsAndBytesPerRowAndBandRectAndClipRect(
                                           bits.constBits(), bits.bytesPerLine(),
                                           QRectF(destination.x(), destination.y(), bits.width(), destination.height()),
                                           QRectF(0, 0, bits.width(), bits.height())));
    // With a limit of 2000, a band ending at 500 gives 0.25. A band that was held back or failed
    // leaves the fraction empty.
    if (sent.ok() && _limit > 0)
        _lastFraction = std::min(1.0, (destination.y() + destination.height()) / double(_limit));
    return sent;
}

// Both arguments are ignored: the answer is what the last sendBand() stored, and startPage()
// clears it.
std::optional<double> MVXEpsonPrintEncoder::progressAfterBand(const QRectF &, double) const
{
    return _lastFraction;
}

platform::Result<void> MVXEpsonPrintEncoder::endPage()
{
    if (!_pageOpen)
        return {};
    // Cleared before the call, so that a page whose end fails is not aborted afterwards as well.
    _pageOpen = false;
    auto ended = checked("endPage", _client->endPage());
    // When ending a roll page fails, its job stays marked open, and abortPage() or the destructor
    // still ends it.
    if (!ended.ok() || !_settings.rollBased)
        return ended;
    _jobOpen = false;
    return checked("endJob", _client->endJob());
}

void MVXEpsonPrintEncoder::abortPage()
{
    if (_pageOpen) {
        _pageOpen = false;
        (void)checked("abortPage", _client->abortPage());
    }
    // Tested apart from the page, because a roll job can be open when its page failed to start. A
    // sheet job is left open here for endJob() or the destructor.
    if (_settings.rollBased && _jobOpen) {
        _jobOpen = false;
        (void)checked("endJob", _client->endJob());
    }
}

platform::Result<void> MVXEpsonPrintEncoder::endJob()
{
    // Roll jobs are ended with their pages, so only a sheet job is closed here, and a second call
    // does nothing.
    if (_settings.rollBased || !_jobOpen)
        return {};
    _jobOpen = false;
    return checked("endJob", _client->endJob());
}
