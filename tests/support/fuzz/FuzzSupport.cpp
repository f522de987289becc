/*
 * Prepares the process for a fuzzer and hands inputs to readers as bytes or as files. The
 * application object is made first, so that seed making can use it too; writing seeds then ends
 * the process before any fuzzing starts.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>

namespace fuzz {

void setUp(const std::function<QList<QByteArray>()> &makeSeeds, Application application)
{
    // Timers, queued calls and some of Qt's readers want an application object.
    static int argc = 1;
    // Static, because Qt's application object refers to the argument count and array for its whole
    // life.
    static char name[] = "fuzzer";
    static char *argv[] = {name, nullptr};
    if (application == Application::Gui) {
        // Qt reads the platform when the application is constructed, so this has to be set before.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
    if (const char *folder = std::getenv("FOLVIO_FUZZ_WRITE_SEED")) {
        const QDir seeds(QFile::decodeName(folder));
        const QList<QByteArray> all = makeSeeds();
        for (qsizetype i = 0; i < all.size(); ++i) {
            QFile file(seeds.filePath(QStringLiteral("seed-%1").arg(i)));
            if (!file.open(QIODevice::WriteOnly) || file.write(all.at(i)) != all.at(i).size())
                std::exit(1);
        }
        std::exit(0);
    }
    // Installed only now, so messages during seed writing still show.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

Folder::Folder() : _folder(std::make_unique<QTemporaryDir>()) {}

// Defined here, where QTemporaryDir is a complete type, as the unique_ptr needs to delete it.
Folder::~Folder() = default;

QString Folder::path() const
{
    return _folder->path();
}

QString Folder::holdOnly(const QString &name, const QByteArray &bytes) const
{
    QDir folder(path());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // isDir() follows links, so a link to a folder is removed as an entry and its target's
        // contents are left alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            folder.remove(entry.fileName());
    }
    return add(name, bytes);
}

QString Folder::add(const QString &name, const QByteArray &bytes) const
{
    const QString filePath = QDir(path()).filePath(name);
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath()))
        return {};
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return filePath;
}

} // namespace fuzz
