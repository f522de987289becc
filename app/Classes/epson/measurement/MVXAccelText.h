#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// A text as the measurement SDK takes it: its UTF-8 bytes and their byte
// length (without the terminating zero), alive as long as this object.
class MVXAccelText
{
public:
    explicit MVXAccelText(const QString &text) : _bytes(text.toUtf8()) {}

    const char *data() const { return _bytes.constData(); }
    std::uint64_t length() const { return std::uint64_t(_bytes.size()); }

    // Copies `text` zero-terminated into `field` of `capacity` bytes and
    // answers its byte length; a text that does not fit leaves the field
    // empty and answers 0.
    static std::uint64_t copyInto(const QString &text, char *field, std::size_t capacity);

private:
    QByteArray _bytes;
};
