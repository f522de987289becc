// libFuzzer entry: bytes from outside as a request to the Lightroom bridge.
// The bytes are read as the bridge's front door reads a connection's head;
// then the first line is taken as the target, the lines up to an empty one
// as headers ("Name: value"), the rest as the body, each as the HTTP server
// hands it over.
#include "window/lightroom/MVXLightroomRequest.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The plug-in's two requests.
    fuzz::setUp([] {
        return QList<QByteArray>{"/wantImage\nHost: 127.0.0.1:8098\n\n",
                                 "/imageReady?guid=A1\nHost: localhost:8098\nContent-Type: text/plain\n\n/tmp/A1.jpg",
                                 "POST /imageReady?guid=A1 HTTP/1.1\r\nHost: localhost:8098\r\n"
                                 "Content-Length: 11\r\n\r\n/tmp/A1.jpg"};
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const MVXLightroomRequest::Head head = MVXLightroomRequest::readHead(bytes);
    if (head.state == MVXLightroomRequest::Head::State::Complete &&
        (head.size > bytes.size() || head.size > MVXLightroomRequest::kMaxHeadBytes || head.bodyBytes < 0))
        __builtin_trap();
    MVXLightroomRequest::refusalOfHead(head, 8098);
    qsizetype lineEnd = bytes.indexOf('\n');
    const QByteArray target = bytes.left(lineEnd < 0 ? bytes.size() : lineEnd);
    MVXLightroomRequest::Headers headers;
    qsizetype position = lineEnd < 0 ? bytes.size() : lineEnd + 1;
    while (position < bytes.size()) {
        lineEnd = bytes.indexOf('\n', position);
        const QByteArray line = bytes.mid(position, (lineEnd < 0 ? bytes.size() : lineEnd) - position);
        position = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        headers.append({line.left(colon), colon < 0 ? QByteArray() : line.mid(colon + 1)});
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:8098") + QString::fromUtf8(target), QUrl::TolerantMode);
    const MVXLightroomRequest request = MVXLightroomRequest::read(url, headers, bytes.mid(position), 8098);
    request.refusalReason();
    return 0;
}
