#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QStringList>

// What a second start of the program sends the running one: the files it
// was handed, as absolute paths. The bytes are the header "folvio-open 2"
// and each path in the file system's encoding, every piece ended by a NUL
// byte (the one byte no path can hold), then an empty piece: the message's
// end, which the running program sees without the sender closing, so that it
// can answer the acknowledgement once it has taken the files.
class MVXInstanceMessage
{
public:
    MVXInstanceMessage() = delete;

    // The largest message read; a sender with more is cut off unread.
    static constexpr qsizetype MaxBytes = 256 * 1024;
    static constexpr qsizetype MaxPaths = 1000;
    static constexpr qsizetype MaxPathBytes = 4096;

    // The message for `paths`; an empty array when they do not fit the
    // limits above or one is not absolute.
    static QByteArray write(const QStringList &paths);
    // The paths of a message, in the order sent; an error ("folvio.instance")
    // for anything else: another header, a piece not ended, no end, an
    // empty, relative or too long path, too many paths, too many bytes.
    static platform::Result<QStringList> read(const QByteArray &bytes);
    // Whether `bytes` end as a message does: the running program reads once
    // they do (or once the sender has sent more than MaxBytes).
    static bool isEnded(const QByteArray &bytes);
    // What the running program answers once it has taken a message's files.
    static QByteArray acknowledgement();
};
