// A stand-in for the plug-in service for the fuzzer of the application's side: at the first
// request it sends the bytes of the file FOLVIO_FUZZ_REPLIES over its connection (descriptor 3)
// as they are, then closes its sending side and reads until the application closes its end.
// Everything the application reads is there at once, followed by the end of the connection, so
// the same input always reads the same way.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main()
{
    constexpr int connection = 3;
    char buffer[65536];
    if (::read(connection, buffer, 1) <= 0)
        return 0;
    if (const char *path = std::getenv("FOLVIO_FUZZ_REPLIES")) {
        if (std::FILE *replies = std::fopen(path, "rb")) {
            std::size_t size = 0;
            while ((size = std::fread(buffer, 1, sizeof buffer, replies)) > 0) {
                if (::send(connection, buffer, size, MSG_NOSIGNAL) != ssize_t(size))
                    break;
            }
            std::fclose(replies);
        }
    }
    ::shutdown(connection, SHUT_WR);
    while (::read(connection, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
