/*
 * Waits for the file a queue's job was captured in, hands over its bytes and optionally decodes
 * them.
 */
#include "CapturedPages.h"

#include "PwgRasterEncoder.h"
#include "TestCupsServer.h"

#include <QDir>
#include <QFile>

std::optional<QByteArray> capturedJob(const QString &queue)
{
    const QDir captures(TestCupsServer::captureFolder(), queue + QStringLiteral("-*.prn"));
    // Exactly one file is wanted: while two lie there the condition stays false.
    if (!TestCupsServer::waitUntil([&] { return captures.entryList(QDir::Files).size() == 1; }))
        return std::nullopt;
    QFile file(captures.filePath(captures.entryList(QDir::Files).first()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // Removed so that the next job on this queue is again the single match.
    file.remove();
    return bytes;
}

QList<QImage> capturedPwgPages(const QString &queue)
{
    const std::optional<QByteArray> job = capturedJob(queue);
    return job ? PwgRasterEncoder::decode(*job) : QList<QImage>();
}
