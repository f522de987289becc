#include "CapturedPages.h"

#include "PwgRasterEncoder.h"
#include "TestCupsServer.h"

#include <QDir>
#include <QFile>

QList<QImage> capturedPwgPages(const QString &queue)
{
    const QDir captures(TestCupsServer::captureFolder(), queue + QStringLiteral("-*.prn"));
    if (!TestCupsServer::waitUntil([&] { return captures.entryList(QDir::Files).size() == 1; }))
        return {};
    QFile file(captures.filePath(captures.entryList(QDir::Files).first()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QImage> pages = PwgRasterEncoder::decode(file.readAll());
    file.remove();
    return pages;
}
