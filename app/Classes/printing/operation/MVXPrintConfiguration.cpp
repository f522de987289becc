/*
 * Gathers what a run prints with into one value and moves it through a QVariantMap. make() lets
 * problem() refuse an incomplete selection, then copies the choices and adds the user, host and
 * cut value. dictionary() packs the result, and fromDictionary() rebuilds it for the run,
 * replacing unusable entries by defaults instead of failing. outputProfile() stands apart: it
 * reads and tests the ICC file and keeps no state.
 */
#include "printing/operation/MVXPrintConfiguration.h"

#include "document/persistence/MVXPersistentDocument.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "printing/colour/MVXColorUtils.h"
#include "printing/colour/MVXLittleCMS.h"
#include "printing/operation/MVXPrintErrors.h"

#include "platform/Log.h"

#include <QFileInfo>
#include <QObject>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace {

// A missing key yields an invalid variant and ends as nullptr, like an entry of another type; the
// caller can't tell the two apart.
template<typename T>
std::shared_ptr<T> dictionaryObject(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return value.canConvert<std::shared_ptr<T>>() ? value.value<std::shared_ptr<T>>() : nullptr;
}

} // namespace

// Turns the 1-based From and To into a zero-based start and a length. Pages 3 to 5 of 10 give
// first 2, last 4 and so {2, 3}; 8 to 20 of 5 pages gives last 4, pulls first down from 7 to 4 and
// yields the last page, {4, 1}. The raise to From is written back to `to`, the clamping to
// pageCount is not.
MVXPageRange MVXPrintConfiguration::chosenPageRange(qsizetype pageCount, bool allPages, int from, int &to)
{
    if (allPages)
        return {0, std::max<qsizetype>(0, pageCount)};
    if (to < from)
        to = from;
    // Indexes in 64 bits: a From or To near the integer limits stays in range.
    qint64 first = std::max<qint64>(qint64(from) - 1, 0);
    const qint64 last = std::min<qint64>(to, pageCount) - 1;
    if (last < 0)
        return {0, 0};
    if (last < first)
        first = last;
    return {qsizetype(first), qsizetype(last - first + 1)};
}

// Modes index the table: 0, 1 and 3 share the value 1, mode 2 gives 3, and mode 4 gives the same 0
// as a mode outside it.
qint32 MVXPrintConfiguration::autoCutForMode(qint32 mode)
{
    static constexpr qint32 values[] = {1, 1, 3, 1, 0};
    return mode >= 0 && mode < 5 ? values[mode] : 0;
}

QString MVXPrintConfiguration::documentName(const QString &title, const QList<QStringList> &documentTypeExtensions)
{
    // The suffix is what follows the last dot, so "Plan.v2.ext" loses ".ext" alone when "ext" is
    // listed, and "Size 1.5" stays whole unless "5" is. The match is case-sensitive.
    const QString extension = QFileInfo(title).suffix();
    if (extension.isEmpty())
        return title;
    for (const QStringList &extensions : documentTypeExtensions)
        if (extensions.contains(extension))
            return title.left(title.size() - extension.size() - 1);
    return title;
}

QList<QStringList> MVXPrintConfiguration::applicationDocumentTypes()
{
    return {{MVXPersistentDocument::fileExtension}};
}

std::optional<platform::Error> MVXPrintConfiguration::problem(const Selection &selection, MVXPageRange range)
{
    // Table order is report order: with both media and page size missing, the media is named. An
    // empty range is tested last and has its own code, 11.
    const struct
    {
        bool present;
        const char *what;
    } required[] = {
        {bool(selection.printer), QT_TRANSLATE_NOOP("MVXPrintConfiguration", "printer")},
        {bool(selection.media), QT_TRANSLATE_NOOP("MVXPrintConfiguration", "media")},
        {bool(selection.quality), QT_TRANSLATE_NOOP("MVXPrintConfiguration", "quality")},
        {bool(selection.paperSource), QT_TRANSLATE_NOOP("MVXPrintConfiguration", "paper source")},
        {bool(selection.pageSize), QT_TRANSLATE_NOOP("MVXPrintConfiguration", "page size")},
    };
    for (const auto &r : required)
        if (!r.present)
            return platform::Error{MVXPrintErrorDomain, 8,
                                   QObject::tr("No %1 is selected.").arg(QObject::tr(r.what))};
    if (range.length <= 0)
        return platform::Error{MVXPrintErrorDomain, 11, QObject::tr("There is no page to print.")};
    return std::nullopt;
}

platform::Result<MVXPrintConfiguration> MVXPrintConfiguration::make(const Selection &selection, MVXPageRange range,
                                                                     qint32 autoCutMode, const QString &documentName)
{
    if (const std::optional<platform::Error> refused = problem(selection, range))
        return *refused;
    MVXPrintConfiguration made;
    made.printer = selection.printer;
    made.media = selection.media;
    made.quality = selection.quality;
    made.finestDetails = selection.finestDetails;
    made.borderless = selection.borderless;
    made.paperSource = selection.paperSource;
    made.pageSize = selection.pageSize;
    made.copies = selection.copies;
    made.pageRange = range;
    // The translated value is stored, not the mode; translating it again would turn 3 into 1.
    made.autoCut = autoCutForMode(autoCutMode);
    made.user = fullUserName();
    made.document = documentName;
    made.host = hostName();
    made.product = QStringLiteral("Folvio");
    made.osVersion = QStringLiteral("Mac OS X");
    return made;
}

// The map shares ownership of the five objects, so they live at least as long as it does, even if
// the settings let go of them.
QVariantMap MVXPrintConfiguration::dictionary() const
{
    return QVariantMap{
        {PrinterKey, QVariant::fromValue(printer)},
        {MediaKey, QVariant::fromValue(media)},
        {QualityKey, QVariant::fromValue(quality)},
        {FinestDetailsKey, finestDetails},
        {BorderlessKey, borderless},
        {PaperSourceKey, QVariant::fromValue(paperSource)},
        {PageSizeKey, QVariant::fromValue(pageSize)},
        {CopiesKey, QVariant::fromValue(qint16(copies))},
        {PageRangeKey, QVariant::fromValue(pageRange)},
        {AutoCutKey, QVariant::fromValue(autoCut)},
        {UserKey, user},
        {DocumentKey, document},
        {HostKey, host},
        {ProductKey, product},
        {OSVersionKey, osVersion},
    };
}

MVXPrintConfiguration MVXPrintConfiguration::fromDictionary(const QVariantMap &dictionary)
{
    MVXPrintConfiguration read;
    read.printer = dictionaryObject<MVXPrinter>(dictionary, PrinterKey);
    read.media = dictionaryObject<MVXPrintMedia>(dictionary, MediaKey);
    read.quality = dictionaryObject<MVXPrintQuality>(dictionary, QualityKey);
    read.finestDetails = dictionary.value(FinestDetailsKey).toBool();
    read.borderless = dictionary.value(BorderlessKey).toBool();
    read.paperSource = dictionaryObject<MVXPaperSource>(dictionary, PaperSourceKey);
    read.pageSize = dictionaryObject<MVXPageSize>(dictionary, PageSizeKey);
    bool copiesRead = false;
    const int copies = dictionary.value(CopiesKey).toInt(&copiesRead);
    read.copies = copiesRead && copies > 0 ? copies : 1;
    const QVariant range = dictionary.value(PageRangeKey);
    // The default range has length 0, which MVXPrintOperation refuses as a run without pages.
    read.pageRange = range.canConvert<MVXPageRange>() ? range.value<MVXPageRange>() : MVXPageRange{};
    read.autoCut = dictionary.value(AutoCutKey).toInt();
    read.user = dictionary.value(UserKey).toString();
    read.document = dictionary.value(DocumentKey).toString();
    read.host = dictionary.value(HostKey).toString();
    read.product = dictionary.value(ProductKey).toString();
    read.osVersion = dictionary.value(OSVersionKey).toString();
    return read;
}

QString MVXPrintConfiguration::fullUserName()
{
    // getpwuid() returns storage that a later call may overwrite; the fields are copied into
    // QStrings before this method returns.
    const struct passwd *account = getpwuid(getuid());
    if (!account)
        return QString::fromLocal8Bit(qgetenv("USER"));
    // The full name is the first field of the comment; an account may have none.
    const QString fullName = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "").section(u',', 0, 0);
    // A comment such as "Full Name,Room 5" gives "Full Name"; ",Room 5" has an empty first field
    // and so gives the login name.
    return fullName.trimmed().isEmpty() ? QString::fromLocal8Bit(account->pw_name) : fullName.trimmed();
}

QString MVXPrintConfiguration::hostName()
{
    return QSysInfo::machineHostName();
}

// Each failing stage returns through failed(), which logs the text and wraps it as code 9, so a
// caller gets either tested profile bytes or one readable reason.
platform::Result<QByteArray> MVXPrintConfiguration::outputProfile(const MVXPrintQuality *quality,
                                                                  const QString &inkSetName)
{
    const auto failed = [](const QString &why) {
        const QString text = QStringLiteral("Failed to load ICC profile: %1").arg(why);
        qCWarning(lcFolvio, "%s", qUtf8Printable(text));
        return platform::Error{MVXPrintErrorDomain, 9, text};
    };
    // Without a quality the URL stays empty, is no local file, and ends in the same error as an
    // ink set without a profile.
    const QUrl url = quality ? quality->iccProfileUrlForInkSetName(inkSetName) : QUrl();
    if (!url.isLocalFile())
        return failed(QStringLiteral("the print quality \"%1\" has none for the ink set \"%2\"")
                          .arg(quality ? quality->name() : QString(), inkSetName));
    auto data = MVXColorUtils::readProfileFile(url.toLocalFile());
    if (!data)
        return failed(data.error().description);
    // Opened for the tests here; what is returned is the file's bytes, not this handle.
    const MVXLittleCMS::Profile profile = MVXLittleCMS::openProfile(*data);
    if (!profile)
        return failed(QStringLiteral("%1: Little CMS cannot open it").arg(url.toLocalFile()));
    // A profile that opens may still take no pictures: they would print unmanaged.
    if (const QString problem = MVXLittleCMS::printTransformProblem(profile.get()); !problem.isEmpty())
        return failed(QStringLiteral("%1: %2").arg(url.toLocalFile(), problem));
    return data;
}
