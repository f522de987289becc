#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class MVXPrinter;

// The private CUPS server of the test run (started by the ctest fixture
// "folvio_cupsd", see folvio-test-cupsd): its socket comes from CUPS_SERVER,
// which the script sets as it starts the suite. Its "usb" back-end lists one
// fake device and copies each job into the capture folder as "<queue>-<job>.prn".
namespace TestCupsServer {

// Empty when the suite runs outside ctest (no CUPS_SERVER).
QString socketPath();
QString captureFolder();

// A printer on the fake USB device whose queue name no other test shares
// (the serial number carries `tag` and the process id).
MVXPrinter uniqueUsbPrinter(const QString &tag);

// Submits a raw job of `bytes` to `queueName` with the libcups client calls,
// held when `held`; the job id, 0 on failure.
int submitRawJob(const QString &queueName, const QString &title, const QByteArray &bytes, bool held);

// The bytes the back-end captured for the job, once the file appears; nullopt
// after `timeoutMs` without it. Waits on folder changes, never by sleeping.
std::optional<QByteArray> waitForCapture(const QString &queueName, int jobId, int timeoutMs = 20000);

// Asks `condition` again every few milliseconds (from the event loop) until
// it holds; false when `timeoutMs` pass first. For server states that change
// after the fact, such as a printed job leaving the job list.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

} // namespace TestCupsServer
