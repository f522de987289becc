#pragma once

#include <QString>

namespace platform {

// A file opened for reading only when it is a regular file: paths that come
// from documents and settings may name a FIFO or a device. The open never
// blocks (a FIFO without a writer is refused at once). The descriptor is
// closed with the object unless it was handed over with release().
class RegularFile
{
public:
    enum class Failure { None, CannotOpen, NotRegularFile };

    explicit RegularFile(const QString &path);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return _failure == Failure::None; }
    Failure failure() const { return _failure; }
    // Why the file could not be opened, for error messages.
    QString reason() const { return _reason; }

    int fd() const { return _fd; }
    qint64 size() const { return _size; }
    // Hands the descriptor to the caller, who closes it from now on.
    int release();

private:
    int _fd = -1;
    qint64 _size = 0;
    Failure _failure = Failure::None;
    QString _reason;
};

} // namespace platform
