#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>

class QNetworkAccessManager;

// The exporter plug-in as the tests play it: real HTTP requests to the
// bridge on 127.0.0.1, sent from a thread of its own by a
// QNetworkAccessManager. The calls wait for the reply; the bridge never
// needs the calling (GUI) thread to answer.
class LightroomPlugin
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    explicit LightroomPlugin(quint16 port);
    ~LightroomPlugin();

    Reply request(const QByteArray &verb, const QString &target, const QByteArray &body = {},
                  const Headers &headers = {});
    QByteArray wantImage() { return request("GET", QStringLiteral("/wantImage")).body; }
    QByteArray imageReady(const QString &identifier, const QByteArray &body)
    {
        return request("POST", QStringLiteral("/imageReady?guid=") + identifier, body).body;
    }
    // Asks for export orders, running the calling thread's events in
    // between (an import posts its first notifications on that thread
    // before its images wait), until one comes; its eight lines, or none
    // after a generous bound.
    QStringList nextOrder();

private:
    quint16 _port;
    QThread _thread;
    QNetworkAccessManager *_network = nullptr; // lives on _thread
};
