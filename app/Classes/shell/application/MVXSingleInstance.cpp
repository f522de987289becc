#include "shell/application/MVXSingleInstance.h"

#include "shell/application/MVXInstanceMessage.h"

#include "platform/Log.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {

bool isOwnUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
           && credentials.uid == geteuid();
}

// Whether a program takes connections on the socket at `path`: one that
// ended leaves a socket nobody listens on, which refuses at once.
bool programAnswers(const QString &path, int timeoutMs)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(timeoutMs))
        return true;
    // A program that is there but takes no connections (its queue full)
    // lets the attempt run out of time.
    return probe.error() == QLocalSocket::SocketTimeoutError;
}

} // namespace

MVXSingleInstance::MVXSingleInstance(QString socketPath, platform::ConnectionLimit::Limits limits, QObject *parent)
    : QObject(parent), _socketPath(std::move(socketPath)), _limit(limits)
{
}

MVXSingleInstance::~MVXSingleInstance() = default;

QString MVXSingleInstance::standardSocketPath()
{
    // Qt makes sure the folder belongs to the user and is closed to others.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/folvio-instance");
}

MVXSingleInstance::Forward MVXSingleInstance::forwardToRunningInstance(const QStringList &paths, int timeoutMs) const
{
    if (_socketPath.isEmpty())
        return Forward::NoneRunning;
    QLocalSocket socket;
    socket.connectToServer(_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return socket.error() == QLocalSocket::SocketTimeoutError ? Forward::NotTaken : Forward::NoneRunning;
    QStringList absolutePaths;
    for (const QString &path : paths)
        absolutePaths << QFileInfo(path).absoluteFilePath();
    const QByteArray message = MVXInstanceMessage::write(absolutePaths);
    if (message.isEmpty())
        return Forward::TooLarge;
    socket.write(message);
    // Written is not taken: a program that hangs leaves the message in the
    // socket's buffer. Only its acknowledgement tells that it took the files.
    const QByteArray acknowledgement = MVXInstanceMessage::acknowledgement();
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.bytesAvailable() < acknowledgement.size()) {
        if (socket.bytesToWrite() > 0 ? !socket.waitForBytesWritten(int(deadline.remainingTime()))
                                       : !socket.waitForReadyRead(int(deadline.remainingTime())))
            return Forward::NotTaken;
    }
    return socket.read(acknowledgement.size()) == acknowledgement ? Forward::HandedOver : Forward::NotTaken;
}

bool MVXSingleInstance::listen()
{
    if (_socketPath.isEmpty()) {
        qCWarning(lcFolvio) << "No runtime folder: later starts cannot hand their files to this one";
        return false;
    }
    // Listening puts a new socket in the place of the one there (made
    // elsewhere with its access rights, then renamed): only a socket nobody
    // answers on, left from a program that ended, may be replaced.
    if (programAnswers(_socketPath, 1000)) {
        qCWarning(lcFolvio) << "Another Folvio answers on" << _socketPath << ": this one does not listen";
        return false;
    }
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &MVXSingleInstance::accept);
    if (_server->listen(_socketPath))
        return true;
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
        _limit.admit(socket, [socket] { socket->abort(); });
        // The sender writes its message and waits: the message is read once
        // it is all there, or once the sender has closed.
        socket->setReadBufferSize(MVXInstanceMessage::MaxBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket, false); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { read(socket, true); });
    }
}

void MVXSingleInstance::read(QLocalSocket *socket, bool closed)
{
    if (socket->bytesAvailable() > MVXInstanceMessage::MaxBytes) {
        qCWarning(lcFolvio) << "Dropped a hand-over larger than" << MVXInstanceMessage::MaxBytes << "bytes";
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        return;
    }
    const bool ended = MVXInstanceMessage::isEnded(socket->peek(socket->bytesAvailable()));
    if (!ended && (!closed || socket->bytesAvailable() == 0))
        return;
    disconnect(socket, nullptr, this, nullptr);
    const platform::Result<QStringList> paths = MVXInstanceMessage::read(socket->readAll());
    if (!paths) {
        qCWarning(lcFolvio) << "Dropped a hand-over:" << paths.error().description;
        socket->abort();
        return;
    }
    QStringList files;
    for (const QString &path : *paths)
        if (QFileInfo(path).isFile())
            files << path;
    socket->write(MVXInstanceMessage::acknowledgement());
    socket->disconnectFromServer();
    if (paths->isEmpty())
        emit startedAgain();
    else if (!files.isEmpty())
        emit filesHandedOver(files);
}
