/*
 * Turns a file path into a small CBOR map that a document can store, and turns such data back into
 * a locator. Both ways in return nothing rather than a half-filled object, so a locator that
 * exists has an absolute, cleaned path. Reading stored data back does not touch the disk; whether
 * the file is still there is asked separately, through isStale().
 */
#include "MVXImageBookmark.h"

#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 kFormatVersion = 1;
const QString kVersionKey = QStringLiteral("v");
const QString kPathKey = QStringLiteral("path");
const QString kSizeKey = QStringLiteral("size");
const QString kModifiedKey = QStringLiteral("mtime");

} // namespace

MVXImageBookmark::MVXImageBookmark(QString path, qint64 size, QDateTime modified)
    : _path(std::move(path)), _size(size), _modified(std::move(modified))
{
}

std::optional<MVXImageBookmark> MVXImageBookmark::bookmarkForPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    // A relative path is resolved against the current directory and dots are folded, so
    // "/a/b/../c.png" is stored as "/a/c.png".
    const QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    if (!info.isFile())
        return std::nullopt;
    return MVXImageBookmark(info.absoluteFilePath(), info.size(), info.lastModified().toUTC());
}

std::optional<MVXImageBookmark> MVXImageBookmark::fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > kMaxDataBytes)
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    const QCborMap map = value.toMap();
    const QCborValue path = map.value(kPathKey);
    const QCborValue size = map.value(kSizeKey);
    const QCborValue modified = map.value(kModifiedKey);
    // A missing version reads as -1 and so fails the comparison with 1, like any other format
    // number.
    if (map.value(kVersionKey).toInteger(-1) != kFormatVersion || !path.isString() || !size.isInteger() ||
        !modified.isInteger())
        return std::nullopt;
    const QString text = path.toString();
    if (!QDir::isAbsolutePath(text) || text.contains(QChar::Null))
        return std::nullopt;
    return MVXImageBookmark(QDir::cleanPath(text), size.toInteger(),
                            QDateTime::fromMSecsSinceEpoch(modified.toInteger(), Qt::UTC));
}

QByteArray MVXImageBookmark::data() const
{
    QCborMap map;
    map.insert(kVersionKey, kFormatVersion);
    map.insert(kPathKey, _path);
    map.insert(kSizeKey, _size);
    map.insert(kModifiedKey, _modified.toMSecsSinceEpoch());
    return map.toCborValue().toCbor();
}

bool MVXImageBookmark::isStale() const
{
    // Asks the disk on each call, so the answer can change both ways during a locator's life.
    return !QFileInfo(_path).isFile();
}
