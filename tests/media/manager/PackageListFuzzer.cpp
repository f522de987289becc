// libFuzzer entry: bytes from outside as a package list, the media server's (what the server
// offers and for which printers) and the installed one ("packages.plist" in the user's
// "PrintMedia", which any program may have written). Both go through the manager as the
// application reads them.
#include "media/manager/MVXMediaPackageManager.h"
#include "media/manager/MVXPropertyList.h"
#include "printers/manager/MVXPrinter.h"

#include "FuzzSupport.h"
#include "MediaFolders.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

MediaFolders *folders = nullptr;

QVariantMap entry(const QString &id, const QVariant &version, const QVariantList &printers)
{
    return {{"id", id},         {"name", id + " paper"}, {"version", version}, {"compatiblePrinters", printers},
            {"zip", id + ".zip"}, {"media", id + "/media.xml"}};
}

QList<QByteArray> seeds()
{
    const QVariantMap epson{{"vendor", "EPSON"}, {"model", "SC-P800"}};
    const QVariantMap violet{{"vendor", "Epson"}, {"model", "SC-P800 Vio"}};
    const QVariantMap canon{{"vendor", "Canon"}, {"model", "PRO-1000"}};
    const QDateTime date(QDate(2020, 5, 4), QTime(3, 2, 1), Qt::UTC);
    return {MVXPropertyList::write(QVariantMap{
                {"packages", QVariantList{entry("Two", 3, {violet}), entry("Plain", 1, {epson}),
                                          entry("Later", 1, {canon, epson}), entry("Data", 2.5, {})}}}),
            MVXPropertyList::write(QVariantMap{
                {"packages", QVariantList{QVariantMap{{"id", "Listed"}, {"name", "Listed paper"}, {"version", 4},
                                                      {"extra", QByteArray("kept")}}}},
                {"last_update", date}})};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    platform::UserDefaults::useInMemoryStandard();
    folders = new MediaFolders;
    // Installed packages the lists may name.
    folders->write(QStringLiteral("Folvio/PrintMedia/Two.mediapkg/media.xml"), "<media-types/>");
    folders->write(QStringLiteral("Folvio/PrintMedia/Listed.mediapkg/media.xml"), "<media-types/>");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray list = fuzz::bytesOf(data, size);
    (void)MVXPropertyList::read(list);

    MVXMediaPackageManager manager;
    manager.setServerData(list);
    for (const int inkType : {1, 2})
        (void)manager.installablePackagesForPrinter(MVXPrinter("SC-P800", "EPSON", "Default", "Studio", "192.0.2.7", inkType));
    for (const QVariant &package : manager.serverPackagesPlist().value("packages").toList())
        (void)MVXMediaPackageManager::serverMediaURL(PackagePlistEntry(package.toMap()).mediaSubpath());

    // The installed list is rewritten when it and the folders disagree: every input starts afresh.
    QFile installed(QDir(folders->printMedia()).filePath(QStringLiteral("packages.plist")));
    if (!installed.open(QIODevice::WriteOnly) || installed.write(list) != list.size())
        return 0;
    installed.close();
    MVXMediaPackageManager local;
    for (const QVariant &package : local.installedMediaPackages())
        (void)local.localPackageForID(package.toMap().value("id").toString());
    return 0;
}
