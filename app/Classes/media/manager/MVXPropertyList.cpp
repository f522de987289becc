/*
 * Turns XML property lists into QVariant trees and back. read() bounds the input before a Reader
 * descends through it recursively; the stream reader holds both the position and any error, so the
 * nested calls return plain values and run() checks for an error once at the end. write() walks a
 * tree the same way through writeValue(), and what it writes can be read again, though some types
 * come back as broader ones.
 */
#include "MVXPropertyList.h"

#include "platform/XmlAttributeLimit.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
// The outermost value has depth 0, so depth 64 is still read and 65 is refused. This bounds the
// recursion of readValue(), and with it the stack.
constexpr int kMaxDepth = 64;

class Reader
{
public:
    explicit Reader(const QByteArray &xml) : _xml(xml) {}

    platform::Result<QVariant> run()
    {
        // The first step must land on the plist element, the second on the value inside it; an
        // empty plist gives an end element there and so false. Just the first value is read.
        if (!nextElement() || _xml.name() != u"plist")
            return failure(QStringLiteral("not a property list"));
        if (!nextElement())
            return failure(QStringLiteral("empty property list"));
        QVariant value = readValue(0);
        // Has to come before the value is used: after an error readValue() hands back whatever it
        // had gathered, which may be half a dictionary.
        if (_xml.hasError())
            return failure(_xml.errorString());
        return value;
    }

private:
    platform::Error failure(const QString &why) const
    {
        // The stream's own error takes precedence over `why`, since malformed XML also makes
        // nextElement() return false.
        return {QStringLiteral("folvio.plist"), 1,
                QStringLiteral("Not a readable property list: %1").arg(_xml.hasError() ? _xml.errorString() : why)};
    }

    // Moves to the next start element; false at an end element or the end.
    bool nextElement()
    {
        while (!_xml.atEnd()) {
            const auto token = _xml.readNext();
            // A plain document type, as property lists usually carry, passes; one that declares
            // entities does not. Raising the error makes atEnd() true, which ends the loop.
            if (token == QXmlStreamReader::DTD && !_xml.entityDeclarations().isEmpty())
                _xml.raiseError(QStringLiteral("entity declarations are not accepted"));
            else if (token == QXmlStreamReader::StartElement)
                return true;
            else if (token == QXmlStreamReader::EndElement)
                return false;
        }
        return false;
    }

    // Expects the reader on the value's start element and, barring an error, leaves it on the
    // matching end element. The loops for dictionaries and arrays rely on this: the next
    // nextElement() then finds either a sibling or the end of the container.
    QVariant readValue(int depth)
    {
        if (depth > kMaxDepth) {
            _xml.raiseError(QStringLiteral("nested too deeply"));
            return {};
        }
        // A copy: the reader's view of the name is gone once the element's text has been read.
        const QString name = _xml.name().toString();
        if (name == u"dict") {
            QVariantMap map;
            while (!_xml.hasError() && nextElement()) {
                if (_xml.name() != u"key") {
                    _xml.raiseError(QStringLiteral("a dictionary entry without a key"));
                    break;
                }
                const QString key = _xml.readElementText();
                // In "<dict><key>a</key></dict>" this step meets the end of the dictionary, which
                // is how a key without a value is noticed.
                if (!nextElement()) {
                    _xml.raiseError(QStringLiteral("a key without a value"));
                    break;
                }
                // A repeated key replaces the earlier value.
                map.insert(key, readValue(depth + 1));
            }
            return map;
        }
        if (name == u"array") {
            QVariantList list;
            while (!_xml.hasError() && nextElement())
                list.append(readValue(depth + 1));
            return list;
        }
        if (name == u"true" || name == u"false") {
            const bool value = name == u"true";
            // Moves to the element's end, as reading the text does for the other simple types;
            // otherwise the enclosing loop would take that end for its own.
            _xml.skipCurrentElement();
            return value;
        }
        const QString text = _xml.readElementText();
        if (name == u"string")
            return text;
        // Space around the number is ignored; text that is no number gives 0, not an error.
        if (name == u"integer")
            return text.trimmed().toLongLong();
        if (name == u"real")
            return text.trimmed().toDouble();
        // Text that is no ISO date gives an invalid QDateTime without an error, so callers need to
        // check isValid().
        if (name == u"date")
            return QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (name == u"data")
            return QByteArray::fromBase64(text.toLatin1());
        _xml.raiseError(QStringLiteral("unknown element %1").arg(name));
        return {};
    }

    QXmlStreamReader _xml;
};

void writeValue(QXmlStreamWriter &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        out.writeStartElement("dict");
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so equal maps give equal output whatever order they
        // were filled in.
        for (auto it = map.begin(); it != map.end(); ++it) {
            out.writeTextElement("key", it.key());
            writeValue(out, it.value());
        }
        out.writeEndElement();
        break;
    }
    // Both kinds are written alike, so a QStringList is read back as a QVariantList of strings.
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        out.writeStartElement("array");
        for (const QVariant &item : value.toList())
            writeValue(out, item);
        out.writeEndElement();
        break;
    }
    case QMetaType::Bool:
        out.writeEmptyElement(value.toBool() ? "true" : "false");
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out.writeTextElement("integer", QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to restore a double exactly; 0.1 is written as
        // 0.10000000000000001.
        out.writeTextElement("real", QString::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QDateTime:
        // Converted to UTC so that the text ends in "Z" and names the same moment in any time
        // zone. Fractions of a second are not written.
        out.writeTextElement("date", value.toDateTime().toUTC().toString(Qt::ISODate));
        break;
    case QMetaType::QByteArray:
        out.writeTextElement("data", QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    // Other types are stored by their text; a value without one, such as an invalid QVariant,
    // becomes an empty string.
    default:
        out.writeTextElement("string", value.toString());
        break;
    }
}

} // namespace

platform::Result<QVariant> MVXPropertyList::read(const QByteArray &xml)
{
    if (xml.size() > kMaxBytes)
        return platform::Error{QStringLiteral("folvio.plist"), 2, QStringLiteral("The property list is too large")};
    // Runs before the Reader, which sets no limit on attributes itself, and after the size test,
    // so it scans a bounded amount.
    if (const platform::Result<void> checked = platform::checkXmlAttributeCounts(xml); !checked)
        return platform::Error{QStringLiteral("folvio.plist"), 1,
                               QStringLiteral("Not a readable property list: %1").arg(checked.error().description)};
    return Reader(xml).run();
}

QByteArray MVXPropertyList::write(const QVariant &value)
{
    QByteArray result;
    QXmlStreamWriter out(&result);
    out.setAutoFormatting(true);
    out.writeStartDocument("1.0");
    // The root element that Reader::run() insists on; `value` becomes its single child.
    out.writeStartElement("plist");
    out.writeAttribute("version", "1.0");
    writeValue(out, value);
    out.writeEndElement();
    out.writeEndDocument();
    return result;
}
