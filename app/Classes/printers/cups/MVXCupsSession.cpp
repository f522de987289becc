/*
 * Makes queue and job addresses, starts requests with their common attributes and sends them.
 * doRequest readies the calling thread each time before sending, so the password callback and
 * signal mask are in place whichever thread calls.
 */
#include "printers/cups/MVXCupsSession.h"

#include "printers/support/MVXPrintersLog.h"

#include <pthread.h>
#include <signal.h>

namespace MVXCupsSession {

namespace {

// Returning null tells libcups to give up signing in, so the request fails instead of waiting for
// input.
const char *refusePassword(const char *prompt, http_t *, const char *method, const char *resource, void *)
{
    qCWarning(lcPrinters, "CUPS asked for a password (%s %s: %s); Folvio does not sign in to CUPS",
              method ? method : "", resource ? resource : "", prompt ? prompt : "");
    return nullptr;
}

QByteArray assemble(const char *resourceFormat, const QByteArray &argument, bool withPort)
{
    char uri[1024];
    // Port 0 leaves the port out of the address. The coding flag percent-encodes special
    // characters, so a queue "My Queue" ends in "/printers/My%20Queue".
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", withPort ? ippPort() : 0,
                     resourceFormat, argument.constData());
    return QByteArray(uri);
}

} // namespace

void prepareThread()
{
    cupsSetPasswordCB2(refusePassword, nullptr);
    // A server that goes away mid-request must give the write an error, not
    // send this thread a SIGPIPE that ends the application.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // SIG_BLOCK adds to the thread's mask, so signals blocked earlier stay blocked and repeated
    // calls change nothing more.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

QByteArray printerURI(const QString &queueName, bool withPort)
{
    return assemble("/printers/%s", queueName.toUtf8(), withPort);
}

QByteArray jobURI(int jobId)
{
    return assemble("/jobs/%s", QByteArray::number(jobId), false);
}

Ipp newRequest(ipp_op_t operation, const char *uriName, const QByteArray &uri)
{
    Ipp request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

Ipp doRequest(Ipp request, const char *resource)
{
    prepareThread();
    // cupsDoRequest frees the request itself, so release() gives up ownership to avoid a second
    // delete.
    return Ipp(cupsDoRequest(CUPS_HTTP_DEFAULT, request.release(), resource));
}

bool succeeded(ipp_status_t status)
{
    return static_cast<int>(status) < 0x0100;
}

QString lastErrorText()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace MVXCupsSession
