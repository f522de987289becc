#pragma once

#include "epson/measurement/MVXAccelInterface.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class MVXAccelDocument;
class MVXAccelManager;
class MVXPrinter;

// One measurement-SDK session for one printer: opens the printer, answers
// the session's status queries and creates SDK documents. Every operation
// answers the SDK's status unchanged and logs a failure. Releasing the
// session finalizes it; the owner closes the printer first.
class MVXAccel
{
public:
    // A session of the shared manager; null when the SDK did not load or gave
    // no session.
    static std::shared_ptr<MVXAccel> init();
    static std::shared_ptr<MVXAccel> initWithManager(std::shared_ptr<MVXAccelManager> manager);
    ~MVXAccel();
    MVXAccel(const MVXAccel &) = delete;
    MVXAccel &operator=(const MVXAccel &) = delete;

    // Sets the printer's full model name, then opens its connection: I/O type
    // 1 and the URI's first component for a "usb" device URI, else type 4 and
    // the URI's host. A failing model skips the opening.
    ACCEL_Status openPrinter(const MVXPrinter &printer);
    ACCEL_Status openPrinterWithModelAndDeviceURI(const QString &model, const QString &deviceURI);

    ACCEL_Status accelSetPrinterModel(const QString &model);
    ACCEL_Status accelOpenPrinterIoType(const QString &address, std::int32_t ioType);
    ACCEL_Status accelClosePrinter();
    ACCEL_Status accelGetInformation(ACCEL_InformationStruct &information);
    ACCEL_Status accelGetStatus(ACCEL_AccelStatusStruct &status);
    ACCEL_Status accelGetDetails(ACCEL_AccelDetailStruct &details);
    ACCEL_Status accelGetPrinterStatus(ACCEL_PrinterStatusStruct &status);
    // A new SDK document of this session; null when CreateDoc failed.
    std::shared_ptr<MVXAccelDocument> createDocument();
    // Logs the SDK's detail record.
    void detailedError();
    // Logs the detail record of the session `handle`.
    static void logDetailedError(const ACCEL_Function &funcs, ACCEL_Handle handle);

    // The I/O type and address of a device URI (see openPrinter()).
    static std::int32_t ioTypeForDeviceURI(const QString &deviceURI);
    static QString addressForDeviceURI(const QString &deviceURI);

    // The information record of `printer`'s measurement connection, or
    // nullopt when the SDK is missing or the printer does not open or answer;
    // the connection is closed again. Blocks while the SDK talks to the
    // printer, so it must not run on the GUI thread (refused there).
    static std::optional<QByteArray> prooferInformation(const MVXPrinter &printer);
    static std::optional<QByteArray> prooferInformationWithManager(const MVXPrinter &printer,
                                                                   std::shared_ptr<MVXAccelManager> manager);

    ACCEL_Handle accelHandle() const { return _accelHandle; }
    const std::shared_ptr<MVXAccelManager> &accel() const { return _accel; }

private:
    MVXAccel(std::shared_ptr<MVXAccelManager> manager, ACCEL_Handle handle);

    std::shared_ptr<MVXAccelManager> _accel;
    ACCEL_Handle _accelHandle = nullptr;
};
