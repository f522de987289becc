#pragma once

#include "platform/Error.h"

#include <QByteArray>

namespace platform {

// The most attributes an element of XML from outside (downloads, vendor
// files) may have. Qt's stream reader takes time that grows with the square
// of an element's attributes (200,000 of them, about 2 MB, take most of a
// minute), so a document beyond it is refused before the reader sees it;
// real ones have a handful.
inline constexpr int maxXmlAttributesPerElement = 1000;

// Whether no start tag of `xml` has more than `maxAttributes` attributes;
// the error (domain "folvio.xml") names the line of the first that has.
// One pass over the markup, passing over comments, CDATA sections,
// processing instructions and declarations. A document in UTF-16 or UTF-32
// (told by its byte-order mark or the zero bytes around its first "<", as
// the reader tells it) is looked at decoded. Any thread.
Result<void> checkXmlAttributeCounts(const QByteArray &xml, int maxAttributes = maxXmlAttributesPerElement);

} // namespace platform
