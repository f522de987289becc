#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

// Printers attached by USB, as the local CUPS server lists them. Each becomes
// a printer dictionary: "ipv4" holds the device URI, "usb_MFG", "usb_MDL",
// "usb_CLASS", "usb_CMD" and "usb_SERN" the MFG, MDL, CLS, CMD and SN values
// of its IEEE 1284 device ID (a missing value leaves its key out).
namespace MVXUsbPrinters {

// Asks CUPS for its usb devices (blocks while the server asks its back-ends);
// empty when the listing fails. Only "usb:" device URIs are taken.
QList<QVariantMap> findUSBPrinters();

// The key:value pairs of a device ID: pieces split at ";", each piece at ":";
// only a piece of exactly two parts counts (no trimming; a later key wins).
QMap<QString, QString> deviceIdPairs(const QString &deviceId);

// The printer dictionary of one listed device.
QVariantMap usbPrinterDictionary(const QString &deviceURI, const QString &deviceId);

// One log line: "<ipv4> <usb_MFG> <usb_MDL>" for USB printers, else "<ipv4> <ty>".
void logPrinterDict(const QVariantMap &printer);

} // namespace MVXUsbPrinters
