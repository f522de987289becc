#include "IdleConnections.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Connections to 127.0.0.1:`port`, begun all at once and then waited for
// (a listener's queue that overflows has connections retried a second
// later; one after the other, these waits would add up); how many were made.
int connectToPort(quint16 port, int count)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<pollfd> pending;
    for (int n = 0; n < count; ++n) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            break;
        }
        pending.push_back({fd, POLLOUT, 0});
    }
    int made = 0;
    for (int round = 0; round < 100 && !pending.empty(); ++round) {
        if (::poll(pending.data(), nfds_t(pending.size()), 100) < 0 && errno != EINTR)
            break;
        std::erase_if(pending, [&made](const pollfd &connection) {
            if (connection.revents == 0)
                return false;
            int error = 0;
            socklen_t size = sizeof error;
            made += ::getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            return true;
        });
    }
    return made;
}

// Connections to the local socket at `path`, one after the other (a full
// queue makes the next wait until the listener takes one); how many were made.
int connectToLocalSocket(const QByteArray &path, int count)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min(sizeof address.sun_path - 1, size_t(path.size())));
    int made = 0;
    for (; made < count; ++made) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            break;
    }
    return made;
}

// The child: opens up to `count` connections, reports how many, then holds
// them until `hold` reaches its end.
[[noreturn]] void holdConnections(const QByteArray &path, quint16 port, int count, int report, int hold)
{
    rlimit limit{};
    // What the child got of this process (its listeners among them) stays
    // this process's alone.
    for (int fd = 3; fd < ::getdtablesize(); ++fd) {
        if (fd != report && fd != hold)
            ::close(fd);
    }
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, rlim_t(count) + 64);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        count = int(std::min<rlim_t>(rlim_t(count), limit.rlim_cur - 32));
    }
    const int opened = path.isEmpty() ? connectToPort(port, count) : connectToLocalSocket(path, count);
    (void)!::write(report, &opened, sizeof opened);
    char byte;
    while (::read(hold, &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

} // namespace

IdleConnections::IdleConnections(quint16 port, int count)
{
    start({}, port, count);
}

IdleConnections::IdleConnections(const QString &path, int count)
{
    start(path, 0, count);
}

void IdleConnections::start(const QString &path, quint16 port, int count)
{
    int report[2];
    int hold[2];
    if (::pipe(report) != 0)
        return;
    if (::pipe(hold) != 0) {
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    const QByteArray encoded = QFile::encodeName(path);
    _child = ::fork();
    if (_child == 0) {
        ::close(report[0]);
        ::close(hold[1]);
        holdConnections(encoded, port, count, report[1], hold[0]);
    }
    ::close(report[1]);
    ::close(hold[0]);
    _report = report[0];
    _hold = hold[1];
}

IdleConnections::~IdleConnections()
{
    if (_hold >= 0)
        ::close(_hold);
    if (_report >= 0)
        ::close(_report);
    if (_child > 0) {
        while (::waitpid(_child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

int IdleConnections::waitUntilOpened()
{
    if (_report < 0)
        return 0;
    // Bounded: a child that cannot connect reports at once.
    for (int pass = 0; pass < 60000; ++pass) {
        QCoreApplication::processEvents();
        pollfd readable{_report, POLLIN, 0};
        if (::poll(&readable, 1, 1) > 0) {
            int opened = 0;
            return ::read(_report, &opened, sizeof opened) == ssize_t(sizeof opened) ? opened : 0;
        }
    }
    ::kill(_child, SIGKILL);
    return 0;
}
