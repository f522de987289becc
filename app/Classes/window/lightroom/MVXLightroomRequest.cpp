#include "window/lightroom/MVXLightroomRequest.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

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
    const QByteArray port = ':' + QByteArray::number(boundPort);
    const QByteArray host = hosts.first().toLower();
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool comesFromAWebPage(const MVXLightroomRequest::Headers &headers)
{
    if (!headerValues(headers, "Origin").isEmpty())
        return true;
    const QList<QByteArray> sites = headerValues(headers, "Sec-Fetch-Site");
    return std::any_of(sites.cbegin(), sites.cend(), [](const QByteArray &site) { return site != "none"; });
}

std::optional<QString> pathOf(const QByteArray &body)
{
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
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();

    if (!namesTheBridge(headers, boundPort))
        request.refusal = Refusal::ForeignHost;
    else if (comesFromAWebPage(headers))
        request.refusal = Refusal::FromAWebPage;
    else if (target.size() > kMaxTargetBytes)
        request.refusal = Refusal::TargetTooLong;
    else if (body.size() > kMaxBodyBytes)
        request.refusal = Refusal::BodyTooLarge;
    if (request.refusal != Refusal::None) {
        request.kind = Kind::Refused;
        return request;
    }

    if (target.startsWith("/wantImage")) {
        request.kind = Kind::WantImage;
    } else if (target.startsWith("/imageReady")) {
        request.kind = Kind::ImageReady;
        request.identifier = QUrlQuery(url).queryItemValue(QStringLiteral("guid"), QUrl::FullyDecoded);
        request.path = pathOf(body);
    }
    return request;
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
    case Refusal::None:
        break;
    }
    return {};
}
