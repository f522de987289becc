#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QUrl;

// One request of the exporter plug-in, read from what the HTTP server
// parsed. Any local process and any web page in the user's browser can reach
// the bridge's port, so a request is refused unless it names the bridge
// itself as its one Host ("127.0.0.1" or "localhost" with the bound port:
// no page of another name rebinds to us) and shows no sign of coming from a
// web page (an Origin header, or a Sec-Fetch-Site other than "none"); a
// target or a body beyond 64 KiB is refused too.
//
// The kind is told by the target (path and query): one that begins with
// "/wantImage" asks for the next export order, one that begins with
// "/imageReady" reports the export named by its "guid" parameter, whose
// file path is the body; everything else is another request.
struct MVXLightroomRequest
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    enum class Kind { Refused, WantImage, ImageReady, Other };
    enum class Refusal { None, ForeignHost, FromAWebPage, TargetTooLong, BodyTooLarge };

    static constexpr qsizetype kMaxTargetBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;

    Kind kind = Kind::Other;
    Refusal refusal = Refusal::None;
    // ImageReady: the identifier of the reported image.
    QString identifier;
    // ImageReady: the reported path; none when the body is empty, not
    // UTF-8 or holds a NUL character.
    std::optional<QString> path;

    static MVXLightroomRequest read(const QUrl &url, const Headers &headers, const QByteArray &body,
                                    quint16 boundPort);

    // Why the request was refused, for the log.
    QString refusalReason() const;
};
