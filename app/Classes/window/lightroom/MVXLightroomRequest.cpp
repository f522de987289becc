/*
 * Parses and judges the bridge's HTTP requests at two moments. readHead works on raw bytes before
 * the body is taken in, and refusalOfHead judges its result by the announced body length; read
 * works on a request already parsed into URL, headers and body, and judges it by the body's real
 * length. Both judgements go through refusalOf, so a new rule added there applies to both. The
 * functions share no state; the caller passes in the bound port.
 */
#include "window/lightroom/MVXLightroomRequest.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Keeps repeated fields as separate values, so callers can notice a duplicate Host or conflicting
// lengths.
QList<QByteArray> headerValues(const MVXLightroomRequest::Headers &headers, const QByteArray &name)
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value.trimmed();
    return values;
}

bool namesTheBridge(const MVXLightroomRequest::Headers &headers, quint16 boundPort)
{
    const QList<QByteArray> hosts = headerValues(headers, "Host");
    if (hosts.size() != 1)
        return false;
    // The port is required: bound to 8098, "LOCALHOST:8098" passes but a plain "localhost" does
    // not.
    const QByteArray port = ':' + QByteArray::number(boundPort);
    const QByteArray host = hosts.first().toLower();
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool comesFromAWebPage(const MVXLightroomRequest::Headers &headers)
{
    if (!headerValues(headers, "Origin").isEmpty())
        return true;
    const QList<QByteArray> sites = headerValues(headers, "Sec-Fetch-Site");
    // Without the field any_of is false and the request passes. Browsers send "none" for
    // navigation the user starts directly, such as a typed address.
    return std::any_of(sites.cbegin(), sites.cend(), [](const QByteArray &site) { return site != "none"; });
}

// The refusal the target, the header fields and the body's length earn.
MVXLightroomRequest::Refusal refusalOf(const QByteArray &target, const MVXLightroomRequest::Headers &headers,
                                       qint64 bodyBytes, quint16 boundPort)
{
    using Refusal = MVXLightroomRequest::Refusal;
    // The first failing check decides the refusal, and so the status sent and the reason logged.
    if (!namesTheBridge(headers, boundPort))
        return Refusal::ForeignHost;
    if (comesFromAWebPage(headers))
        return Refusal::FromAWebPage;
    if (target.size() > MVXLightroomRequest::kMaxTargetBytes)
        return Refusal::TargetTooLong;
    if (bodyBytes > MVXLightroomRequest::kMaxBodyBytes)
        return Refusal::BodyTooLarge;
    return Refusal::None;
}

// A request line "METHOD target HTTP/1.x": its target, or none.
std::optional<QByteArray> targetOf(const QByteArray &requestLine)
{
    // split keeps empty parts, so a doubled space gives four parts and the line is rejected.
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || !parts[2].startsWith("HTTP/1."))
        return std::nullopt;
    return parts[1];
}

// The body's length that Content-Length announces: 0 without it, none when
// it is no plain number or repeats with another value.
std::optional<qint64> announcedBodyBytes(const MVXLightroomRequest::Headers &headers)
{
    std::optional<qint64> announced;
    for (const QByteArray &value : headerValues(headers, "Content-Length")) {
        bool ok = false;
        const qint64 bytes = value.toLongLong(&ok);
        // toLongLong also accepts a sign, so "+5" converts to 5 and only this digit test rejects
        // it. Repeats are compared as numbers: "5" and "05" agree.
        const bool digits = std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; });
        if (!ok || !digits || (announced && *announced != bytes))
            return std::nullopt;
        announced = bytes;
    }
    return announced.value_or(0);
}

std::optional<QString> pathOf(const QByteArray &body)
{
    // Stateless makes a sequence cut off at the end of the body an error instead of a state kept
    // for the next call. Decoding happens on conversion to QString, so hasError has to be asked
    // after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = decoder.decode(body);
    if (decoder.hasError() || path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

} // namespace

MVXLightroomRequest MVXLightroomRequest::read(const QUrl &url, const Headers &headers, const QByteArray &body,
                                              quint16 boundPort)
{
    MVXLightroomRequest request;
    // Rebuilt in encoded form, so the length limit applies to the percent-encoded text and not to
    // the shorter decoded one.
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();

    request.refusal = refusalOf(target, headers, body.size(), boundPort);
    if (request.refusal != Refusal::None) {
        request.kind = Kind::Refused;
        return request;
    }

    // These are prefix matches, so a query may follow. A target matching neither leaves kind at
    // its initial value.
    if (target.startsWith("/wantImage")) {
        request.kind = Kind::WantImage;
    } else if (target.startsWith("/imageReady")) {
        request.kind = Kind::ImageReady;
        request.identifier = QUrlQuery(url).queryItemValue(QStringLiteral("guid"), QUrl::FullyDecoded);
        // An unusable body leaves path empty but the kind stays ImageReady, so the importer still
        // counts the image as reported and does not wait for it.
        request.path = pathOf(body);
    }
    return request;
}

// Starts from the first byte at each call, so bytes must hold everything received so far. If the
// blank line has not come yet, the head is returned with its state unchanged.
MVXLightroomRequest::Head MVXLightroomRequest::readHead(const QByteArray &bytes)
{
    Head head;
    const auto malformed = [&head] {
        head.state = Head::State::Malformed;
        return head;
    };
    bool requestLine = true;
    for (qsizetype at = 0; at < std::min(bytes.size(), kMaxHeadBytes);) {
        const qsizetype end = bytes.indexOf('\n', at);
        // The newline itself must lie within the cap: one at index kMaxHeadBytes - 1 is still
        // accepted.
        if (end < 0 || end >= kMaxHeadBytes)
            break;
        QByteArray line = bytes.mid(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        if (requestLine) {
            const std::optional<QByteArray> target = targetOf(line);
            if (!target)
                return malformed();
            head.target = *target;
            requestLine = false;
            continue;
        }
        if (line.isEmpty()) {
            const std::optional<qint64> bodyBytes = announcedBodyBytes(head.headers);
            // A transfer coding would frame the body by other means than Content-Length, so the
            // announced length could not be relied on.
            if (!bodyBytes || !headerValues(head.headers, "Transfer-Encoding").isEmpty())
                return malformed();
            head.bodyBytes = *bodyBytes;
            // Counts the blank line too, so the body starts at this offset. "GET /wantImage
            // HTTP/1.1" and "Host: localhost:8098", each ended by CR LF, take 25 and 22 bytes;
            // with the final CR LF the size is 49.
            head.size = at;
            head.state = Head::State::Complete;
            return head;
        }
        const qsizetype colon = line.indexOf(':');
        // Rejects a line with no colon or an empty name, and one starting with a space or tab,
        // which would continue the previous field.
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t')
            return malformed();
        head.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return head;
}

MVXLightroomRequest::Refusal MVXLightroomRequest::refusalOfHead(const Head &head, quint16 boundPort)
{
    // An incomplete head also comes out as Malformed, so ask only once readHead has reached a
    // final state.
    if (head.state != Head::State::Complete)
        return Refusal::Malformed;
    return refusalOf(head.target, head.headers, head.bodyBytes, boundPort);
}

int MVXLightroomRequest::statusOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::TargetTooLong:
        return 414;
    case Refusal::BodyTooLarge:
        return 413;
    case Refusal::Malformed:
        return 400;
    case Refusal::HeadTooLarge:
        return 431;
    // Covers ForeignHost and FromAWebPage, but None would get 403 as well, so call this only for
    // an actual refusal.
    default:
        return 403;
    }
}

QString MVXLightroomRequest::refusalReason() const
{
    switch (refusal) {
    case Refusal::ForeignHost:
        return QStringLiteral("its Host is not the bridge");
    case Refusal::FromAWebPage:
        return QStringLiteral("it comes from a web page");
    case Refusal::TargetTooLong:
        return QStringLiteral("its target is longer than 64 KiB");
    case Refusal::BodyTooLarge:
        return QStringLiteral("its body is larger than 64 KiB");
    case Refusal::Malformed:
        return QStringLiteral("its head is not a plain HTTP/1 request");
    case Refusal::HeadTooLarge:
        return QStringLiteral("its head is larger than 80 KiB");
    case Refusal::None:
        break;
    }
    return {};
}
