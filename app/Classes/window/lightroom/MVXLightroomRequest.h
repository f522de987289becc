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
//
// All of this shows in a request's head already (its request line and
// header fields, up to kMaxHeadBytes, the body's length announced by
// Content-Length): the bridge refuses on the head, before any body is read.
// A head it cannot read plainly is refused too: a request line that is not
// "METHOD target HTTP/1.x", a header line without a colon or folded onto
// the next, a Content-Length that is no number or that repeats with other
// values, a body sent in chunks (Transfer-Encoding), whose length no head
// tells.
struct MVXLightroomRequest
{
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    enum class Kind { Refused, WantImage, ImageReady, Other };
    enum class Refusal { None, ForeignHost, FromAWebPage, TargetTooLong, BodyTooLarge, Malformed, HeadTooLarge };

    static constexpr qsizetype kMaxTargetBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;
    // The request line with its target, and room for the header fields.
    static constexpr qsizetype kMaxHeadBytes = kMaxTargetBytes + 16 * 1024;

    // What arrived of a request before its body.
    struct Head
    {
        enum class State { Incomplete, Complete, Malformed };
        State state = State::Incomplete;
        QByteArray target; // as the request line has it
        Headers headers;
        qint64 bodyBytes = 0; // what Content-Length announces; 0 without one
        qsizetype size = 0;   // the head's bytes, its empty line included
    };

    Kind kind = Kind::Other;
    Refusal refusal = Refusal::None;
    // ImageReady: the identifier of the reported image.
    QString identifier;
    // ImageReady: the reported path; none when the body is empty, not
    // UTF-8 or holds a NUL character.
    std::optional<QString> path;

    static MVXLightroomRequest read(const QUrl &url, const Headers &headers, const QByteArray &body,
                                    quint16 boundPort);

    // Reads the head at the start of `bytes` (lines end with CR LF or LF);
    // Incomplete until its empty line is there.
    static Head readHead(const QByteArray &bytes);
    // What a complete head alone earns: Malformed for one that is not
    // complete, else the refusal its target, header fields and announced
    // body earn; None when the request may be read on.
    static Refusal refusalOfHead(const Head &head, quint16 boundPort);
    // The HTTP status a refusal answers (403, 413, …).
    static int statusOf(Refusal refusal);

    // Why the request was refused, for the log.
    QString refusalReason() const;
};
