/*
 * Splits a job stream into command documents and pages, and stops at the first thing that does not
 * fit, with the reason in the error text. decode parses one document at a time and, after a
 * SendData, hands the announced number of bytes to decodePage. That checks the fixed prologue and
 * epilogue and gives each segment between them to decompressRow. A row is three segments, one per
 * plane, and each is decoded over the previous row of its own plane, so their order matters.
 * Documents and pages finished before an error stay in the result.
 */
#include "IvecStreamDecoder.h"

#include "SGRCRowFormat.h"

#include <QXmlStreamReader>

namespace ivectest {

namespace {

// The literal is split before the E because a hex escape swallows every hex digit after it, and E
// is one.
const QByteArray pageOpening = QByteArrayLiteral("\x1b%-12345X\x1b%0A\x1b"
                                                 "E\x1b$v8W\x02\x03\x02\x08\x03\x08\x04\x08");
const QByteArray rasterStart = QByteArrayLiteral("\x1b*p0X\x1b*p0Y\x1b*r0A\x1b*b4M\x1b*b0Y");
const QByteArray pageEnd = QByteArrayLiteral("\x1b*rC\x1b$E\x1b%-12345X");

bool parseDocument(const QByteArray &bytes, IvecDocument &document)
{
    // Starts afresh on each call, since decode may parse into the same document several times.
    document = IvecDocument{};
    document.bytes = bytes;
    document.standaloneText = bytes.contains("standalone");
    QXmlStreamReader reader(bytes);
    // Counts the open elements: the root is at 1, and the elements taken as parameters are at 4.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument()) {
            document.version = reader.documentVersion().toString();
            document.encoding = reader.documentEncoding().toString();
        } else if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.qualifiedName().toString();
            if (depth == 1) {
                // Only namespace declarations are collected here; the root's ordinary attributes
                // are not.
                for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
                    document.rootAttributes.insert(QStringLiteral("xmlns:") + ns.prefix().toString(),
                                                   ns.namespaceUri().toString());
            } else if (name == QLatin1String("ivec:operation")) {
                // readElementText also consumes the end tag, so the branch for end elements never
                // sees it and depth is lowered by hand. A child element inside makes it raise an
                // error, and the parse fails.
                document.operation = reader.readElementText();
                --depth;
            } else if (name == QLatin1String("ivec:param_set")) {
                document.service = reader.attributes().value(QStringLiteral("servicetype")).toString();
            } else if (depth == 4) {
                IvecParameter parameter;
                parameter.name = name;
                for (const QXmlStreamAttribute &attribute : reader.attributes())
                    parameter.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
                parameter.text = reader.readElementText();
                --depth;
                document.parameters << parameter;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return !reader.hasError();
}

bool readNumber(const QByteArray &data, qsizetype &at, qint64 &value)
{
    const qsizetype start = at;
    while (at < data.size() && data[at] >= '0' && data[at] <= '9')
        ++at;
    // At most nine digits, which keeps later sums such as at + length far from overflow. On
    // failure value is untouched, but at has already moved past the digits.
    if (at == start || at - start > 9)
        return false;
    value = data.mid(start, at - start).toLongLong();
    return true;
}

} // namespace

bool IvecStreamDecoder::decodeDocument(const QByteArray &bytes, IvecDocument &document)
{
    return parseDocument(bytes, document);
}

QString IvecDocument::value(const QString &name) const
{
    // The first parameter of that name wins; a missing one gives an empty string, just as one
    // without text does.
    for (const IvecParameter &parameter : parameters) {
        if (parameter.name == name)
            return parameter.text;
    }
    return {};
}

QStringList IvecDocument::parameterNames() const
{
    QStringList names;
    for (const IvecParameter &parameter : parameters)
        names << parameter.name;
    return names;
}

QStringList IvecStream::operations() const
{
    QStringList names;
    for (const IvecDocument &document : documents)
        names << document.operation;
    return names;
}

// The size of row on entry sets how many bytes must come out. After the mode byte, each op fills
// the next bytes from left to right: a repeated byte, literal bytes from the data, or bytes of the
// seed at the same position. On failure row may be partly overwritten.
bool IvecStreamDecoder::decompressRow(const uint8_t *data, size_t length, std::vector<uint8_t> &row, bool &seeded,
                                      std::string &error)
{
    if (length == 0) {
        error = "empty row";
        return false;
    }
    if (data[0] != SGRC_MODE_PLAIN && data[0] != SGRC_MODE_SEEDED) {
        error = "unknown row mode";
        return false;
    }
    seeded = data[0] == SGRC_MODE_SEEDED;
    const std::vector<uint8_t> seed = row;
    size_t at = 1;
    size_t x = 0;
    while (at < length) {
        const uint8_t op = data[at++];
        if (op >= SGRC_OP_REPEAT) {
            // The low seven bits plus 2: a value of 5 there gives 7 copies of the byte that
            // follows.
            const size_t count = (op & 0x7F) + 2u;
            if (at >= length || x + count > row.size()) {
                error = "repeat past the row";
                return false;
            }
            std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(x), count, data[at++]);
            x += count;
        } else if (op >= SGRC_OP_LITERAL) {
            // The low six bits plus 1: a value of 5 there takes the next 6 bytes.
            const size_t count = (op & 0x3F) + 1u;
            if (at + count > length || x + count > row.size()) {
                error = "literal past the row";
                return false;
            }
            std::copy_n(data + at, count, row.begin() + static_cast<std::ptrdiff_t>(x));
            at += count;
            x += count;
        } else {
            // Op 0 copies one byte. A plain row has no seed to copy from, so this op is an error
            // there.
            const size_t count = op + 1u;
            if (!seeded || x + count > row.size()) {
                error = seeded ? "copy past the row" : "copy from the seed in a plain row";
                return false;
            }
            std::copy_n(seed.begin() + static_cast<std::ptrdiff_t>(x), count, row.begin() + static_cast<std::ptrdiff_t>(x));
            x += count;
        }
    }
    // A short row is an error too; nothing fills the rest.
    if (x != row.size()) {
        error = "row ends after " + std::to_string(x) + " of " + std::to_string(row.size()) + " bytes";
        return false;
    }
    return true;
}

bool IvecStreamDecoder::decodePage(const QByteArray &data, size_t rowBytes, IvecPage &page, std::string &error)
{
    if (!data.startsWith(pageOpening) || !data.endsWith(pageEnd)) {
        error = "page without its prologue or epilogue";
        return false;
    }
    qsizetype at = pageOpening.size();
    qint64 resolution = 0;
    // The order of these tests matters because at moves on while they run: past the three-byte
    // prefix, past the digits, then past the R. ESC *t600R leaves 600 in resolution and at on the
    // raster start.
    if (!data.mid(at).startsWith("\x1b*t") || !(at += 3, readNumber(data, at, resolution)) || at >= data.size() ||
        data[at++] != 'R' || data.mid(at, rasterStart.size()) != rasterStart) {
        error = "page without resolution or raster start";
        return false;
    }
    page.resolution = QByteArray::number(resolution);
    at += rasterStart.size();
    const qsizetype end = data.size() - pageEnd.size();
    // The first row of each plane is decoded over zeros.
    std::vector<std::vector<uint8_t>> previous(3, std::vector<uint8_t>(rowBytes, 0));
    int plane = 0;
    while (at < end) {
        qint64 length = 0;
        if (data.mid(at, 3) != "\x1b*b" || !(at += 3, readNumber(data, at, length)) || at >= end) {
            error = "bad segment at " + std::to_string(at);
            return false;
        }
        const char letter = data[at++];
        // Planes 0 and 1 end their header with V and plane 2 with W, so a row reads V, V, W. The
        // segment must also end before the epilogue.
        if ((plane < 2 && letter != 'V') || (plane == 2 && letter != 'W') || at + length > end) {
            error = "segment out of order or past the page at " + std::to_string(at);
            return false;
        }
        std::vector<uint8_t> row = previous[plane];
        bool seeded = false;
        if (!decompressRow(reinterpret_cast<const uint8_t *>(data.constData() + at), size_t(length), row, seeded, error))
            return false;
        // This catches only plane 0 of the first row: once that is stored, rowCount is 1. A seeded
        // plane 1 or 2 there fails below, because its flag differs from plane 0's.
        if (seeded && page.rowCount() == 0) {
            error = "the first row of the page refers to a seed";
            return false;
        }
        if (plane == 0)
            page.seededRows.push_back(seeded);
        else if (page.seededRows.back() != seeded) {
            error = "planes of one row disagree about their seed";
            return false;
        }
        page.planes[plane].push_back(row);
        previous[plane] = row;
        at += length;
        plane = (plane + 1) % 3;
    }
    // plane is back at 0 only after a W segment, so anything else means an unfinished row.
    if (plane != 0) {
        error = "page ends inside a row";
        return false;
    }
    return true;
}

IvecStream IvecStreamDecoder::decode(const QByteArray &stream, size_t rowBytes)
{
    IvecStream result;
    qsizetype at = 0;
    while (at < stream.size()) {
        if (!stream.mid(at).startsWith("<?xml")) {
            result.error = "no command document at " + std::to_string(at);
            return result;
        }
        // The first "</cmd>" that closes a well-formed document ends it (one inside a CDATA text does not).
        IvecDocument document;
        qsizetype end = at;
        bool parsed = false;
        while (!parsed) {
            end = stream.indexOf("</cmd>", end);
            if (end < 0) {
                result.error = "unterminated command document at " + std::to_string(at);
                return result;
            }
            // Moves past the six characters of the closing tag, so that a failed parse goes on
            // with the next one.
            end += 6;
            parsed = parseDocument(stream.mid(at, end - at), document);
        }
        // Newlines after the document belong to it; page data is counted from behind them.
        while (end < stream.size() && stream[end] == '\n')
            ++end;
        document.bytes = stream.mid(at, end - at);
        at = end;
        result.documents.push_back(document);
        if (document.operation != QLatin1String("SendData"))
            continue;
        const qint64 size = document.value(QStringLiteral("ivec:datasize")).toLongLong();
        // A missing or non-numeric size reads as 0 and is refused here as well.
        if (size <= 0 || at + size > stream.size()) {
            result.error = "SendData announces " + std::to_string(size) + " bytes that the stream does not hold";
            return result;
        }
        IvecPage page;
        if (!decodePage(stream.mid(at, size), rowBytes, page, result.error))
            return result;
        result.pages.push_back(page);
        at += size;
    }
    return result;
}

} // namespace ivectest
