/*
 * Reserves a loopback port by binding a TCP socket with port 0, so that the kernel picks a free
 * one, and reads the number back with getsockname; the port stays taken until the destructor
 * closes the socket.
 */
#include "RefusingPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

RefusingPort::RefusingPort()
{
    _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_socket < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        _port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort()
{
    if (_socket >= 0)
        ::close(_socket);
}
