#pragma once

#include <QByteArray>
#include <QString>

#include <cups/cups.h>

#include <memory>

// What every talk with the local CUPS server shares: the addresses of queues
// and jobs, and requests on the calling thread's default connection.
//
// libcups keeps its connection, its server and its password callback per
// thread. The library's own callback asks on the terminal (a GUI would hang),
// so every call here first installs ours on the calling thread: it refuses at
// once with a log line. Folvio never sends or keeps CUPS credentials. The
// thread also stops taking SIGPIPE: a vanished server is an error, not an end.
namespace MVXCupsSession {

struct IppDeleter
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// Readies the calling thread for CUPS calls (cheap; safe to repeat).
void prepareThread();

// ipp://localhost/printers/<queue>; with `withPort` the client's IPP port follows the host.
QByteArray printerURI(const QString &queueName, bool withPort = false);
// ipp://localhost/jobs/<id>.
QByteArray jobURI(int jobId);

// A request of `operation` with its "printer-uri" or "job-uri" (`uriName`)
// and "requesting-user-name" already added.
Ipp newRequest(ipp_op_t operation, const char *uriName, const QByteArray &uri);

// Posts `request` (consumed) to `resource` on the default connection and
// returns the answer; null when the server did not answer.
Ipp doRequest(Ipp request, const char *resource);

// True for the IPP success codes (below 0x0100), false for every refusal.
bool succeeded(ipp_status_t status);
// The library's last status and its text, for log lines and errors.
QString lastErrorText();

} // namespace MVXCupsSession
