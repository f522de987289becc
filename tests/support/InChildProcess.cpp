#include "InChildProcess.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<int> inChildProcess(const std::function<int()> &work, int seconds)
{
    // The child holds the pipe's writing end until it ends: its end is the
    // pipe's end of file, which poll() waits for with the deadline.
    int ends[2];
    if (::pipe(ends) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::_exit(work() & 0xff);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    pollfd readable{ends[0], POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&readable, 1, seconds * 1000);
    } while (ready < 0 && errno == EINTR);
    ::close(ends[0]);
    if (ready == 0)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (ready == 0 || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}
