#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// How an image's document finds its file again: a locator of our own, kept in
// the image's "imageBookmark" attribute. It names the file by its absolute path
// and records the file's size and modification time when the locator was made
// (kept so a later version can tell a file changed in place; finding the file
// does not use them).
//
// A locator is stale when there is no regular file at its path any more: a
// file that was moved or deleted is not searched for elsewhere, and the image
// shows the placeholder; once a file is back at the path it is found again.
// A file replaced in place at the same path is taken as the image's file.
//
// Stored form: CBOR map {"v": 1, "path": text, "size": integer, "mtime":
// milliseconds since the epoch (UTC)}. Data read from a document is outside
// input: anything that is not such a map with an absolute path, or is larger
// than kMaxDataBytes, is damaged and resolves to nothing.
class MVXImageBookmark
{
public:
    static constexpr qsizetype kMaxDataBytes = 64 * 1024;

    // The locator of the regular file at `path` (made absolute and clean);
    // none when there is no regular file there.
    static std::optional<MVXImageBookmark> bookmarkForPath(const QString &path);
    // The locator stored in `data`; none when the data is damaged.
    static std::optional<MVXImageBookmark> fromData(const QByteArray &data);

    QByteArray data() const;

    const QString &path() const { return _path; }
    qint64 size() const { return _size; }
    const QDateTime &modified() const { return _modified; }

    // No regular file at the path (following symbolic links) any more.
    bool isStale() const;

private:
    MVXImageBookmark(QString path, qint64 size, QDateTime modified);

    QString _path;
    qint64 _size = 0;
    QDateTime _modified;
};
