/*
 * Locates the folder holding Canon's model database and unpacks the library's model list into
 * names. The path is kept in the object once found; modelNames passes it to modelNamesIn, which
 * fetches the raw bytes and leaves all checking to namesFromModelList. The lookup from a CPCA id
 * to a page name works on the caller's table alone and needs neither folder nor library.
 */
#include "MVXCanonDatabase.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/support/MVXPrintersLog.h"
#include "printers/support/MVXSupportDirectories.h"

#include <quillon/quillon.h>

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <mutex>

MVXCanonDatabase &MVXCanonDatabase::sharedDatabase()
{
    // The once flag lets threads race to the first call and still get one object and one version
    // line in the log. The object is never deleted, so it stays usable while other statics are
    // torn down at exit.
    static std::once_flag once;
    static MVXCanonDatabase *database = nullptr;
    std::call_once(once, [] {
        const uint16_t version = QLN_GetLibVersion();
        qCInfo(lcPrinters, "QLNDB version %d.%d", version >> 8, version & 0xff);
        database = new MVXCanonDatabase; // lives as long as the process
    });
    return *database;
}

std::optional<QString> MVXCanonDatabase::databaseFile()
{
    if (_databasePath)
        return _databasePath;
    for (const QString &support : MVXSupportDirectories::all()) {
        const QString candidate = QDir(support).filePath(MVXSupportDirectories::CanonDatabase);
        if (QFileInfo(candidate).isDir()) {
            qCInfo(lcPrinters, "QLNDB %s", qPrintable(candidate));
            _databasePath = candidate;
            break;
        }
    }
    return _databasePath;
}

QStringList MVXCanonDatabase::modelNames()
{
    const std::optional<QString> folder = databaseFile();
    return folder ? modelNamesIn(*folder) : QStringList();
}

QStringList MVXCanonDatabase::modelNamesIn(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    uint32_t size = 0;
    // Called twice: with a null buffer the library only reports the size needed, then it fills a
    // buffer of that size.
    QLN_Status status = QLN_EnumModels(path.constData(), nullptr, &size);
    QByteArray list;
    if (status == QLN_OK) {
        list = QByteArray(qsizetype(size), '\0');
        status = QLN_EnumModels(path.constData(), list.data(), &size);
    }
    if (status != QLN_OK) {
        qCWarning(lcPrinters, "QLN_EnumModels error %d", int(status));
        return {};
    }
    // The second call may change size, so only the bytes it reports are parsed, and never more
    // than were allocated.
    const std::optional<QStringList> names = namesFromModelList(list.first(std::min<qsizetype>(size, list.size())));
    if (!names) {
        qCWarning(lcPrinters, "QLN_EnumModels gave a model list that does not hold together; no Canon models");
        return {};
    }
    return *names;
}

std::optional<QStringList> MVXCanonDatabase::namesFromModelList(const QByteArray &list)
{
    constexpr qsizetype kField = sizeof(quint32);
    if (list.size() < kField)
        return std::nullopt;
    const quint32 count = qFromUnaligned<quint32>(list.constData());
    // Compared in 64 bits: a hostile count must not wrap the table's end.
    const quint64 tableEnd = quint64(kField) * (quint64(count) + 1);
    // With a count of 2 the table ends at byte 4 * 3 = 12, so a list shorter than 12 bytes is
    // refused before any offset is read.
    if (tableEnd > quint64(list.size()))
        return std::nullopt;
    QStringList names;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 offset = qFromUnaligned<quint32>(list.constData() + kField * (qsizetype(i) + 1));
        // An offset into the count or the table itself is refused too: with two models, 11 fails
        // and 12 is the lowest that passes.
        if (offset < tableEnd || offset >= quint64(list.size()))
            return std::nullopt;
        const qsizetype end = list.indexOf('\0', qsizetype(offset));
        if (end < 0)
            return std::nullopt;
        names.append(QString::fromUtf8(list.constData() + offset, end - qsizetype(offset)));
    }
    return names;
}

std::optional<QString> MVXCanonDatabase::garoStringForID(quint16 cpcaID,
                                                       const QList<std::shared_ptr<MVXPageSize>> &pageSizes)
{
    for (const std::shared_ptr<MVXPageSize> &size : pageSizes) {
        // Null entries are skipped, and the id is widened to 32 bits so that a larger table id
        // cannot match by its low half.
        if (size && size->cpcaID() == quint32(cpcaID))
            return size->garoID();
    }
    return std::nullopt;
}
