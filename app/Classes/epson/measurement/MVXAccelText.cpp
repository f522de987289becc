/*
 * Writes a text as UTF-8 into a fixed, zero-filled field.
 */
#include "MVXAccelText.h"

#include <cstring>

std::uint64_t MVXAccelText::copyInto(const QString &text, char *field, std::size_t capacity)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(field, 0, capacity);
    // A field of 1024 bytes takes at most 1023 bytes of text.
    if (std::size_t(bytes.size()) + 1 > capacity)
        return 0;
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    return std::uint64_t(bytes.size());
}
