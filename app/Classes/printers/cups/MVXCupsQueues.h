#pragma once

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class MVXPrinter;
class QObject;

// The raw CUPS queue of each configured printer and the control of its jobs,
// over IPP on the calling thread's default connection. Requests are
// synchronous and hold no lock; failures show only as a result and a log line.
namespace MVXCupsQueues {

inline const QString PrinterUpdateNotification = QStringLiteral("CUPS-Printer-Update");

// Creates the printer's raw queue (no driver: jobs pass to the device
// unchanged), idle, accepting jobs and not shared; an existing queue keeps its
// state (a paused queue stays paused) and has its device URI and job
// acceptance set again. An error saying why (logged) when the server refuses
// ("The print queue … could not be made: Forbidden", the server's words) or
// the device URI or queue name is not plain ASCII.
platform::Result<void> addPrintingQueue(const MVXPrinter &printer);
bool removePrintingQueue(const MVXPrinter &printer);

// The queue's jobs (the server's default: those not completed) in the
// server's order, each as a dictionary of "job-id", "job-name",
// "job-priority", "job-state" and "media-type", from one Get-Jobs request.
// nullopt when the jobs cannot be read: no answer, or a refusal (no such
// queue); an empty list is a queue without jobs.
std::optional<QList<QVariantMap>> jobDictionaries(const QString &queueName);
// The "job-id" list of the queue's jobs, in the server's order; nullopt as above.
std::optional<QVariantList> jobIDs(const QString &queueName);
// The queue's printer attributes; empty when the server does not answer, and
// without "printer-state" when it refuses (no such queue).
QVariantMap printerDictionary(const QString &queueName);

// Control: each posts "CUPS-Printer-Update" with `updateSender` (the printer
// manager) afterwards, whatever the server answered. GUI thread.
void pausePrinter(const QString &queueName, QObject *updateSender);
void resumePrinter(const QString &queueName, QObject *updateSender);
void pauseJob(int jobId, QObject *updateSender);
void resumeJob(int jobId, QObject *updateSender);
void cancelJob(int jobId, QObject *updateSender);
// Sets the job's "job-priority" (1 to 100); posts nothing. False (logged)
// when the server refuses or does not answer.
bool setJobPriority(int jobId, int priority);

} // namespace MVXCupsQueues
