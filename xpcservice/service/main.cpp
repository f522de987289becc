// Folvio-XPC-Service: runs a halftone plug-in for the application that started
// it, over the socket it inherited as descriptor 3 (see MVXXPCProtocol.h).
//
//   Folvio-XPC-Service [--support-folder <folder>]...
//
// The support folders, given by the application, are the only places plug-ins
// are loaded from. The service serves its one connection until the peer closes
// it, and talks only to the process that made the socket and started it.

#include "CborValue.h"
#include "MVXEpsonHTM/MVXEpsonKeyTables.h"
#include "MVXEpsonHTM/MVXXPCProtocol.h"
#include "MVXXPCFrameChannel.h"
#include "MVXXPCService.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// True when the socket's peer is our parent (the process that created the
// socketpair and started us) and runs as our user.
bool peerIsParent(int descriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid() && peer.pid == getppid();
}

// "XIO/XIOP.plugin" beside this program.
std::string xioPluginPath()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.find_last_of('/')) + "/XIO/XIOP.plugin";
}

} // namespace

int main(int argc, char **argv)
{
    std::fprintf(stderr, "Folvio XP Service starting\n");
    std::vector<std::string> supportFolders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--support-folder") == 0 && i + 1 < argc && argv[i + 1][0] == '/')
            supportFolders.emplace_back(argv[++i]);
    }
    const int descriptor = mvxxpc::serviceSocketDescriptor;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) {
        std::fprintf(stderr, "No service socket on descriptor %d\n", descriptor);
        return 2;
    }
    if (!peerIsParent(descriptor)) {
        std::fprintf(stderr, "Peer refused: not the process that started the service\n");
        return 2;
    }
    MVXXPCFrameChannel channel(descriptor);
    MVXXPCService service(std::move(supportFolders), xioPluginPath(),
                          [&channel](const std::uint8_t *bytes, std::size_t length) {
                              return channel.write(CborValue::map().insert(
                                  mvxkey::MVXXPCSpoolData, CborValue::bytes(bytes, length)));
                          });
    for (;;) {
        CborValue request;
        std::string error;
        switch (channel.read(request, error)) {
        case MVXXPCFrameChannel::Read::Frame:
            break;
        case MVXXPCFrameChannel::Read::Closed:
            std::fprintf(stderr, "XPC Connection Invalid\n");
            return 0;
        case MVXXPCFrameChannel::Read::Malformed:
            // The frame boundary holds: answer and go on.
            std::fprintf(stderr, "Malformed request: %s\n", error.c_str());
            request = CborValue::map().insert(mvxkey::MVXXPCHTMCommand, CborValue::integer(-1));
            break;
        case MVXXPCFrameChannel::Read::TooLarge:
        case MVXXPCFrameChannel::Read::Broken:
            std::fprintf(stderr, "Connection broken %s\n", error.c_str());
            return 1;
        }
        if (request.type() != CborValue::Type::Map)
            request = CborValue::map().insert(mvxkey::MVXXPCHTMCommand, CborValue::integer(-1));
        if (!channel.write(service.handleMessage(request)))
            return 1;
    }
}
