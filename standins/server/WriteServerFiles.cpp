// folvio_write_server_files <folder> <halftone plug-in>: writes into <folder>
// what a printer-file server and a media server would serve for the printers
// our stand-ins drive, at the paths those servers use:
// "download/folvio/printer/<id>.zip" and "download/folvio/media/…". The
// program reads them there while no server is set.
#include "StandinMediaServer.h"
#include "StandinPrinterFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: %s <folder> <halftone plug-in>\n", argv[0]);
        return 2;
    }
    const QDir folder(arguments[1]);
    const QString printers = folder.filePath(QStringLiteral("download/folvio/printer"));
    const QString media = folder.filePath(QStringLiteral("download/folvio/media"));
    // What an earlier build left goes: the folder holds exactly what this one makes.
    for (const QString &path : {printers, media}) {
        QDir(path).removeRecursively();
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!StandinPrinterFiles::write(printers, arguments[2], now)) {
        std::fprintf(stderr, "cannot write the printer files into %s\n", qPrintable(printers));
        return 1;
    }
    if (!StandinMediaServer::write(media, now)) {
        std::fprintf(stderr, "cannot write the media packages into %s\n", qPrintable(media));
        return 1;
    }
    return 0;
}
