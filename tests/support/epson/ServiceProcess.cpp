/*
 * Starts the service on one end of a socket pair and exchanges length-prefixed CBOR frames with it
 * over the other. A request is written whole, then messages are read until one without spool data
 * ends the answer. The process id and the socket are the shared state: -1 marks each as absent,
 * and the id returns to -1 once the process has been waited for.
 */
#include "ServiceProcess.h"

#include <QCborValue>
#include <QFile>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char **environ;

ServiceProcess::ServiceProcess(const QStringList &supportFolders, bool throughShell)
{
    int ends[2];
    // Close-on-exec keeps both original ends out of the started program; the copy that dup2 makes
    // at descriptor 3 does not inherit the flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    _socket = ends[0];
    QList<QByteArray> arguments;
    // The shell takes the program path as $0 and the remaining arguments as "$@". The exit after
    // the command keeps the shell waiting as the parent instead of replacing itself with the
    // service.
    if (throughShell)
        arguments << "/bin/sh" << "-c" << "\"$0\" \"$@\"; exit $?";
    arguments << QFile::encodeName(programPath());
    for (const QString &folder : supportFolders)
        arguments << "--support-folder" << QFile::encodeName(folder);
    // These pointers lead into the byte arrays of `arguments`, which must stay unchanged until the
    // spawn.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        _pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
}

ServiceProcess::~ServiceProcess()
{
    // Closing comes before waiting: the service then sees the end of its input and can finish,
    // where waiting first could block.
    if (_socket >= 0)
        ::close(_socket);
    if (_pid > 0)
        wait();
}

QString ServiceProcess::programPath()
{
    return QStringLiteral(FOLVIO_XPC_SERVICE);
}

QString ServiceProcess::program32Path()
{
    return QStringLiteral(FOLVIO_XPC_SERVICE_32);
}

bool ServiceProcess::runs32Bit()
{
    if (program32Path().isEmpty())
        return false;
    // Without its socket the service ends at once; a kernel without 32-bit
    // support refuses to start it.
    QByteArray program = QFile::encodeName(program32Path());
    char *argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // Any exit status counts as having run; an end by signal does not.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status);
}

bool ServiceProcess::sendRaw(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // service into a false return instead of a SIGPIPE that ends the test.
        const ssize_t n = ::send(_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray ServiceProcess::frameOf(const QCborMap &message)
{
    const QByteArray body = QCborValue(message).toCbor();
    QByteArray frame(4, '\0');
    // Highest byte first: a body of 300 bytes (0x12C) gets the header 00 00 01 2C.
    for (int i = 0; i < 4; ++i)
        frame[i] = char((quint32(body.size()) >> (24 - 8 * i)) & 0xFF);
    return frame + body;
}

bool ServiceProcess::send(const QCborMap &request)
{
    return sendRaw(frameOf(request));
}

bool ServiceProcess::readExactly(char *into, qsizetype size)
{
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::recv(_socket, into + got, size_t(size - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

ServiceProcess::Answer ServiceProcess::receive()
{
    Answer answer;
    for (;;) {
        unsigned char header[4];
        // When the connection ends here the result stays unset, but spool data already received is
        // still returned.
        if (!readExactly(reinterpret_cast<char *>(header), 4))
            return answer;
        const quint32 length = (quint32(header[0]) << 24) | (quint32(header[1]) << 16) | (quint32(header[2]) << 8) |
                               quint32(header[3]);
        QByteArray body(qsizetype(length), '\0');
        if (!readExactly(body.data(), body.size()))
            return answer;
        const QCborMap message = QCborValue::fromCbor(body).toMap();
        if (message.contains(QStringLiteral("MVXXPCSpoolData"))) {
            answer.spool.append(message.value(QStringLiteral("MVXXPCSpoolData")).toByteArray());
            continue;
        }
        answer.result = message.value(QStringLiteral("MVXXPCResult")).toInteger();
        return answer;
    }
}

ServiceProcess::Answer ServiceProcess::request(const QCborMap &request)
{
    if (!send(request))
        return {};
    return receive();
}

void ServiceProcess::closeWrite()
{
    ::shutdown(_socket, SHUT_WR);
}

void ServiceProcess::kill()
{
    // The id is kept, so that wait() can still collect the killed process.
    if (_pid > 0)
        ::kill(_pid, SIGKILL);
}

int ServiceProcess::wait()
{
    int status = 0;
    // The id is checked first because waitpid() with -1 would wait for any child of the test.
    if (_pid <= 0 || waitpid(_pid, &status, 0) != _pid)
        return -1;
    // Forgotten once collected, so the destructor does not wait a second time.
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
