#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

namespace store {

// How a colour attribute is kept in a file: a CBOR array of its red, green,
// blue and alpha components in 16 bits each. Colours come back as RGB colours,
// equal to the RGB colours that were stored.
class ColorArchive
{
public:
    static QByteArray encode(const QColor &color);
    // nullopt for anything but exactly such an array.
    static std::optional<QColor> decode(const QByteArray &bytes);
};

} // namespace store
