#include "shell/application/MVXSingleInstance.h"

#include "shell/application/MVXInstanceMessage.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a later start waits for the running program to take its message.
constexpr int kForwardTimeoutMs = 5000;

bool isOwnUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
           && credentials.uid == geteuid();
}

} // namespace

MVXSingleInstance::MVXSingleInstance(QString socketPath, QObject *parent)
    : QObject(parent), _socketPath(std::move(socketPath))
{
}

MVXSingleInstance::~MVXSingleInstance() = default;

QString MVXSingleInstance::standardSocketPath()
{
    // Qt makes sure the folder belongs to the user and is closed to others.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/folvio-instance");
}

bool MVXSingleInstance::forwardToRunningInstance(const QStringList &paths) const
{
    if (_socketPath.isEmpty())
        return false;
    QStringList absolutePaths;
    for (const QString &path : paths)
        absolutePaths << QFileInfo(path).absoluteFilePath();
    const QByteArray message = MVXInstanceMessage::write(absolutePaths);
    if (message.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    if (!socket.waitForConnected(kForwardTimeoutMs))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kForwardTimeoutMs))
            return false;
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(kForwardTimeoutMs);
}

bool MVXSingleInstance::listen()
{
    if (_socketPath.isEmpty()) {
        qCWarning(lcFolvio) << "No runtime folder: later starts cannot hand their files to this one";
        return false;
    }
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &MVXSingleInstance::accept);
    if (_server->listen(_socketPath))
        return true;
    // No program answered on it: the socket is left from one that ended.
    if (_server->serverError() == QAbstractSocket::AddressInUseError && QLocalServer::removeServer(_socketPath)
        && _server->listen(_socketPath))
        return true;
    qCWarning(lcFolvio) << "Cannot listen on" << _socketPath << ":" << _server->errorString();
    return false;
}

void MVXSingleInstance::accept()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isOwnUser(*socket)) {
            qCWarning(lcFolvio) << "Refused a hand-over from another user";
            socket->abort();
            continue;
        }
        // The sender writes its message and closes: the message is read once it is all there.
        socket->setReadBufferSize(MVXInstanceMessage::MaxBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MVXInstanceMessage::MaxBytes) {
                qCWarning(lcFolvio) << "Dropped a hand-over larger than" << MVXInstanceMessage::MaxBytes << "bytes";
                disconnect(socket, nullptr, this, nullptr);
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { read(socket); });
    }
}

void MVXSingleInstance::read(QLocalSocket *socket)
{
    const platform::Result<QStringList> paths = MVXInstanceMessage::read(socket->readAll());
    if (!paths) {
        qCWarning(lcFolvio) << "Dropped a hand-over:" << paths.error().description;
        return;
    }
    QStringList files;
    for (const QString &path : *paths)
        if (QFileInfo(path).isFile())
            files << path;
    if (!files.isEmpty())
        emit filesHandedOver(files);
}
