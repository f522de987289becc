/*
 * Builds IPP requests for print queues and jobs, sends them through MVXCupsSession and turns the
 * answers into Qt values. Reading requests go through MVXIppDictionary, while the pause, resume
 * and cancel calls share one helper that drops the answer and posts a notification. Adding and
 * deleting queues go to the "/admin/" resource and take their outcome from the CUPS last-error
 * state, which has to be read before another CUPS call on the same thread replaces it.
 */
#include "printers/cups/MVXCupsQueues.h"

#include "printers/cups/MVXCupsSession.h"
#include "printers/cups/MVXIppDictionary.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/support/MVXPrintersLog.h"

#include "platform/NotificationCenter.h"

#include <QCoreApplication>

using MVXCupsSession::Ipp;

namespace MVXCupsQueues {

namespace {

// Accepts the range from space to tilde, so tabs, line breaks and DEL fail. Empty text passes,
// which is why addPrintingQueue tests for it separately.
bool isPlainAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

Ipp printerRequest(ipp_op_t operation, const QString &queueName)
{
    return MVXCupsSession::newRequest(operation, "printer-uri", MVXCupsSession::printerURI(queueName));
}

Ipp jobRequest(ipp_op_t operation, int jobId)
{
    return MVXCupsSession::newRequest(operation, "job-uri", MVXCupsSession::jobURI(jobId));
}

// Names the attributes the server should send back, which keeps the answer to the values the
// caller reads.
void addKeywords(ipp_t *request, std::initializer_list<const char *> keywords)
{
    // ippAddStrings takes a plain array of pointers, so the list is copied into a vector first.
    std::vector<const char *> values(keywords);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(values.size()), nullptr,
                  values.data());
}

// One Get-Jobs request for `attributes` of the queue's jobs.
std::optional<QList<QVariantMap>> getJobs(const QString &queueName, std::initializer_list<const char *> attributes)
{
    Ipp request = printerRequest(IPP_OP_GET_JOBS, queueName);
    addKeywords(request.get(), attributes);
    Ipp response = MVXCupsSession::doRequest(std::move(request), "/");
    // Both a missing answer and an answer with a refusal status end as nullopt, so callers can
    // tell failure from an empty queue.
    if (!response || !MVXCupsSession::succeeded(ippGetStatusCode(response.get()))) {
        qCWarning(lcPrinters, "jobs of %s: %s", qUtf8Printable(queueName),
                  qUtf8Printable(MVXCupsSession::lastErrorText()));
        return std::nullopt;
    }
    return MVXIppDictionary::dictionariesForGroups(response.get(), IPP_TAG_JOB);
}

// Sends a control request and posts the update, whatever the answer.
void control(Ipp request, QObject *updateSender)
{
    // The returned answer is freed at once. The request has finished by the time the notification
    // is posted, so an observer that then asks the server sees the state after it.
    MVXCupsSession::doRequest(std::move(request), "/");
    platform::NotificationCenter::defaultCenter().post(PrinterUpdateNotification, updateSender);
}

} // namespace

platform::Result<void> addPrintingQueue(const MVXPrinter &printer)
{
    const QString queueName = printer.printingQueueName();
    const QString deviceURI = printer.deviceURI();
    // Both placeholders are filled by one two-argument arg call, so a "%2" inside the queue name
    // is not replaced in turn.
    const QString failed = QCoreApplication::translate("MVXCupsQueues", "The print queue %1 could not be made: %2");
    // Checked before anything is sent; it also means the toLatin1 conversion of the device URI
    // below loses no character.
    if (!isPlainAscii(queueName) || !isPlainAscii(deviceURI) || queueName.isEmpty() || deviceURI.isEmpty()) {
        qCWarning(lcPrinters) << "addPrintingQueue: queue name" << queueName << "or device URI" << deviceURI
                              << "is empty or not plain ASCII";
        return platform::Error{QStringLiteral("folvio.cups"), 1,
                               failed.arg(queueName, QCoreApplication::translate(
                                                         "MVXCupsQueues", "its name or address is not plain ASCII"))};
    }
    // A refusal for an unknown queue still yields a dictionary, so the presence of "printer-state"
    // is tested rather than emptiness. No answer at all counts as a new queue too.
    const bool exists = printerDictionary(queueName).contains(QStringLiteral("printer-state"));

    Ipp request = printerRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queueName);
    ippAddBoolean(request.get(), IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    // Sent for a new queue only: setting idle on an existing one would restart a queue the user
    // had paused.
    if (!exists)
        ippAddInteger(request.get(), IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    // A new queue would otherwise follow the server's sharing default and
    // appear on the network.
    ippAddBoolean(request.get(), IPP_TAG_PRINTER, "printer-is-shared", 0);
    cupsEncodeOption(request.get(), IPP_TAG_PRINTER, "device-uri", deviceURI.toLatin1().constData());
    // The answer is dropped here, as the status and text are taken from the library just below.
    MVXCupsSession::doRequest(std::move(request), "/admin/");

    // No other CUPS request may come between the send and this line, or its status would be read
    // instead. The same status goes into the error as its code.
    if (const ipp_status_t status = cupsLastError(); !MVXCupsSession::succeeded(status)) {
        qCWarning(lcPrinters, "addPrintingQueue %s", qUtf8Printable(MVXCupsSession::lastErrorText()));
        return platform::Error{QStringLiteral("folvio.cups.ipp"), int(status),
                               failed.arg(queueName, QString::fromUtf8(cupsLastErrorString()))};
    }
    qCInfo(lcPrinters, "queue %s : %s", MVXCupsSession::printerURI(queueName).constData(),
           qUtf8Printable(deviceURI));
    return {};
}

bool removePrintingQueue(const MVXPrinter &printer)
{
    // A queue the server doesn't know is a refusal too, so removing the same queue twice gives
    // false the second time.
    MVXCupsSession::doRequest(printerRequest(IPP_OP_CUPS_DELETE_PRINTER, printer.printingQueueName()), "/admin/");
    if (!MVXCupsSession::succeeded(cupsLastError())) {
        qCWarning(lcPrinters, "removePrintingQueue: %s", qUtf8Printable(MVXCupsSession::lastErrorText()));
        return false;
    }
    return true;
}

std::optional<QVariantList> jobIDs(const QString &queueName)
{
    const std::optional<QList<QVariantMap>> jobs = getJobs(queueName, {"job-id"});
    if (!jobs)
        return std::nullopt;
    QVariantList ids;
    // Attribute values are stored as lists, so a job-id of 42 arrives as [42] and its first
    // element is taken. A job without the attribute adds an invalid QVariant, which keeps the
    // result as long as the job list.
    for (const QVariantMap &job : *jobs)
        ids.append(job.value(QStringLiteral("job-id")).toList().value(0));
    return ids;
}

std::optional<QList<QVariantMap>> jobDictionaries(const QString &queueName)
{
    return getJobs(queueName, {"job-id", "job-name", "job-priority", "job-state", "media-type"});
}

QVariantMap printerDictionary(const QString &queueName)
{
    Ipp request = printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queueName);
    addKeywords(request.get(), {"printer-is-accepting-jobs", "printer-state", "printer-state-message",
                                "printer-state-reasons", "printer-state-change-time"});
    Ipp response = MVXCupsSession::doRequest(std::move(request), "/");
    // A null answer passes through as an empty dictionary. The status isn't checked here, so
    // callers look for the attribute they need.
    return MVXIppDictionary::dictionaryForResponse(response.get());
}

void pausePrinter(const QString &queueName, QObject *updateSender)
{
    control(printerRequest(IPP_OP_PAUSE_PRINTER, queueName), updateSender);
}

void resumePrinter(const QString &queueName, QObject *updateSender)
{
    control(printerRequest(IPP_OP_RESUME_PRINTER, queueName), updateSender);
}

void pauseJob(int jobId, QObject *updateSender)
{
    // Holding applies to one job, in contrast to pausePrinter, which stops the queue as a whole.
    control(jobRequest(IPP_OP_HOLD_JOB, jobId), updateSender);
}

void resumeJob(int jobId, QObject *updateSender)
{
    control(jobRequest(IPP_OP_RELEASE_JOB, jobId), updateSender);
}

void cancelJob(int jobId, QObject *updateSender)
{
    control(jobRequest(IPP_OP_CANCEL_JOB, jobId), updateSender);
}

bool setJobPriority(int jobId, int priority)
{
    Ipp request = jobRequest(IPP_OP_SET_JOB_ATTRIBUTES, jobId);
    // The new value belongs in the job group; the operation group already holds the job's address
    // and the user name.
    ippAddInteger(request.get(), IPP_TAG_JOB, IPP_TAG_INTEGER, "job-priority", priority);
    Ipp response = MVXCupsSession::doRequest(std::move(request), "/");
    // Unlike the control calls, this one reads the answer, because its caller is told whether the
    // change was taken.
    if (!response || !MVXCupsSession::succeeded(ippGetStatusCode(response.get()))) {
        qCWarning(lcPrinters, "setJob:%d priority:%d refused: %s", jobId, priority,
                  qUtf8Printable(MVXCupsSession::lastErrorText()));
        return false;
    }
    return true;
}

} // namespace MVXCupsQueues
