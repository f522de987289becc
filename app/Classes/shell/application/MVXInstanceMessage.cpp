/*
 * Turns a list of paths into one block of bytes and back, for sending over a stream that keeps no
 * message borders. Writer and reader hold to the same limits and both count the header's own NUL
 * as part of the message. The reader checks size, header and end before it cuts out a path.
 */
#include "shell/application/MVXInstanceMessage.h"

#include <QFile>

namespace {

// sizeof counts the closing NUL, so these 13 characters put 14 bytes into the message.
constexpr char kHeader[] = "folvio-open 2";
constexpr char kAcknowledgement[] = "folvio-opened 2";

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
    message += '\0';
    // The count and length limits alone would let through about 4 MB, so the sum is checked too.
    return message.size() > MaxBytes ? QByteArray() : message;
}

bool MVXInstanceMessage::isEnded(const QByteArray &bytes)
{
    // No path is empty: two NUL bytes in a row end the message (the header's
    // own NUL and the end when it holds no path).
    return bytes.size() > qsizetype(sizeof kHeader) && bytes.endsWith(QByteArrayView("\0\0", 2));
}

QByteArray MVXInstanceMessage::acknowledgement()
{
    return QByteArray(kAcknowledgement, sizeof kAcknowledgement);
}

platform::Result<QStringList> MVXInstanceMessage::read(const QByteArray &bytes)
{
    if (bytes.size() > MaxBytes)
        return messageError(QStringLiteral("The message is larger than %1 bytes.").arg(MaxBytes));
    if (!bytes.startsWith(QByteArrayView(kHeader, sizeof kHeader)))
        return messageError(QStringLiteral("The message does not start with its header."));
    if (!isEnded(bytes))
        return messageError(QStringLiteral("The message is not ended."));
    QStringList paths;
    qsizetype start = sizeof kHeader;
    // The last byte is the end: the empty piece.
    while (start < bytes.size() - 1) {
        // A NUL is always found, because isEnded() has passed. With "/a" the message has 18 bytes:
        // start is 14, end is 16, and the next start, 17, stops the loop.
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
