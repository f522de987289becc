/*
 * Sends requests through a QNetworkAccessManager that lives on a thread of its own, and hands each
 * reply back to the caller, who blocks meanwhile. request() queues its work there and waits for
 * it; wantImage() and imageReady() go through it, and nextOrder() repeats wantImage() until the
 * answer is something other than "no".
 */
#include "LightroomPlugin.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

LightroomPlugin::LightroomPlugin(quint16 port) : _port(port)
{
    _thread.setObjectName(QStringLiteral("Lightroom plug-in"));
    _thread.start();
    _network = new QNetworkAccessManager;
    _network->setProxy(QNetworkProxy::NoProxy);
    _network->moveToThread(&_thread);
}

LightroomPlugin::~LightroomPlugin()
{
    // Deleted while the thread's event loop still runs; after quit() this blocking call would
    // never return.
    QMetaObject::invokeMethod(_network, [network = _network] { delete network; }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

LightroomPlugin::Reply LightroomPlugin::request(const QByteArray &verb, const QString &target, const QByteArray &body,
                                                const Headers &headers)
{
    Reply reply;
    QMetaObject::invokeMethod(
        _network,
        [&] {
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(target)));
            for (const auto &[name, value] : headers)
                request.setRawHeader(name, value);
            QNetworkReply *answer = _network->sendCustomRequest(request, verb, body);
            QEventLoop loop;
            QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply.status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply.contentType = answer->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            reply.body = answer->readAll();
            delete answer;
        },
        Qt::BlockingQueuedConnection);
    return reply;
}

QStringList LightroomPlugin::nextOrder()
{
    QByteArray order;
    // An empty answer, as from a failed request, also ends the wait; it splits into a list of one
    // empty string, not an empty list.
    if (!QTest::qWaitFor([&] { return (order = wantImage()) != "no"; }, 30000))
        return {};
    return QString::fromUtf8(order).split(u'\n');
}
