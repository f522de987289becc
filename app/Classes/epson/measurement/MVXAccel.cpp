/*
 * Wraps an SDK handle in a shared object: a session exists only once Initialize has given a
 * handle, and its destructor finalizes that handle. Opening a printer sets the model first, then
 * derives address and I/O type from the text of the device URI. The static information query runs
 * the whole sequence on a session of its own: initialize, open, ask, close, finalize.
 */
#include "MVXAccel.h"

#include "epson/measurement/MVXAccelDocument.h"
#include "epson/measurement/MVXAccelLog.h"
#include "epson/measurement/MVXAccelManager.h"
#include "epson/measurement/MVXAccelText.h"
#include "platform/Assert.h"
#include "printers/manager/MVXPrinter.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

std::shared_ptr<MVXAccel> MVXAccel::init()
{
    return initWithManager(MVXAccelManager::sharedManager());
}

std::shared_ptr<MVXAccel> MVXAccel::initWithManager(std::shared_ptr<MVXAccelManager> manager)
{
    if (!manager)
        return nullptr;
    ACCEL_Handle handle = manager->funcs().Initialize(0);
    if (handle == nullptr) {
        qCWarning(lcAccel, "Initialize failed");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared. From here on the object owns
    // the handle.
    return std::shared_ptr<MVXAccel>(new MVXAccel(std::move(manager), handle));
}

MVXAccel::MVXAccel(std::shared_ptr<MVXAccelManager> manager, ACCEL_Handle handle)
    : _accel(std::move(manager))
    , _accelHandle(handle)
{
}

MVXAccel::~MVXAccel()
{
    // The manager member is destroyed only after this body, so the function table is still there
    // for Finalize.
    if (const ACCEL_Status status = _accel->funcs().Finalize(_accelHandle, 0))
        qCWarning(lcAccel, "Finalize failed: 0x%x", status);
}

namespace {

// The authority of a URI ("user@host:port"), taken from the text itself: a
// parsed URL would lower-case the host, and a USB device's first component
// is a maker name as the backend wrote it.
QString authorityOf(const QString &uri)
{
    const qsizetype start = uri.indexOf(QLatin1String("://"));
    if (start < 0)
        return {};
    const qsizetype from = start + 3;
    qsizetype end = from;
    while (end < uri.size() && uri[end] != u'/' && uri[end] != u'?' && uri[end] != u'#')
        ++end;
    return uri.mid(from, end - from);
}

} // namespace

std::int32_t MVXAccel::ioTypeForDeviceURI(const QString &deviceURI)
{
    // The scheme is compared as written; a URI without a colon counts as not USB and gets 4.
    const qsizetype colon = deviceURI.indexOf(u':');
    return colon >= 0 && QStringView(deviceURI).left(colon) == u"usb" ? 1 : 4;
}

QString MVXAccel::addressForDeviceURI(const QString &deviceURI)
{
    QString host = authorityOf(deviceURI);
    // Drops the user part. Without an "@" lastIndexOf() gives -1, so mid(0) keeps the whole text.
    host = host.mid(host.lastIndexOf(u'@') + 1);
    // A bracketed host has colons of its own, so the port must not be cut at the first one. In
    // "[a:b]:9" the bracket closes at 4 and mid(1, 3) gives "a:b"; without a closing bracket, all
    // after the opening one is kept.
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        host = close > 0 ? host.mid(1, close - 1) : host.mid(1);
    } else if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        host.truncate(colon);
    }
    // Decoded last, so that an escaped "@" or ":" inside the name is not taken for a separator
    // above.
    return QUrl::fromPercentEncoding(host.toUtf8());
}

ACCEL_Status MVXAccel::openPrinter(const MVXPrinter &printer)
{
    return openPrinterWithModelAndDeviceURI(printer.fullModelName(), printer.deviceURI());
}

ACCEL_Status MVXAccel::openPrinterWithModelAndDeviceURI(const QString &model, const QString &deviceURI)
{
    if (const ACCEL_Status status = accelSetPrinterModel(model))
        return status;
    return accelOpenPrinterIoType(addressForDeviceURI(deviceURI), ioTypeForDeviceURI(deviceURI));
}

ACCEL_Status MVXAccel::accelSetPrinterModel(const QString &model)
{
    // Holds the converted text for the duration of the SDK call, which gets only a pointer and a
    // length.
    const MVXAccelText text(model);
    const ACCEL_Status status = _accel->funcs().SetPrinter(_accelHandle, text.data(), text.length());
    if (status != 0)
        qCWarning(lcAccel).noquote() << QStringLiteral("SetPrinter '%1' failed: 0x%2").arg(model).arg(status, 0, 16);
    return status;
}

ACCEL_Status MVXAccel::accelOpenPrinterIoType(const QString &address, std::int32_t ioType)
{
    const MVXAccelText text(address);
    return accelLogged(_accel->funcs().Open(_accelHandle, ioType, text.data(), text.length()), "Open");
}

ACCEL_Status MVXAccel::accelClosePrinter()
{
    return accelLogged(_accel->funcs().Close(_accelHandle), "Close");
}

ACCEL_Status MVXAccel::accelGetInformation(ACCEL_InformationStruct &information)
{
    return accelLogged(_accel->funcs().GetInformation(_accelHandle, &information), "GetInformation");
}

ACCEL_Status MVXAccel::accelGetStatus(ACCEL_AccelStatusStruct &status)
{
    return accelLogged(_accel->funcs().GetAccelStatus(_accelHandle, &status), "GetAccelStatus");
}

ACCEL_Status MVXAccel::accelGetDetails(ACCEL_AccelDetailStruct &details)
{
    return accelLogged(_accel->funcs().GetAccelDetail(_accelHandle, &details), "GetAccelDetail");
}

ACCEL_Status MVXAccel::accelGetPrinterStatus(ACCEL_PrinterStatusStruct &status)
{
    return accelLogged(_accel->funcs().GetPrinterStatus(_accelHandle, &status), "GetPrinterStatus");
}

std::shared_ptr<MVXAccelDocument> MVXAccel::createDocument()
{
    std::int32_t number = 0;
    if (accelLogged(_accel->funcs().CreateDoc(_accelHandle, &number), "CreateDoc") != 0)
        return nullptr;
    // The document copies the handle and shares the manager, but does not keep this session alive.
    return std::make_shared<MVXAccelDocument>(number, *this);
}

void MVXAccel::detailedError()
{
    logDetailedError(_accel->funcs(), _accelHandle);
}

void MVXAccel::logDetailedError(const ACCEL_Function &funcs, ACCEL_Handle handle)
{
    ACCEL_AccelDetailStruct details{};
    if (accelLogged(funcs.GetAccelDetail(handle, &details), "GetAccelDetail") != 0)
        return;
    // The two lowest bits of the connection status are printed apart, lowest first: a value of 2
    // appears as "0:1".
    qCInfo(lcAccel, "> mStatus %d, mErrorCode %d, mILSErorCode %d, connection status %d:%d", details.mStatus,
           details.mErrorCode, details.mILSErorCode, int(details.connectionStatus & 1u),
           int((details.connectionStatus >> 1) & 1u));
}

std::optional<QByteArray> MVXAccel::prooferInformation(const MVXPrinter &printer)
{
    return prooferInformationWithManager(printer, MVXAccelManager::sharedManager());
}

std::optional<QByteArray> MVXAccel::prooferInformationWithManager(const MVXPrinter &printer,
                                                                  std::shared_ptr<MVXAccelManager> manager)
{
    const QCoreApplication *application = QCoreApplication::instance();
    // Without an application object there is no GUI thread to compare with, and the check passes.
    FOLVIO_CHECK(!application || QThread::currentThread() != application->thread(),
                 "the measurement connection blocks: never ask it on the GUI thread", return std::nullopt);
    // Local to this call, so each return below also finalizes the SDK session.
    const std::shared_ptr<MVXAccel> session = initWithManager(std::move(manager));
    if (!session || session->openPrinter(printer) != 0)
        return std::nullopt;
    ACCEL_InformationStruct information{};
    const ACCEL_Status status = session->accelGetInformation(information);
    // Closed before the status is looked at, so a failed query closes the connection too.
    session->accelClosePrinter();
    if (status != 0)
        return std::nullopt;
    // Copies the bytes out of the local record. The caller gets the raw memory layout of
    // ACCEL_InformationStruct.
    return QByteArray(reinterpret_cast<const char *>(&information), sizeof information);
}
