/*
 * Builds display texts and loads the ICC profile on top of the virtual name, resolution and
 * profile URL that subclasses supply. Loading goes from the URL to a size-capped file read, and a
 * failure on the way ends in an empty array.
 */
#include "MVXPrintQuality.h"

#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QCoreApplication>

namespace {

// ICC profiles of printers are a few megabytes at most.
constexpr qint64 kMaxProfileBytes = 64 * 1024 * 1024;

} // namespace

QString MVXPrintQuality::localizedName() const
{
    const QString key = name();
    if (key.isEmpty())
        return key;
    return QCoreApplication::translate("Printing", key.toUtf8().constData());
}

QString MVXPrintQuality::resolutionString() const
{
    return QStringLiteral("%1 x %2").arg(horizontalOutputResolution()).arg(verticalOutputResolution());
}

QByteArray MVXPrintQuality::iccProfileForInkSetName(const QString &inkSetName) const
{
    const QUrl url = iccProfileUrlForInkSetName(inkSetName);
    // An empty URL is not a local file either, so a quality without a profile returns silently;
    // only a failed read is logged.
    if (!url.isLocalFile())
        return {};
    const platform::Result<QByteArray> data = MVXSupportDirectories::readFile(url.toLocalFile(), kMaxProfileBytes);
    if (!data) {
        qCWarning(lcPrinters, "Cannot read the quality's profile: %s", qPrintable(data.error().description));
        return {};
    }
    return *data;
}
