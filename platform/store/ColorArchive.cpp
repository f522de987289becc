/*
 * Writes a colour as a CBOR array of four integers and reads it back only when the bytes are
 * exactly what encoding that array again would give.
 */
#include "ColorArchive.h"

#include <QCborArray>
#include <QCborValue>

namespace store {

QByteArray ColorArchive::encode(const QColor &color)
{
    // Colours in another model, such as HSV, are converted to RGB here; an 8-bit component of 255
    // becomes 65535.
    const QRgba64 c = color.rgba64();
    return QCborValue(QCborArray{c.red(), c.green(), c.blue(), c.alpha()}).toCbor();
}

std::optional<QColor> ColorArchive::decode(const QByteArray &bytes)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    // Exactly one canonical item: no trailing bytes, no other encodings.
    if (error.error != QCborError::NoError || !value.isArray() || value.toCbor() != bytes)
        return std::nullopt;
    const QCborArray array = value.toArray();
    if (array.size() != 4)
        return std::nullopt;
    quint16 components[4];
    for (qsizetype i = 0; i < 4; ++i) {
        const QCborValue component = array.at(i);
        // Tested before narrowing to 16 bits, where 65536 would turn into 0.
        if (!component.isInteger() || component.toInteger() < 0 || component.toInteger() > 0xFFFF)
            return std::nullopt;
        components[i] = quint16(component.toInteger());
    }
    return QColor::fromRgba64(components[0], components[1], components[2], components[3]);
}

} // namespace store
