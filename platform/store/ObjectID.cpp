/*
 * Converts object URIs to and from text: toUrl() joins the three parts, and parse() matches the
 * whole text against one pattern before it converts any of them.
 */
#include "ObjectID.h"

#include <QRegularExpression>

namespace store {

namespace {

const QString Scheme = QStringLiteral("x-folvio-object://");

} // namespace

QUrl ObjectURI::toUrl() const
{
    return QUrl(Scheme + storeUuid.toString(QUuid::WithoutBraces) + QLatin1Char('/') + entityName + QLatin1Char('/')
                + QString::number(pk));
}

std::optional<ObjectURI> ObjectURI::parse(const QUrl &url)
{
    if (!url.isValid())
        return std::nullopt;
    return parse(url.toString(QUrl::FullyEncoded));
}

std::optional<ObjectURI> ObjectURI::parse(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "x-folvio-object://([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})/([A-Za-z][A-Za-z0-9]{0,63})/"
        "([1-9][0-9]{0,18})")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    ObjectURI uri;
    uri.storeUuid = QUuid::fromString(match.captured(1));
    uri.entityName = match.captured(2);
    bool ok = false;
    uri.pk = match.captured(3).toLongLong(&ok);
    // The pattern limits the key to 19 digits, which can still exceed a qint64:
    // 9999999999999999999 matches, but toLongLong() clears ok and the URI is refused.
    if (!ok || uri.storeUuid.isNull() || uri.pk <= 0)
        return std::nullopt;
    return uri;
}

} // namespace store
