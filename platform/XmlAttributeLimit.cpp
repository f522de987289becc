#include "XmlAttributeLimit.h"

#include <QByteArrayView>
#include <QStringConverter>

#include <algorithm>

namespace platform {

namespace {

using Iterator = const char *;

// Where `terminator` ends, searched from `from`; `end` when it never does.
Iterator after(Iterator from, Iterator end, QByteArrayView terminator)
{
    const Iterator found = std::search(from, end, terminator.begin(), terminator.end());
    return found == end ? end : found + terminator.size();
}

bool startsWith(Iterator from, Iterator end, QByteArrayView prefix)
{
    return end - from >= prefix.size() && std::equal(prefix.begin(), prefix.end(), from);
}

// The end of the tag or declaration whose inside starts at `from`: just
// after its ">", quoted text passed over. Counts the "=" outside quotes, one
// per attribute, into `assignments`.
Iterator tagEnd(Iterator from, Iterator end, int &assignments)
{
    char quote = 0;
    for (Iterator p = from; p != end; ++p) {
        if (quote != 0) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '=') {
            ++assignments;
        } else if (*p == '>') {
            return p + 1;
        }
    }
    return end;
}

// The first start tag of the UTF-8 (or other ASCII-based) markup with more
// than `maxAttributes` attributes, or `end`.
Iterator firstCrowdedTag(Iterator begin, Iterator end, int maxAttributes)
{
    for (Iterator p = begin; (p = std::find(p, end, '<')) != end;) {
        const Iterator tag = p;
        ++p;
        const char kind = p != end ? *p : '\0';
        if (startsWith(p, end, "!--")) {
            p = after(p + 3, end, "-->");
        } else if (startsWith(p, end, "![CDATA[")) {
            p = after(p + 8, end, "]]>");
        } else if (kind == '?') {
            p = after(p + 1, end, "?>");
        } else {
            int assignments = 0;
            p = tagEnd(p, end, assignments);
            // Declarations and end tags have no attributes.
            if (kind != '!' && kind != '/' && assignments > maxAttributes)
                return tag;
        }
    }
    return end;
}

} // namespace

Result<void> checkXmlAttributeCounts(const QByteArray &xml, int maxAttributes)
{
    QByteArray decoded;
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(xml, u'<');
    if (encoding && *encoding != QStringConverter::Utf8) {
        QStringDecoder toText(*encoding);
        decoded = QString(toText(xml)).toUtf8();
    }
    const QByteArray &markup = encoding && *encoding != QStringConverter::Utf8 ? decoded : xml;
    const Iterator begin = markup.constData();
    const Iterator end = begin + markup.size();
    const Iterator crowded = firstCrowdedTag(begin, end, maxAttributes);
    if (crowded == end)
        return ResultOk();
    const qsizetype line = std::count(begin, crowded, '\n') + 1;
    return Error{QStringLiteral("folvio.xml"), 1,
                 QStringLiteral("an element on line %1 has more than %2 attributes").arg(line).arg(maxAttributes)};
}

} // namespace platform
