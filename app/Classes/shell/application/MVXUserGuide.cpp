/*
 * Builds the guide's address from a configured site: scheme and host are kept, while the path is
 * replaced and query and fragment are dropped, whatever the setting held.
 */
#include "shell/application/MVXUserGuide.h"

QUrl MVXUserGuide::guideUrl(const QString &site, const QString &localeName)
{
    QUrl url(site, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    const bool german = localeName.left(2) == QLatin1String("de");
    url.setPath(german ? QStringLiteral("/download/folvio_guide_de.pdf") : QStringLiteral("/download/folvio_guide_en.pdf"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}
