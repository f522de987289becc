/*
 * Drives an Epson halftone plug-in through a print run. The factory tries the support folders in
 * order and binds the first plug-in that loads to a runner, in this process or in a helper
 * service; later calls go through that runner alone. A run is a job start, then for each page a
 * start, its bands and an end or abort, then the job end. Printer data comes back through _output
 * during these calls, and _output also remembers a refusal by the caller's block, which stops
 * further pages and bands and turns a success status into outputRefused.
 */
#include "MVXEpsonHTM.h"

#include "MVXEpsonHTM/MVXEpsonInProcessRunner.h"
#include "MVXEpsonHTM/MVXEpsonLog.h"
#include "MVXEpsonHTM/MVXEpsonPluginLibrary.h"
#include "MVXEpsonHTM/MVXEpsonPluginPaths.h"
#include "MVXEpsonHTM/MVXEpsonPrintStruct.h"
#include "MVXEpsonHTM/MVXEpsonRecords.h"
#include "MVXEpsonHTM/MVXEpsonServiceRunner.h"
#include "platform/Assert.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <limits>

namespace {

// Models whose plug-in needs the print-head calibration step, by a part of
// their "htm-plugin" name.
const char *const calibrationModels[] = {"SC-P5000", "SC-P8000_P6000", "SC-P9000_P7000"};

const QString isvToolBundle = QStringLiteral("/ISVTool.bundle");

// Joins without checking: loadFromSupportFolder has already refused names that are not plain file
// names, which keeps the result inside Plugins.
QString pluginsPath(const QString &folder, const QString &name)
{
    return folder + QStringLiteral("/Plugins/") + name;
}

// The address without a trailing ":<port>"; an IPv6 address keeps its colons
// unless it is bracketed.
QString withoutTrailingPort(const QString &address)
{
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    // Covers no colon (-1), a leading colon and a colon with nothing after it; in none of these is
    // there both a host and a port to separate.
    if (colon <= 0 || colon == address.size() - 1)
        return address;
    for (qsizetype i = colon + 1; i < address.size(); ++i) {
        if (!address.at(i).isDigit())
            return address;
    }
    const QString host = address.left(colon);
    // "printer:9100" gives "printer", but in "a::1" the digits after the last colon belong to the
    // address: the rest, "a:", still holds a colon and has no closing bracket, so the text is
    // returned whole.
    if (host.contains(QLatin1Char(':')) && !host.endsWith(QLatin1Char(']')))
        return address;
    return host;
}

} // namespace

MVXEpsonHTMSetup MVXEpsonHTMSetup::standard()
{
    return inProgramFolder(QCoreApplication::applicationDirPath());
}

MVXEpsonHTMSetup MVXEpsonHTMSetup::inProgramFolder(const QString &programFolder)
{
    MVXEpsonHTMSetup setup;
    setup.supportFolders = MVXSupportDirectories::all();
    setup.xioPluginPath = programFolder + QStringLiteral("/XIO/XIOP.plugin");
    setup.servicePath = programFolder + QStringLiteral("/Folvio-XPC-Service");
    setup.service32Path = programFolder + QStringLiteral("/Folvio-XPC-Service-32");
    int bandSeconds = 0;
    // The setting is read on the main thread while this thread waits, so the lambda can write to
    // the local variable by reference.
    platform::performOnMainThreadAndWait(
        [&] { bandSeconds = platform::UserDefaults::standard().intValue(MVXPreferencesEpsonServiceBandTimeout); });
    // Zero or less keeps the built-in time-out. The product is formed in 64 bits and then capped:
    // 3,000,000 seconds would be 3,000,000,000 ms, more than an int holds, and becomes
    // 2,147,483,647.
    if (bandSeconds > 0)
        setup.serviceTimeouts.bandMs = int(std::min<qint64>(qint64(bandSeconds) * 1000, std::numeric_limits<int>::max()));
    return setup;
}

// Only stores the configuration and looks up the resource id of the ink set; _plugin stays null
// until a support folder yields a plug-in that loads.
MVXEpsonHTM::MVXEpsonHTM(const QVariantMap &htmConfig, const QString &inkSet, const QString &address,
                         const MVXEpsonHTMSetup &setup)
    : _htmConfig(htmConfig)
    , _setup(setup)
    , _output(std::make_unique<MVXEpsonOutput>())
    , _ipAddress(address)
    , _resourceID(MVXEpsonRecords::int32(htmConfig.value(QStringLiteral("resource-ids")).toMap(), inkSet))
{
}

MVXEpsonHTM::~MVXEpsonHTM() = default;

// One client object is tried against each folder. That works because a failed attempt leaves
// _plugin null and the module paths unset, so nothing of a rejected folder carries over to the
// next.
std::unique_ptr<MVXEpsonHTM> MVXEpsonHTM::initWithDictionaryAndInkSetAndAddress(const QVariantMap &htmConfig,
                                                                                 const QString &inkSet,
                                                                                 const QString &address,
                                                                                 const MVXEpsonHTMSetup &setup)
{
    std::unique_ptr<MVXEpsonHTM> client(new MVXEpsonHTM(htmConfig, inkSet, address, setup));
    const QString pluginName = htmConfig.value(QStringLiteral("htm-plugin")).toString();
    for (const QString &folder : setup.supportFolders) {
        if (client->loadFromSupportFolder(folder, pluginName))
            return client;
    }
    qCWarning(lcEpson, "Failed to load plugin");
    return nullptr;
}

// Works in a fixed order: resolve the plug-in's path, check the other module names, load, and only
// then store paths. A bad name is thus refused before any plug-in code is loaded, and since the
// names come from the configuration and not from the folder, it is refused again in the folders
// that follow.
bool MVXEpsonHTM::loadFromSupportFolder(const QString &folder, const QString &pluginName)
{
    std::string path;
    std::string error;
    if (!MVXEpsonPluginPaths::resolve(folder.toStdString(), pluginName.toStdString(), path, error)) {
        qCWarning(lcEpson, "Printer Plugin is not available! Please contact Folvio support. (%s)", error.c_str());
        return false;
    }
    // Every module named by the same downloaded definition must stay inside
    // the Plugins folder: the halftone modules, and the calibration module and
    // tool of the models that calibrate.
    QStringList keys{QStringLiteral("ht-plugin"), QStringLiteral("mw-plugin")};
    if (isCalibrationModel(pluginName))
        keys << QStringLiteral("cdg-plugin") << QStringLiteral("isv-tool");
    for (const QString &key : std::as_const(keys)) {
        const QString name = _htmConfig.value(key).toString();
        if (!MVXEpsonPluginPaths::isPlainName(name.toStdString())) {
            qCWarning(lcEpson, "The %s name \"%s\" is not a plain file name: refused", qPrintable(key),
                      qPrintable(name));
            return false;
        }
    }
    if (!loadBundle(QString::fromStdString(path)))
        return false;
    _htPath = pluginsPath(folder, _htmConfig.value(QStringLiteral("ht-plugin")).toString());
    _mwPath = pluginsPath(folder, _htmConfig.value(QStringLiteral("mw-plugin")).toString());
    // Must run once per client, hence after the load has succeeded: it rewrites _ipAddress, and a
    // second pass over a USB address already cut to its serial number would take it for a network
    // address.
    if (isCalibrationModel(pluginName))
        setUpCalibration(folder);
    return true;
}

// A case-sensitive substring test, so a prefix or file extension around the model part of the name
// does not matter.
bool MVXEpsonHTM::isCalibrationModel(const QString &pluginName)
{
    return std::any_of(std::begin(calibrationModels), std::end(calibrationModels),
                       [&](const char *model) { return pluginName.contains(QLatin1String(model)); });
}

// Picks the runner from the preflight result: in process for a loadable plug-in, the native
// service for a loadable one under forceService, the 32-bit service for an architecture mismatch.
bool MVXEpsonHTM::loadBundle(const QString &path)
{
    QString servicePath;
    switch (MVXEpsonPluginLibrary::preflight(path.toStdString())) {
    case MVXEpsonPluginLibrary::Preflight::Loadable:
        if (!_setup.forceService) {
            std::string error;
            std::unique_ptr<MVXEpsonPluginLibrary> library = MVXEpsonPluginLibrary::open(path.toStdString(), error);
            // A plug-in that passed the preflight but fails to open is given up for this folder;
            // it is not retried through the service.
            if (!library) {
                qCWarning(lcEpson, "%s not loaded: %s", qPrintable(path), error.c_str());
                return false;
            }
            _plugin = std::make_unique<MVXEpsonInProcessRunner>(std::move(library));
            return true;
        }
        servicePath = _setup.servicePath;
        break;
    case MVXEpsonPluginLibrary::Preflight::ArchitectureMismatch:
        // The plug-ins that cannot load here are the 32-bit ones.
        servicePath = _setup.service32Path;
        break;
    case MVXEpsonPluginLibrary::Preflight::NotLoadable:
        return false;
    }
    // A service that cannot be opened gives null here, which reports the folder as failed and
    // keeps _plugin empty.
    _plugin = MVXEpsonServiceRunner::open(servicePath, _setup.supportFolders, path, _setup.serviceTimeouts);
    return _plugin != nullptr;
}

void MVXEpsonHTM::setUpCalibration(const QString &folder)
{
    const QString cdgName = _htmConfig.value(QStringLiteral("cdg-plugin")).toString();
    const QString isvName = _htmConfig.value(QStringLiteral("isv-tool")).toString();
    _epsonPrintHeadCalibrationCheck = true;
    _cdgPath = pluginsPath(folder, cdgName);
    _isvPath = pluginsPath(folder, isvName);
    // The constant's leading slash matches the one pluginsPath puts before the name, so
    // "<folder>/Plugins/ISVTool.bundle" leaves "<folder>/Plugins". Without the bundle in the path,
    // the directory stays empty and is passed to the plug-in as a null pointer.
    const qsizetype bundle = _isvPath.indexOf(isvToolBundle);
    if (bundle >= 0)
        _lpszDirectoryPath = QString(_isvPath).remove(bundle, isvToolBundle.size());
    _ipAddress = calibrationAddress(_ipAddress, _tcpIpConnection);
}

QString MVXEpsonHTM::calibrationAddress(const QString &address, bool &tcpIpConnection)
{
    // Cleared first so that both USB returns below report a connection that is not TCP/IP.
    tcpIpConnection = false;
    if (address.contains(QLatin1String("usb:"))) {
        const QLatin1String serial("serial=");
        const qsizetype at = address.indexOf(serial);
        if (at < 0)
            return address;
        // The serial number ends where the URI's next parameter begins.
        return address.mid(at + serial.size()).section(QLatin1Char('&'), 0, 0);
    }
    tcpIpConnection = true;
    return withoutTrailingPort(address);
}

long long MVXEpsonHTM::servicePid() const
{
    return _plugin ? _plugin->servicePid() : -1;
}

// An error from the plug-in takes precedence; the refusal is reported only where the plug-in
// itself returned 0.
std::int32_t MVXEpsonHTM::afterSpooling(std::int32_t status) const
{
    if (status == 0 && _output->refused())
        return outputRefused;
    return status;
}

// Shared by start and reset. The records handed to the plug-in hold raw pointers into the local
// byte arrays and structures, so these must all stay alive until initJob returns; passing toUtf8()
// results inline would leave the pointers dangling.
std::int32_t MVXEpsonHTM::startJob(bool reset, const QVariantMap &printInfo, MVXEpsonOutputBlock outputBlock)
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    FOLVIO_ASSERT(!reset || _plugin->inProcess(), return serviceFailure);
    MVXEpsonPrintStruct print(printInfo);
    const QByteArray cdgPath = _cdgPath.toUtf8();
    const QByteArray ipAddress = _ipAddress.toUtf8();
    const QByteArray directoryPath = _lpszDirectoryPath.toUtf8();
    tagBRSData_3 calibration{};
    // Calibration data goes only with a fresh start; a reset sends the print structure without it.
    if (_epsonPrintHeadCalibrationCheck && !reset) {
        calibration.kind = 3;
        calibration.cdgPath = cdgPath.constData();
        calibration.ipAddress = ipAddress.constData();
        calibration.lpszDirectoryPath = _lpszDirectoryPath.isEmpty() ? nullptr : directoryPath.constData();
        print.setCalibrationData(&calibration);
    }
    // The output takes the block before the plug-in is called, since the plug-in may already spool
    // while it initialises the job.
    _output->startJob(std::move(outputBlock));
    const QByteArray htPath = _htPath.toUtf8();
    const QByteArray mwPath = _mwPath.toUtf8();
    // The two null fields are the spool callback and its context; the in-process runner sets them
    // in its own copy.
    const tagOPTION options{htPath.constData(), mwPath.constData(), _resourceID, nullptr, nullptr};
    return afterSpooling(_plugin->initJob(reset, *print.record(), options, *_output));
}

std::int32_t MVXEpsonHTM::startJobWithPrintInfoAndOutputBlock(const QVariantMap &printInfo,
                                                              MVXEpsonOutputBlock outputBlock)
{
    return startJob(false, printInfo, std::move(outputBlock));
}

std::int32_t MVXEpsonHTM::resetJobWithPrintInfoAndOutputBlock(const QVariantMap &printInfo,
                                                              MVXEpsonOutputBlock outputBlock)
{
    return startJob(true, printInfo, std::move(outputBlock));
}

std::int32_t MVXEpsonHTM::startPageWithColorInfo(const QVariantMap &colorInfo)
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    // After a refusal the plug-in is not asked for more work. The second check, in afterSpooling,
    // catches a refusal that happens during the call itself.
    if (_output->refused())
        return outputRefused;
    tagHTSTRUCT3 halftone = MVXEpsonRecords::halftoneStructFromDict(colorInfo);
    return afterSpooling(_plugin->initPage(halftone));
}

std::int32_t MVXEpsonHTM::processBitsAndBytesPerRowAndBandRectAndClipRect(const std::uint8_t *bits,
                                                                          qint64 bytesPerRow,
                                                                          const QRectF &bandRect,
                                                                          const QRectF &clipRect)
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    if (_output->refused())
        return outputRefused;
    // The two rectangles use different origins: the band is placed on the page, the clip is
    // measured from the band's own first row.
    _RECT clip = MVXEpsonRecords::rectFromRect(clipRect);
    _RECT band = MVXEpsonRecords::rectFromRect(bandRect);
    tagBANDDATA data{static_cast<std::int32_t>(bytesPerRow), bits};
    return afterSpooling(_plugin->bandOut(clip, data, band));
}

// Cuts the image into bands without copying or converting pixels. An image of 150 rows gives bands
// at y 0, 64 and 128 with 64, 64 and 22 rows; the band rectangle moves down with y while the clip
// always starts at 0.
std::int32_t MVXEpsonHTM::processBitmapImageRep(const QImage &image)
{
    FOLVIO_ASSERT(!image.isNull(), return serviceFailure);
    const int width = image.width();
    for (int y = 0; y < image.height(); y += bitmapBandRows) {
        const int rows = std::min(bitmapBandRows, image.height() - y);
        const std::int32_t status = processBitsAndBytesPerRowAndBandRectAndClipRect(
            image.constScanLine(y), image.bytesPerLine(), QRectF(0, y, width, rows), QRectF(0, 0, width, rows));
        if (status != 0)
            return status;
    }
    return 0;
}

std::int32_t MVXEpsonHTM::endPage()
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    if (_output->refused())
        return outputRefused;
    return afterSpooling(_plugin->terminatePage());
}

std::int32_t MVXEpsonHTM::abortPage()
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    // Unlike endPage, this has no refusal check in front, so the plug-in still gets to close its
    // page after the output block has refused data.
    return afterSpooling(_plugin->terminatePageEx());
}

std::int32_t MVXEpsonHTM::endJob()
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    // The plug-in's job is ended even after a refusal, so it frees what it holds.
    return afterSpooling(_plugin->destroyJob());
}

// Runs outside the job's output, so the status is returned without afterSpooling. The paths and
// the address come from setUpCalibration, which runs only for calibration models; the byte arrays
// keep the request's pointers valid during the call.
std::int32_t MVXEpsonHTM::getPrintHeadCalibrationFile()
{
    FOLVIO_ASSERT(_plugin != nullptr, return serviceFailure);
    const QByteArray isvPath = _isvPath.toUtf8();
    const QByteArray ipAddress = _ipAddress.toUtf8();
    const QByteArray directoryPath = _lpszDirectoryPath.toUtf8();
    const QByteArray xioPath = _setup.xioPluginPath.toUtf8();
    tagCALIBREQUEST request{1, isvPath.constData(), _tcpIpConnection ? 1 : 0, ipAddress.constData(),
                            _lpszDirectoryPath.isEmpty() ? nullptr : directoryPath.constData()};
    const std::int32_t status = _plugin->getCalibData(request, xioPath.constData());
    qCInfo(lcEpson, "Epson print head calibration for %s (%d)", qPrintable(_ipAddress), _tcpIpConnection ? 1 : 0);
    return status;
}
