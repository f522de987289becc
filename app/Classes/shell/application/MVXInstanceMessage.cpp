#include "shell/application/MVXInstanceMessage.h"

#include <QFile>

namespace {

constexpr char kHeader[] = "folvio-open 1";

platform::Error messageError(const QString &description)
{
    return {QStringLiteral("folvio.instance"), 1, description};
}

} // namespace

QByteArray MVXInstanceMessage::write(const QStringList &paths)
{
    if (paths.size() > MaxPaths)
        return {};
    QByteArray message(kHeader, sizeof kHeader);
    for (const QString &path : paths) {
        const QByteArray encoded = QFile::encodeName(path);
        if (!path.startsWith(u'/') || encoded.size() > MaxPathBytes || encoded.contains('\0'))
            return {};
        message += encoded;
        message += '\0';
    }
    return message.size() > MaxBytes ? QByteArray() : message;
}

platform::Result<QStringList> MVXInstanceMessage::read(const QByteArray &bytes)
{
    if (bytes.size() > MaxBytes)
        return messageError(QStringLiteral("The message is larger than %1 bytes.").arg(MaxBytes));
    if (!bytes.startsWith(QByteArrayView(kHeader, sizeof kHeader)))
        return messageError(QStringLiteral("The message does not start with its header."));
    if (!bytes.endsWith('\0'))
        return messageError(QStringLiteral("The message's last path is not ended."));
    QStringList paths;
    qsizetype start = sizeof kHeader;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', start);
        const QByteArray encoded = bytes.mid(start, end - start);
        if (!encoded.startsWith('/') || encoded.size() > MaxPathBytes)
            return messageError(QStringLiteral("The message holds a path that is not absolute or too long."));
        if (paths.size() == MaxPaths)
            return messageError(QStringLiteral("The message holds more than %1 paths.").arg(MaxPaths));
        paths << QFile::decodeName(encoded);
        start = end + 1;
    }
    return paths;
}
