#include "MVXPrinterFileVersion.h"

#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/support/MVXSupportDirectories.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace {

// A version file holds one date; anything larger is not one.
constexpr qint64 kMaxVersionFileBytes = 256;
// The server's clock and the packages' dates may differ by this much.
constexpr int kVersionSlackDays = 2;

std::optional<int> offsetSeconds(const QString &zone)
{
    if (zone == QLatin1String("GMT") || zone == QLatin1String("UTC") || zone == QLatin1String("UT"))
        return 0;
    const int hours = zone.mid(1, 2).toInt();
    const int minutes = zone.mid(3, 2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = hours * 3600 + minutes * 60;
    return zone.startsWith(QLatin1Char('-')) ? -seconds : seconds;
}

} // namespace

std::optional<QDateTime> MVXPrinterFileVersion::dateFromString(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([A-Za-z]{3}, \d{1,2} [A-Za-z]{3} \d{4} \d{2}:\d{2}:\d{2}) (GMT|UTC|UT|[+-]\d{4})\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime date = QLocale::c().toDateTime(match.captured(1), QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
    const std::optional<int> offset = offsetSeconds(match.captured(2));
    if (!date.isValid() || !offset)
        return std::nullopt;
    date.setOffsetFromUtc(*offset);
    return date.toUTC();
}

QString MVXPrinterFileVersion::versionFilePath(const QString &supportFolder, const QString &vendor,
                                               const QString &model, int epsonInkType)
{
    const std::optional<MVXPrinterCatalog::Row> row = MVXPrinterCatalog::getPrinterDefs(vendor, model);
    if (!row)
        return {};
    // The id without its "Epson_" or "Canon_".
    const QString suffix = row->id.mid(6);
    // The catalogue's vendor: devices report it in any case ("Canon" over USB).
    // Every printer file brings its models' standard media package, named by
    // the file's id, so models that share a file share its version.
    QString package;
    if (row->vendor == QLatin1String("EPSON"))
        package = epsonInkType == MVXPrinterCatalog::VioletInk ? QStringLiteral("Epson Standard Media %1_Vio.mediapkg")
                                                               : QStringLiteral("Epson Standard Media %1.mediapkg");
    else if (row->vendor == QLatin1String("CANON"))
        package = QStringLiteral("Canon Media %1.mediapkg");
    else
        return {};
    return QDir(supportFolder).filePath(MVXSupportDirectories::PrintMedia + QLatin1Char('/') + package.arg(suffix) +
                                        QStringLiteral("/version.csv"));
}

std::optional<QDateTime> MVXPrinterFileVersion::installedDate(const QString &supportFolder, const QString &vendor,
                                                              const QString &model, int epsonInkType)
{
    const QString path = versionFilePath(supportFolder, vendor, model, epsonInkType);
    if (path.isEmpty())
        return std::nullopt;
    const platform::Result<QByteArray> contents = MVXSupportDirectories::readFile(path, kMaxVersionFileBytes);
    if (!contents)
        return std::nullopt;
    return dateFromString(QString::fromUtf8(contents.value()));
}

bool MVXPrinterFileVersion::needsDownload(const std::optional<QDateTime> &installed,
                                          const std::optional<QDateTime> &server)
{
    return !installed || (server && server->addDays(-kVersionSlackDays) > *installed);
}
